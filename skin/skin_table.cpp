/*
 * Holds the constant list of every picture in the skin, each with its path, kind, frame count and
 * size, keying, cap widths, art, and optional label and glyph. The list is built by constexpr
 * helpers with designated initialisers, so members a helper leaves out take their default member
 * values. SkinFiles hands the whole list to the generator in order, and FindSkinFile looks up one
 * entry by exact path.
 */
#include "skin/skin_table.h"

#include <cstring>

namespace {

using enum SkinKind;
using enum SkinArt;

// A single-frame bitmap with no key and no caps.
constexpr SkinFileSpec Bmp(const char* path, int w, int h, SkinArt art)
{
    return {.path = path, .kind = Bitmap, .frames = 1, .frameWidth = w, .frameHeight = h, .art = art};
}

// Like Bmp but with a key mode and the widths of the left and right end caps that SliceCaps-style
// art keeps unstretched.
constexpr SkinFileSpec Keyed(const char* path, int w, int h, SkinKey key, int left, int right, SkinArt art)
{
    return {.path = path,
            .kind = Bitmap,
            .frames = 1,
            .frameWidth = w,
            .frameHeight = h,
            .key = key,
            .leftCap = left,
            .rightCap = right,
            .art = art};
}

// A PNG strip of frames of w by h each. Label and glyph are optional, for art that draws text or a
// symbol.
constexpr SkinFileSpec Png(const char* path, int frames, int w, int h, SkinArt art, const char* label = nullptr,
                           Glyph glyph = Glyph::None)
{
    return {.path = path,
            .kind = Strip,
            .frames = frames,
            .frameWidth = w,
            .frameHeight = h,
            .art = art,
            .label = label,
            .glyph = glyph};
}

// Four frames: normal, hover, pressed, disabled.
constexpr SkinFileSpec Button(const char* path, int w, int h, SkinArt art, const char* label, Glyph glyph = Glyph::None)
{
    return Png(path, 4, w, h, art, label, glyph);
}

// The paths under menu_ico are the same strings the generator compares icon paths against, so any
// icon path listed here is written from this table and never repainted.
constexpr SkinFileSpec kFiles[] = {
    // Main window: three bands over 860 x 600 (rows 0-130, 130-493, 493-600).
    Bmp("images/Top.bmp", 860, 130, MainTop),
    Bmp("images/Middle.bmp", 860, 363, MainMiddle),
    Bmp("images/Bottom.bmp", 860, 107, MainBottom),
    Bmp("images/list_hearder.bmp", 64, 24, HeaderBackground),
    Button("images/menu_files.png", 64, 24, MenuButton, "Files"),
    Button("images/menu_edit.png", 64, 24, MenuButton, "Edit"),
    Button("images/menu_tools.png", 64, 24, MenuButton, "Tools"),
    Button("images/menu_help.png", 64, 24, MenuButton, "Help"),
    Button("images/button_add.png", 92, 36, ToolButton, "Add", Glyph::Add),
    Button("images/button_edit.png", 92, 36, ToolButton, "Edit", Glyph::Edit),
    Button("images/button_remove.png", 92, 36, ToolButton, "Remove", Glyph::Remove),
    Button("images/button_clear.png", 92, 36, ToolButton, "Clear", Glyph::Clear),
    Button("images/button_home.png", 92, 36, ToolButton, "Home", Glyph::Home),
    Button("images/button_setting.png", 28, 24, IconButton, nullptr, Glyph::Settings),
    Button("images/button_browse.png", 28, 24, IconButton, nullptr, Glyph::Ellipsis),
    Button("images/button_open.png", 28, 24, IconButton, nullptr, Glyph::FolderOpen),
    Button("images/button_format.png", 160, 24, FormatButton, nullptr, Glyph::ChevronDown),
    Button("images/button_start.png", 132, 42, PrimaryButton, "Convert", Glyph::Convert),
    Button("images/button_min.png", 28, 24, CaptionButton, nullptr, Glyph::Minimize),
    Button("images/button_close.png", 28, 24, CloseButton, nullptr, Glyph::Close),

    // Progress dialog, 537 x 414.
    Bmp("images/Progress_background.bmp", 537, 414, ProgressBackground),
    Button("images/button_start_progress.png", 84, 28, PrimaryButton, "Start"),
    Button("images/button_pause_progress.png", 84, 28, DialogButton, "Pause"),
    Button("images/button_finish_progress.png", 84, 28, PrimaryButton, "Finish"),
    Button("images/button_cancel.png", 84, 28, DialogButton, "Cancel"),

    // Settings dialog, 563 x 440.
    Bmp("images/Setting_background.bmp", 563, 440, SettingsBackground),
    Button("images/button_ok.png", 84, 28, PrimaryButton, "OK"),
    Button("images/option_button_save.png", 84, 28, DialogButton, "Save"),
    Button("images/option_button_load.png", 84, 28, DialogButton, "Load"),

    // Player panel, 289 x 343: video over the top 253 rows, then the time band and the controls.
    Bmp("images/player_backgnd.bmp", 289, 343, PlayerBackground),
    Bmp("images/PlayTimeBackground.bmp", 289, 23, PlayerTimeBand),
    Bmp("images/trake_slider.bmp", 259, 14, PlayerChannel),
    Bmp("images/trake_slider1.bmp", 259, 14, PlayerChannelActive),
    Keyed("images/thumb.bmp", 11, 11, SkinKey::TopLeftPixel, 0, 0, PlayerThumb),
    Keyed("images/thumb1.bmp", 11, 11, SkinKey::TopLeftPixel, 0, 0, PlayerThumbDragged),
    Button("images/button_play.png", 38, 32, RoundButton, nullptr, Glyph::Play),
    Button("images/button_pause.png", 38, 32, RoundButton, nullptr, Glyph::Pause),
    Button("images/button_stop.png", 38, 32, RoundButton, nullptr, Glyph::Stop),
    Button("images/button_Camera.png", 38, 32, RoundButton, nullptr, Glyph::Camera),
    Button("images/button_open_folder.png", 38, 32, RoundButton, nullptr, Glyph::Folder),

    // About box 450 x 330 and loading window 380 x 59.
    Bmp("images/about_background.bmp", 450, 330, AboutBackground),
    Bmp("images/loadfile_background.bmp", 380, 59, LoadingBackground),

    // Edit dialog, 750 x 500 (top rows 0-326, bottom rows 326-500), its tabs, sliders and pages.
    Bmp("images/edit_top.bmp", 750, 326, EditTop),
    Bmp("images/edit_bottom.bmp", 750, 174, EditBottom),
    Keyed("images/Tab_button.bmp", 200, 21, SkinKey::MagentaEdges, 3, 3, TabButton),
    Keyed("images/tab_background.bmp", 40, 21, SkinKey::SliceCaps, 4, 4, TabBackground),
    Button("images/button_Apply.png", 84, 28, DialogButton, "Apply"),
    Button("images/button_close_edit.png", 24, 18, CloseButton, nullptr, Glyph::Close),
    Button("images/button_volume.png", 16, 18, PlainGlyph, nullptr, Glyph::Volume),
    Button("images/button_volume_mute.png", 16, 18, PlainGlyph, nullptr, Glyph::Mute),
    Button("images/edit_button_play.png", 40, 30, IconButton, nullptr, Glyph::Play),
    Button("images/edit_button_pause.png", 40, 30, IconButton, nullptr, Glyph::Pause),
    Button("images/edit_button_stop.png", 40, 30, IconButton, nullptr, Glyph::Stop),
    Keyed("images/slider_effect/slider_channel_edit.bmp", 64, 6, SkinKey::SliceCaps, 20, 20, TrackChannel),
    Keyed("images/slider_effect/slider_play_progress_active.bmp", 64, 6, SkinKey::SliceCaps, 20, 20,
          TrackChannelActive),
    Keyed("images/slider_effect/slider_channel.bmp", 64, 6, SkinKey::SliceCaps, 20, 20, TrackChannel),
    Keyed("images/slider_effect/slider_channel_active.bmp", 64, 6, SkinKey::SliceCaps, 20, 20, TrackChannelActive),
    Png("images/slider_effect/thumb.png", 4, 14, 14, TrackThumb),
    Bmp("images/slider_effect/slider_left_drag.bmp", 8, 12, TrimStartMarker),
    Bmp("images/slider_effect/slider_right_drag.bmp", 8, 12, TrimEndMarker),
    Button("images/button_reset.png", 64, 24, SmallButton, "Reset"),
    Button("images/button_font.png", 64, 24, SmallButton, "Font"),
    Button("images/button_color.png", 64, 24, SmallButton, "Color"),
    Button("images/button_select.png", 30, 24, IconButton, nullptr, Glyph::Ellipsis),

    // Format picker, 603 x 483: category rows of 200 x 30, format pane of 400 x 450.
    Bmp("menu_ico/menu_background.bmp", 200, 30, MenuRow),
    Bmp("menu_ico/menu_background_sub.bmp", 400, 450, MenuPane),
    Png("menu_ico/img_arrow.png", 1, 8, 12, MenuArrow),
    Button("menu_ico/img_arrow_down.png", 30, 22, IconButton, nullptr, Glyph::ChevronDown),
    Button("menu_ico/img_arrow_up.png", 30, 22, IconButton, nullptr, Glyph::ChevronUp),
    Png("menu_ico/default.png", 1, kCategoryIconSize, kCategoryIconSize, CategoryIcon),
    Png("menu_ico/sub/default.png", 1, kFormatIconSize, kFormatIconSize, FormatIcon),
};

}  // namespace

// A view over the static array, valid for the whole program and in the order the entries are
// listed.
std::span<const SkinFileSpec> SkinFiles()
{
    return kFiles;
}

// A linear scan with an exact, case-sensitive string compare. It returns the first matching entry,
// or nullptr when no path matches.
const SkinFileSpec* FindSkinFile(const char* path)
{
    for (const SkinFileSpec& file : kFiles)
        if (std::strcmp(file.path, path) == 0)
            return &file;
    return nullptr;
}
