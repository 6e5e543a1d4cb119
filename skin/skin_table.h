#pragma once
// Every picture of the shipped skin: where it goes, what kind of file it is, how many frames it
// has, its size, how the control that draws it reads transparency, and what it shows. The generator
// draws from this table and its test checks the generated set against it.

#include <span>

enum class SkinKind {
    Bitmap,  // 24-bit ".bmp", opaque
    Strip,   // ".png" with alpha, equal frames side by side (normal, hover, pressed, disabled)
};

// How the control that draws the picture finds its transparent pixels.
enum class SkinKey {
    None,          // opaque bitmap, or a PNG's own alpha
    SliceCaps,     // three-slice blit: RGB(192,192,192) in the caps is transparent
    TopLeftPixel,  // the player slider's thumb: pixels of the top-left pixel's colour
    MagentaEdges,  // tab buttons: RGB(255,0,255) in each half's three edge columns
};

// What the picture shows; each art has its painter in the generator.
enum class SkinArt {
    HeaderBackground,
    MainTop,
    MainMiddle,
    MainBottom,
    ProgressBackground,
    SettingsBackground,
    AboutBackground,
    LoadingBackground,
    PlayerBackground,
    PlayerTimeBand,
    PlayerChannel,
    PlayerChannelActive,
    PlayerThumb,
    PlayerThumbDragged,
    EditTop,
    EditBottom,
    TabButton,
    TabBackground,
    TrackChannel,
    TrackChannelActive,
    TrackThumb,
    TrimStartMarker,
    TrimEndMarker,
    MenuRow,
    MenuPane,
    MenuArrow,
    MenuButton,     // flat text button with a caret (main window menus)
    ToolButton,     // glyph and label (main window tool row)
    DialogButton,   // light face with a label
    PrimaryButton,  // accent face with a label
    SmallButton,    // compact light face with a label (edit pages)
    IconButton,     // light face with a glyph
    RoundButton,    // round face with a glyph (player)
    CaptionButton,  // glyph on the title band
    CloseButton,    // caption glyph that turns to the warning colour under the pointer
    PlainGlyph,     // a glyph without a face
    FormatButton,   // stretched face whose caption the control writes
    CategoryIcon,   // format menu icon, category pane
    FormatIcon,     // format menu icon, format pane
};

enum class Glyph {
    None,
    Add,
    Edit,
    Remove,
    Clear,
    Settings,
    Ellipsis,
    Folder,
    FolderOpen,
    Home,
    Minimize,
    Close,
    Play,
    Pause,
    Stop,
    Camera,
    Volume,
    Mute,
    ChevronUp,
    ChevronDown,
    Convert,
};

struct SkinFileSpec {
    const char* path;  // relative to the program folder
    SkinKind kind;
    int frames;
    int frameWidth;
    int frameHeight;
    SkinKey key = SkinKey::None;
    int leftCap = 0;  // SliceCaps and MagentaEdges: edge widths the control keeps unscaled
    int rightCap = 0;
    SkinArt art = SkinArt::DialogButton;
    const char* label = nullptr;  // text drawn into the picture
    Glyph glyph = Glyph::None;
};

std::span<const SkinFileSpec> SkinFiles();
// The row of a path, null when the table has none.
const SkinFileSpec* FindSkinFile(const char* path);

// Format menu icons named by the format table: categories in "menu_ico", formats in "menu_ico/sub".
inline constexpr const char* kCategoryIconFolder = "menu_ico";
inline constexpr const char* kFormatIconFolder = "menu_ico/sub";
inline constexpr int kCategoryIconSize = 20;  // drawn centred in a 30-pixel band
inline constexpr int kFormatIconSize = 32;    // drawn centred in a 45-pixel band
// The icon of a category or format without one of its own.
inline constexpr const char* kDefaultIconName = "default.png";
