// Screenshots of the skinned controls with the skin set of a program folder: each control is made,
// loaded and placed as its window does, over that window's background, and grabbed as the screen
// would show it. One PNG per control and a sheet with all of them.
// control_screenshots <program folder> <output folder>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <cstdio>
#include <functional>

#include "controls/bitmap_slider.h"
#include "controls/combo_box.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/gui_font.h"
#include "controls/mem_dc.h"
#include "controls/skin_bitmap.h"
#include "controls/static_link.h"
#include "controls/x_slider_ctrl.h"
#include "controls/xp_tab_ctrl.h"
#include "tests/support/mouse_input.h"

namespace {

// Program folder from the first argument. Skin and every Backdrop bitmap resolve their relative
// paths against it, so main sets it before any shot function runs.
QDir programDir;

// The joined path is not checked here, so a missing file shows up only where the picture is
// loaded.
QString Skin(const char* relative)
{
    return programDir.filePath(QString::fromUtf8(relative));
}

// A window background: a solid colour, or skin bitmaps stretched over bands of rows.
class Backdrop : public QWidget {
public:
    Backdrop(QSize size, QColor colour) : colour_(colour) { resize(size); }

    // A missing picture is reported on stderr, but its band is still appended. The number and
    // order of bands therefore do not depend on which files exist.
    void AddBitmap(const char* relative, const QRect& rect)
    {
        SkinBitmap bitmap;
        if (!LoadBitmapFromFile(Skin(relative), bitmap))
            std::fprintf(stderr, "missing skin picture %s\n", relative);
        bands_.append({bitmap, rect});
    }

protected:
    // Fills the whole widget with the solid colour first, so any area no band covers shows it.
    // Bands then draw in the order they were added, later ones over earlier ones; for example, the
    // time strip lands over the player background.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour_);
        for (const auto& [bitmap, rect] : bands_)
            StretchBitmapToRect(rect, painter, bitmap);
    }

private:
    QColor colour_;
    // Each bitmap paired with the rectangle it is stretched into.
    QList<std::pair<SkinBitmap, QRect>> bands_;
};

// The name is the PNG file stem, and the caption is the text Sheet prints above the image.
struct Shot {
    QString name;
    QString caption;
    QImage image;
};

// The About box's home-page link.
QImage LinkLabel()
{
    // The backdrop lives on the stack and owns the link through its Qt parent. Both go away when
    // the function returns, after grab has turned the pixels into an image.
    Backdrop about({320, 40}, QColor(228, 228, 228));
    auto* link = new CStaticLink(QStringLiteral("https://www.quorvan.example/"), &about);
    link->setGeometry(12, 10, 290, 20);
    link->SetTextColour(QColor(0, 112, 155));
    // The same grey as the backdrop, so the link's own background does not show as a separate box.
    link->SetBackgroundColour(QColor(228, 228, 228));
    QFont font = DefaultGuiFont();
    font.setUnderline(true);
    link->CopyFont(font);
    link->SetClickable(true);
    about.show();
    return about.grab().toImage();
}

// The settings dialog's frame-size combo box as a list, and as an edit field after the switch.
QImage ComboBoxes()
{
    Backdrop settings({330, 46}, QColor(228, 228, 228));
    // The same six entries go into both combos; index 3 in the list combo is "720x480".
    const QStringList sizes = {"original", "1280x720", "720x576", "720x480", "640x480", "320x240"};
    auto* list = new CXComboBox(&settings);
    auto* editable = new CXComboBox(&settings);
    for (CXComboBox* combo : {list, editable}) {
        for (const QString& size : sizes)
            AddComboString(combo, size);
        combo->setFont(DefaultGuiFont());
    }
    list->setGeometry(12, 12, 135, 21);
    list->setCurrentIndex(3);
    editable->setGeometry(177, 12, 135, 21);
    // Switches the type bits under CBS_TYPEMASK to CBS_DROPDOWN. The edit text is set only
    // afterwards, once the control has its edit field.
    RecreateComboBox(editable, CBS_TYPEMASK, CBS_DROPDOWN);
    editable->setEditText(QStringLiteral("1000x700"));
    settings.show();
    return settings.grab().toImage();
}

// The lower part of the player panel (289 x 343) with its position slider in place.
QImage PlayerSlider(int position, bool dragged)
{
    // Sized like the player background, 289 x 343. Only a 50-row band from y 250 is grabbed,
    // covering the time strip (rows 253 to 275) and the slider placed at row 276.
    Backdrop panel({289, 343}, QColor(40, 40, 40));
    panel.AddBitmap("images/player_backgnd.bmp", QRect(0, 0, 289, 343));
    panel.AddBitmap("images/PlayTimeBackground.bmp", QRect(0, 253, 289, 23));
    auto* time = new QLabel(QStringLiteral("00:00:35/00:01:40"), &panel);
    time->setGeometry(0, 258, 289, 18);
    time->setAlignment(Qt::AlignCenter);
    time->setFont(DefaultGuiFont());
    auto* slider = new CBitmapSlider(&panel);
    slider->SetChannelBitmaps(Skin("images/trake_slider.bmp"), Skin("images/trake_slider1.bmp"));
    slider->SetThumbBitmaps(Skin("images/thumb.bmp"), Skin("images/thumb1.bmp"));
    slider->SetDrawFocusRect(false);
    slider->SetMargins(2, 3, 2, 0);
    slider->move(15, 276);
    // The position is set before the press, so Pos2Pixel below maps that same value to the thumb's
    // pixel.
    slider->SetPos(position);
    panel.show();
    // Presses the mouse at the thumb's pixel for this position, 5 rows into the slider. The grab
    // then catches the thumb in its dragged state.
    if (dragged)
        Press(slider, {slider->Pos2Pixel(position), 5});
    return panel.grab(QRect(0, 250, 289, 50)).toImage();
}

// At rest, and during a drag (the active thumb), side by side.
QImage PlayerSliders()
{
    // Two 289 x 50 grabs. Their combined image is 289 + 10 + 289 = 588 wide, with a 10-pixel white
    // gap between them; the height is taken from the at-rest grab.
    const QImage atRest = PlayerSlider(35, false);
    const QImage dragged = PlayerSlider(70, true);
    QImage both(atRest.width() + 10 + dragged.width(), atRest.height(), QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, atRest);
    painter.drawImage(atRest.width() + 10, 0, dragged);
    return both;
}

// The edit dialog's playback slider with its trim markers, and its volume slider, in place.
QImage EditSliders()
{
    // The 750 x 500 background is stacked from two bands: top 326 rows and bottom 174 rows.
    Backdrop dialog({750, 500}, QColor(227, 227, 227));
    dialog.AddBitmap("images/edit_top.bmp", QRect(0, 0, 750, 326));
    dialog.AddBitmap("images/edit_bottom.bmp", QRect(0, 326, 750, 174));
    auto* progress = new CDragSliderCtrl(&dialog);
    progress->setGeometry(176, 287, 296, 33);
    progress->SetChannelBitmap(Skin("images/slider_effect/slider_channel_edit.bmp"));
    progress->SetActiveChannelBitmap(Skin("images/slider_effect/slider_play_progress_active.bmp"));
    progress->LoadThumbStrip(Skin("images/slider_effect/thumb.png"));
    progress->SetStartMarkerBitmap(Skin("images/slider_effect/slider_left_drag.bmp"));
    progress->SetEndMarkerBitmap(Skin("images/slider_effect/slider_right_drag.bmp"));
    // Position 42 and the markers at 18 and 76 are all in this 0..100 range.
    progress->setRange(0, 100);
    progress->SetPosRedraw(42);
    progress->SetLabelsShown(false);
    progress->SetMarkersShown(true);
    progress->SetStartMarker(18);
    progress->SetEndMarker(76);

    auto* volume = new CXSliderCtrl(&dialog);
    volume->setGeometry(615, 292, 111, 23);
    volume->SetChannelBitmap(Skin("images/slider_effect/slider_channel_edit.bmp"));
    // The active channel is the same picture as the plain channel, so the part left of the thumb
    // looks no different.
    volume->SetActiveChannelBitmap(Skin("images/slider_effect/slider_channel_edit.bmp"));
    volume->LoadThumbStrip(Skin("images/slider_effect/thumb.png"));
    // A value of 100 in the 0..400 range puts the thumb a quarter of the way along the track.
    volume->setRange(0, 400);
    volume->SetPosRedraw(100);
    volume->SetLabelsShown(false);

    auto* time = new QLabel(QStringLiteral("00:00:42/00:01:40"), &dialog);
    time->setGeometry(473, 296, 101, 16);
    time->setFont(DefaultGuiFont());
    dialog.show();
    // The 580 x 50 grab from (160, 276) spans x 160 to 739. That covers the playback slider from x
    // 176, the time label at 473, and the volume slider ending at 726.
    return dialog.grab(QRect(160, 276, 580, 50)).toImage();
}

// The effect page's three sliders with their labels: at rest, hovered and disabled.
QImage EffectSliders()
{
    Backdrop page({724, 60}, QColor(227, 227, 227));
    // One value per slider: the middle of the -100..100 range, right of the middle, and left of
    // it.
    const int values[] = {0, 35, -60};
    QList<CXSliderCtrl*> sliders;
    for (int i = 0; i < 3; ++i) {
        auto* slider = new CXSliderCtrl(&page);
        // Lefts at 14, 250 and 486, each slider 220 wide with 16-pixel gaps. The last one ends at
        // 706, inside the 724-wide page.
        slider->setGeometry(14 + 236 * i, 10, 220, 40);
        slider->SetChannelBitmap(Skin("images/slider_effect/slider_channel.bmp"));
        slider->SetActiveChannelBitmap(Skin("images/slider_effect/slider_channel_active.bmp"));
        slider->LoadThumbStrip(Skin("images/slider_effect/thumb.png"));
        slider->setRange(-100, 100);
        slider->SetPosRedraw(values[i]);
        slider->SetLabelColour(QColor(100, 100, 100));
        slider->SetDisabledLabelColour(QColor(208, 208, 208));
        sliders.append(slider);
    }
    page.show();
    // Hover runs after show, at the middle slider's thumb centre; the third slider is disabled
    // afterwards. The grab shows all three states at once.
    Hover(sliders[1], sliders[1]->GetThumbDrawRect().center());
    sliders[2]->setEnabled(false);
    return page.grab().toImage();
}

// The edit dialog's tabs over the lower part of its background, the Trim tab selected.
QImage Tabs()
{
    Backdrop dialog({750, 500}, QColor(227, 227, 227));
    dialog.AddBitmap("images/edit_bottom.bmp", QRect(0, 326, 750, 174));
    auto* tabs = new CXPTabCtrl(&dialog);
    tabs->setGeometry(13, 330, 724, 21);
    tabs->SetTabBitmap(Skin("images/Tab_button.bmp"));
    tabs->SetBackgroundBitmap(Skin("images/tab_background.bmp"));
    tabs->SetItemSize({100, 33});
    // The padding spaces are kept in the tab titles and trimmed only for the page labels.
    const QStringList texts = {" Crop ", " Trim ", "  Text Watermark  ", "  Image Watermark  ", " Effect "};
    for (const QString& text : texts) {
        // Every page label has the same rectangle under the tab strip and starts hidden.
        // InsertItem then gets each one as the page of its tab.
        auto* page = new QLabel(QStringLiteral("%1 page").arg(text.trimmed()), &dialog);
        page->setGeometry(13, 351, 724, 96);
        page->setAlignment(Qt::AlignCenter);
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, QColor(227, 227, 227));
        page->setPalette(palette);
        page->hide();
        tabs->InsertItem(tabs->GetItemCount(), text, page);
    }
    // Tab 0 is selected first, then tab 1 is clicked at the centre of its TabRect. This matches
    // the caption's "Trim selected by a click".
    tabs->SelectTab(0);
    dialog.show();
    Press(tabs, tabs->TabRect(1).center());
    // The grab runs from row 322 to row 453. That covers the tab strip at rows 330 to 350 and the
    // page area from row 351 to row 446.
    return dialog.grab(QRect(0, 322, 750, 132)).toImage();
}

// All shots one below the other with their captions.
QImage Sheet(const QList<Shot>& shots)
{
    // The sheet height is one margin plus, per shot, caption + image + margin. For example, images
    // 50 and 132 tall give 12 + (18 + 50 + 12) + (18 + 132 + 12) = 254. The width is the widest
    // image plus two margins.
    constexpr int kMargin = 12;
    constexpr int kCaption = 18;
    int width = 0;
    int height = kMargin;
    for (const Shot& shot : shots) {
        width = std::max(width, shot.image.width());
        height += kCaption + shot.image.height() + kMargin;
    }
    QImage sheet(width + 2 * kMargin, height, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(DefaultGuiFont());
    int y = kMargin;
    for (const Shot& shot : shots) {
        painter.setPen(Qt::black);
        // Every caption box is as wide as the widest image, starting at the left margin.
        painter.drawText(QRect(kMargin, y, width, kCaption), Qt::AlignLeft | Qt::AlignVCenter, shot.caption);
        y += kCaption;
        painter.drawImage(kMargin, y, shot.image);
        y += shot.image.height() + kMargin;
    }
    return sheet;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication is built before the argument check.
    if (argc != 3) {
        std::fprintf(stderr, "usage: control_screenshots <program folder> <output folder>\n");
        return 2;
    }
    // Arguments are decoded with the local 8-bit codec.
    programDir = QDir(QString::fromLocal8Bit(argv[1]));
    const QString output = QString::fromLocal8Bit(argv[2]);
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(output)) {
        std::fprintf(stderr, "cannot make %s\n", argv[2]);
        return 1;
    }
    // Every shot is rendered, in this order, before anything is saved.
    const QList<Shot> shots = {
        {"link_label", "Link label (About box)", LinkLabel()},
        {"combo_box", "Combo box: drop-down list, and drop-down with edit field after the switch", ComboBoxes()},
        {"bitmap_slider", "Bitmap slider (player): at rest, and dragged", PlayerSliders()},
        {"drag_slider", "Edit dialog: playback slider with trim markers, time, volume slider", EditSliders()},
        {"x_slider", "Effect sliders with labels: at rest, hovered, disabled", EffectSliders()},
        {"tab_control", "Tab control (edit dialog), Trim selected by a click", Tabs()},
    };
    bool saved = true;
    // The bitwise &= still evaluates each save after a failure, so every file is attempted.
    for (const Shot& shot : shots)
        saved &= shot.image.save(QDir(output).filePath(shot.name + ".png"));
    // The combined sheet is saved next to the single shots.
    saved &= Sheet(shots).save(QDir(output).filePath("controls_sheet.png"));
    // Exits with 1 if any write failed; exit code 2 is kept for wrong usage.
    if (!saved) {
        std::fprintf(stderr, "cannot write the screenshots into %s\n", argv[2]);
        return 1;
    }
    std::printf("screenshots: %s\n", argv[2]);
    return 0;
}
