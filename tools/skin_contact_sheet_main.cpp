// Renders the skin set of a program folder into one contact sheet: the windows put together as the
// program lays them out, then every picture with its frames, then the format menu icons.
// skin_contact_sheet <program folder> <output.png>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <cstdio>
#include <functional>

#include "controls/gui_font.h"
#include "controls/image_strip.h"
#include "controls/skin_bitmap.h"
#include "controls/three_slice.h"
#include "engine/catalogue_xml.h"
#include "skin/skin_table.h"

namespace {

// Program folder from the first argument; every picture and icon path below is resolved against
// it.
QDir programDir;

// The load result is not checked, so callers draw whatever the bitmap holds after the attempt.
SkinBitmap Bitmap(const char* relative)
{
    SkinBitmap bitmap;
    LoadBitmapFromFile(programDir.filePath(QString::fromUtf8(relative)), bitmap);
    return bitmap;
}

// The default of four frames gives one frame per button state; the picker's arrow passes 1.
ImageStrip Strip(const char* relative, int frames = 4)
{
    ImageStrip strip;
    strip.Load(programDir.filePath(QString::fromUtf8(relative)), frames);
    return strip;
}

// Draws frame 0 (or the given one) of a button strip at (x, y); returns its size.
QSize Button(QPainter& p, const char* relative, int x, int y, int frame = 0)
{
    // The strip is loaded again from disk on each call, with the default frame count.
    const ImageStrip strip = Strip(relative);
    strip.DrawFrame(p, x, y, frame);
    return strip.GetFrameSize();
}

// Same, with its right edge at right.
QSize ButtonRight(QPainter& p, const char* relative, int right, int y)
{
    const ImageStrip strip = Strip(relative);
    // Right-aligns the frame. For example, a 20-wide frame with right 845 is drawn from x 825.
    strip.DrawFrame(p, right - strip.GetFrameSize().width(), y, 0);
    return strip.GetFrameSize();
}

// save and restore keep this call's font and pen from leaking into later drawing, and
// TextSingleLine is always added to the flags.
void Text(QPainter& p, const QRect& r, const QString& text, const QColor& colour = Qt::black,
          int flags = Qt::AlignLeft | Qt::AlignVCenter, const QFont& font = DefaultGuiFont())
{
    p.save();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, flags | Qt::TextSingleLine, text);
    p.restore();
}

void Edit(QPainter& p, const QRect& r, const QString& text)
{
    // With a 1-pixel pen, drawRect on the rectangle shrunk by one on the right and bottom keeps
    // the outline inside r.
    p.fillRect(r, Qt::white);
    p.setPen(QColor(122, 122, 122));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    Text(p, r.adjusted(4, 0, 0, 0), text);
}

void Combo(QPainter& p, const QRect& r, const QString& text)
{
    Edit(p, r, text);
    // A down-pointing triangle, right-aligned 4 pixels in from the edit's right side, stands in
    // for the drop button.
    Text(p, r.adjusted(0, 0, -4, 0), QStringLiteral("\u25BE"), QColor(80, 80, 80), Qt::AlignRight | Qt::AlignVCenter);
}

void Header(QPainter& p, const QRect& r, const QStringList& columns, const QList<int>& widths)
{
    // Columns 0 and 1 of the header picture hold the divider, and the rest is the fill.
    const SkinBitmap header = Bitmap("images/list_hearder.bmp");
    // The fill part is stretched over the whole header rectangle first.
    p.drawImage(r, header.image(), QRect(2, 0, header.width() - 2, header.height()));
    int x = r.left();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // A 2-pixel divider goes before every column except the first.
        if (i > 0)
            p.drawImage(QRect(x, r.top(), 2, r.height()), header.image(), QRect(0, 0, 2, header.height()));
        // Text is inset 2 pixels on each side. widths needs at least one entry per column.
        Text(p, QRect(x + 2, r.top() + 2, widths[i] - 4, r.height() - 4), columns[i], Qt::black,
             Qt::AlignHCenter | Qt::AlignTop);
        x += widths[i];
    }
}

void FormatButton(QPainter& p, const QRect& r, const QString& caption)
{
    // Frame 0 of the format button strip is drawn in three slices to fill r, and the caption is
    // inset 5 pixels from the top left.
    Strip("images/button_format.png").DrawFrame3Slice(p, 0, r);
    Text(p, QRect(r.left() + 5, r.top() + 5, r.width() - 5, r.height() - 5), caption, Qt::black,
         Qt::AlignLeft | Qt::AlignTop);
}

// The player's slider: channel, the active part left of the thumb, the thumb keyed on its corner.
void PlayerSlider(QPainter& p, int x, int y, double fraction)
{
    const SkinBitmap channel = Bitmap("images/trake_slider.bmp");
    const SkinBitmap active = Bitmap("images/trake_slider1.bmp");
    const SkinBitmap thumb = Bitmap("images/thumb.bmp");
    // length is the thumb's travel: the channel width minus a 2-pixel margin on each side, minus
    // the thumb width. centre is measured from the channel's left edge. For example, a 259-wide
    // channel and 11-wide thumb give length 244; at 0.35, centre = 85 + 2 + 5 = 92, since the cast
    // truncates 85.4.
    const int half = thumb.width() / 2;
    const int length = channel.width() - 2 - thumb.width() - 2;
    const int centre = static_cast<int>(fraction * length) + 2 + half;
    p.drawImage(x, y, channel.image());
    // Only the columns left of the thumb centre are taken from the active picture.
    p.drawImage(QPoint(x, y), active.image(), QRect(0, 0, centre, active.height()));
    // The thumb is drawn 3 rows down, with its top-left pixel's colour keyed out so the channel
    // shows around it.
    p.drawImage(x + centre - half, y + 3, MakeColourKeyedCopy(thumb.image(), thumb.image().pixel(0, 0)));
}

// A trackbar as the edit dialog draws it: channel and active part in three slices, thumb, markers.
void Trackbar(QPainter& p, const QRect& r, double fraction, bool markers)
{
    const SkinBitmap channel = Bitmap("images/slider_effect/slider_channel_edit.bmp");
    const SkinBitmap active = Bitmap("images/slider_effect/slider_play_progress_active.bmp");
    const ImageStrip thumb = Strip("images/slider_effect/thumb.png");
    const int tw = thumb.GetFrameSize().width();
    // The channel is centred vertically in r.
    const int top = r.top() + (r.height() - channel.height()) / 2;
    // The track is inset 8 pixels plus half a thumb on each side, so a thumb centred anywhere on
    // the track stays 8 pixels inside r.
    const QRect track(r.left() + 8 + tw / 2, top, r.width() - 16 - tw, channel.height());
    DrawBitmap3SliceH(channel, track, p, 20, 20);
    // The thumb position comes from the fraction of the track width. For example, if the thumb
    // frame were 14 wide, the 296-wide progress rectangle gives a 266-wide track, and 0.4 puts the
    // thumb 106 pixels in.
    const int thumbX = track.left() + static_cast<int>(fraction * track.width());
    if (markers) {
        const SkinBitmap start = Bitmap("images/slider_effect/slider_left_drag.bmp");
        const SkinBitmap end = Bitmap("images/slider_effect/slider_right_drag.bmp");
        // The markers are fixed at one fifth and four fifths of the track, independent of the
        // fraction. The active part spans only the range between them.
        const int from = track.left() + track.width() / 5;
        const int to = track.left() + track.width() * 4 / 5;
        DrawBitmap3SliceH(active, QRect(from, top, to - from, channel.height()), p, 20, 20);
        // The start marker sits left of its position and the end marker right of its own. Both are
        // bottom-aligned to r.
        p.drawImage(from - start.width(), r.bottom() + 1 - start.height(), start.image());
        p.drawImage(to, r.bottom() + 1 - end.height(), end.image());
    } else {
        // Without markers, the active part runs from the track start to the thumb.
        DrawBitmap3SliceH(active, QRect(track.left(), top, thumbX - track.left(), channel.height()), p, 20, 20);
    }
    // The thumb is centred horizontally on thumbX and vertically in r.
    thumb.DrawFrame(p, thumbX - thumb.GetFrameSize().width() / 2,
                    r.top() + (r.height() - thumb.GetFrameSize().height()) / 2, 0);
}

void MainWindow(QPainter& p)
{
    // Three bands stretched into the 860 x 600 window: 130 + 363 + 107 = 600 rows.
    p.drawImage(QRect(0, 0, 860, 130), Bitmap("images/Top.bmp").image());
    p.drawImage(QRect(0, 130, 860, 363), Bitmap("images/Middle.bmp").image());
    p.drawImage(QRect(0, 493, 860, 107), Bitmap("images/Bottom.bmp").image());
    int x = 14;
    for (const char* menu :
         {"images/menu_files.png", "images/menu_edit.png", "images/menu_tools.png", "images/menu_help.png"})
        x += Button(p, menu, x, 38).width();
    x = 26;
    const char* tools[] = {"images/button_add.png", "images/button_edit.png", "images/button_remove.png",
                           "images/button_clear.png"};
    // The toolbar buttons are 5 pixels apart. Only the first is drawn with frame 1; the others use
    // frame 0.
    for (int i = 0; i < 4; ++i)
        x += Button(p, tools[i], x, 76, i == 0 ? 1 : 0).width() + 5;
    Button(p, "images/button_home.png", 620, 70);
    // The close button is right-aligned at 845, and the minimise button sits 2 pixels to its left.
    const QSize close = ButtonRight(p, "images/button_close.png", 845, 2);
    ButtonRight(p, "images/button_min.png", 845 - close.width() - 2, 2);

    p.save();
    // The clip is needed because the column widths add up to 570, more than the 497-pixel list.
    // The last columns are cut off at the list's right edge.
    p.setClipRect(QRect(32, 149, 497, 325));
    Header(p, QRect(32, 149, 497, 24), {"Name", "Duration", "Output File", "Output Format", "Estimate Size"},
           {120, 60, 150, 140, 100});
    p.fillRect(QRect(32, 173, 497, 301), Qt::white);
    const QStringList rows[] = {{"holiday.mp4", "00:03:12", "holiday.mkv", "MKV H.264", "42.10 MB"},
                                {"interview.avi", "00:24:40", "interview.mkv", "MKV H.264", "310.52 MB"}};
    for (int r = 0; r < 2; ++r) {
        const QRect row(32, 173 + 18 * r, 497, 18);
        // The second row gets the highlight colour, drawn as the selected row.
        if (r == 1)
            p.fillRect(row, QColor(204, 224, 246));
        int cx = 32;
        const int widths[] = {120, 60, 150, 140, 100};
        for (int c = 0; c < 5; ++c) {
            Text(p, QRect(cx + 4, row.top(), widths[c] - 8, 18), rows[r][c]);
            cx += widths[c];
        }
    }
    p.restore();
    // The label box is measured from "Format:" and used for "Output:" as well.
    const QFontMetrics metrics(DefaultGuiFont());
    const QSize label(metrics.horizontalAdvance(QStringLiteral("Format:")), metrics.height());
    Text(p, QRect(32, 514, label.width(), label.height()), QStringLiteral("Format:"));
    Text(p, QRect(32, 547, label.width(), label.height()), QStringLiteral("Output:"));
    // The settings button's left edge is at 511. The edit and format button both run from editLeft
    // to 3 pixels before it.
    const QSize setting = Button(p, "images/button_setting.png", 539 - 28, 509);
    const int editLeft = 32 + label.width() + 2;
    Edit(p, QRect(editLeft, 547, 539 - 28 - 3 - editLeft, 20),
         QStringLiteral("/home/user/Videos/Quorvan Video Converter Standard/"));
    FormatButton(p, QRect(editLeft, 509, 539 - 28 - 3 - editLeft, 24), QStringLiteral("MKV H.264"));
    // Browse and open sit 8 pixels below the settings button, with open 2 pixels to the right of
    // where a settings-wide button would end.
    Button(p, "images/button_browse.png", 511, 509 + setting.height() + 8);
    Button(p, "images/button_open.png", 511 + setting.width() + 2, 509 + setting.height() + 8);
    const ImageStrip go = Strip("images/button_start.png");
    // The start button's bottom-right corner is placed at (805, 570).
    go.DrawFrame(p, 805 - go.GetFrameSize().width(), 570 - go.GetFrameSize().height(), 0);

    // Player panel.
    p.save();
    // The panel origin is (548, 140), so the 289 x 343 panel ends at (837, 483) inside the window.
    p.translate(548, 140);
    p.drawImage(QRect(0, 0, 289, 343), Bitmap("images/player_backgnd.bmp").image());
    p.drawImage(QRect(0, 253, 289, 23), Bitmap("images/PlayTimeBackground.bmp").image());
    Text(p, QRect(0, 258, 289, 18), QStringLiteral("00:01:07/00:03:12"), Qt::black, Qt::AlignCenter);
    PlayerSlider(p, 15, 276, 0.35);
    int bx = 55;
    for (const char* b : {"images/button_play.png", "images/button_stop.png", "images/button_Camera.png",
                          "images/button_open_folder.png"})
        bx += Button(p, b, bx, 343 - 44).width() + 20;
    p.restore();
}

void Picker(QPainter& p, const FormatCatalogue& catalogue)
{
    // Category rows are 30 tall and 200 wide at x 1. The format pane is 400 wide at x 202, with
    // rows 1 to 450 for items and a button strip below.
    const SkinBitmap row = Bitmap("menu_ico/menu_background.bmp");
    const SkinBitmap pane = Bitmap("menu_ico/menu_background_sub.bmp");
    const ImageStrip arrow = Strip("menu_ico/img_arrow.png", 1);
    p.fillRect(QRect(0, 0, 603, 483), Qt::white);
    p.drawImage(QRect(202, 1, 400, 450), pane.image());
    const QFont nameFont = FontFromLogFont({"Tahoma", -11, 400});
    const QFont titleFont = FontFromLogFont({"System", 13, 700, false, true});
    int i = 0;
    for (const FormatCategory& category : catalogue.categories) {
        const QRect r(1, 1 + 30 * i, 200, 30);
        p.drawImage(r, row.image());
        // The second category is shaded as the hovered one, matching the format pane, which lists
        // categories[1].
        if (i == 1)
            p.fillRect(r.adjusted(1, 2, -1, -2), QColor(166, 171, 173));
        QImage icon(programDir.filePath(QString::fromStdString("menu_ico/" + category.ico)));
        // Each icon is centred in a 30 x 30 square at the row's left end.
        p.drawImage(r.left() + (30 - icon.width()) / 2, r.top() + (30 - icon.height()) / 2, icon);
        Text(p, QRect(r.left() + 34, r.top() + 2, r.width() - 38, 26), QString::fromStdString(category.name), Qt::black,
             Qt::AlignLeft | Qt::AlignVCenter, nameFont);
        // The arrow sits 20 pixels in from the row's right edge and 11 rows down.
        arrow.DrawFrame(p, r.right() + 1 - 20, r.top() + 11, 0);
        ++i;
    }
    if (catalogue.categories.size() > 1) {
        int y = 1;
        int n = 0;
        for (const auto& [name, item] : catalogue.categories[1].items) {
            // A measuring box 339 wide (400 - 61) with a tall bound of 1000. A row is then as tall
            // as its wrapped description plus 35.
            const QRect text(202 + 53, 0, 400 - 61, 1000);
            const int height = QFontMetrics(nameFont)
                                   .boundingRect(text, Qt::TextWordWrap, QString::fromStdString(item.description))
                                   .height() +
                               15 + 20;
            const QRect r(202, y, 400, height);
            // Listing stops at the first item whose row would pass row 451. Later items are not
            // drawn, even shorter ones.
            if (y + height > 451)
                break;
            p.drawImage(r, pane.image());
            // The first format row is shaded as the hovered one.
            if (n == 0)
                p.fillRect(r.adjusted(1, 1, -1, -1), QColor(166, 171, 173));
            QImage icon(programDir.filePath(QString::fromStdString("menu_ico/sub/" + item.ico)));
            // The icon is centred in a 45-wide slot 5 pixels in, and vertically in the row.
            p.drawImage(r.left() + 5 + (45 - icon.width()) / 2, r.top() + (height - icon.height()) / 2, icon);
            Text(p, QRect(r.left() + 53, r.top() + 3, r.width() - 56, 14), QString::fromStdString(item.name), Qt::black,
                 Qt::AlignLeft | Qt::AlignVCenter, titleFont);
            p.save();
            p.setFont(nameFont);
            // The description box has the same 339-pixel width as the measuring box, so it wraps
            // into the height computed for the row.
            p.drawText(QRect(r.left() + 53, r.top() + 23, r.width() - 61, height - 26), Qt::TextWordWrap,
                       QString::fromStdString(item.description));
            p.restore();
            y += height;
            ++n;
        }
    }
    // The bottom strip spans rows 452 to 481 under both columns. Its up arrows are drawn with
    // frame 3, its down arrows with frame 0.
    p.drawImage(QRect(1, 452, 200, 30), row.image());
    p.drawImage(QRect(202, 452, 400, 30), pane.image());
    Button(p, "menu_ico/img_arrow_down.png", 66, 456);
    Button(p, "menu_ico/img_arrow_up.png", 108, 456, 3);
    Button(p, "menu_ico/img_arrow_down.png", 361, 456);
    Button(p, "menu_ico/img_arrow_up.png", 403, 456, 3);
    p.setPen(Qt::black);
    // With a 1-pixel pen, these outlines cover exactly 603 x 483. The lines at x 201 and y 451
    // separate the columns and the button strip.
    p.drawRect(0, 0, 602, 482);
    p.drawLine(201, 0, 201, 482);
    p.drawLine(0, 451, 602, 451);
}

void Progress(QPainter& p)
{
    p.drawImage(QRect(0, 0, 537, 414), Bitmap("images/Progress_background.bmp").image());
    ButtonRight(p, "images/button_close.png", 537 - 10, 4);
    // w = 495 / 4 = 123, so the columns are 73, 173, 123 and 123 wide, 492 in total.
    const int w = 495 / 4;
    Header(p, QRect(21, 47, 495, 24), {"No", "Name", "Progress", "State"}, {w - 50, w + 50, w, w});
    p.fillRect(QRect(21, 71, 495, 152), Qt::white);
    const char* names[] = {"holiday.mp4", "interview.avi", "concert.mkv"};
    const int progress[] = {100, 45, 0};
    const char* states[] = {"Finished", "Running", "Waiting"};
    for (int r = 0; r < 3; ++r) {
        const int y = 71 + 16 * r;
        Text(p, QRect(21, y, w - 50, 16), QString::number(r + 1), Qt::black, Qt::AlignCenter);
        Text(p, QRect(21 + w - 50, y, w + 50, 16), QString::fromUtf8(names[r]), Qt::black, Qt::AlignCenter);
        // The progress cell is the third column inset by 2. Its fill is proportional to the
        // percentage: a cell 119 wide leaves a 117-wide bar, and 45% fills 52 pixels.
        const QRect cell(21 + 2 * w + 2, y + 1, w - 4, 14);
        p.setPen(Qt::black);
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QRect bar = cell.adjusted(1, 1, -1, -1);
        p.fillRect(QRect(bar.left(), bar.top(), bar.width() * progress[r] / 100, bar.height()), QColor(125, 125, 255));
        Text(p, cell, QStringLiteral("%1 %").arg(progress[r]), Qt::black, Qt::AlignCenter);
        Text(p, QRect(21 + 3 * w, y, w, 16), QString::fromUtf8(states[r]), Qt::black, Qt::AlignCenter);
    }
    // W is the width of "Generated size:", used for every text column. Columns start at 54, W +
    // 56, 2W + 86 and 3W + 88.
    const int W = QFontMetrics(DefaultGuiFont()).horizontalAdvance("Generated size:");
    Text(p, QRect(54, 243, W, 22), QStringLiteral("Time elapsed:"));
    Text(p, QRect(W + 56, 243, W, 22), QStringLiteral("00:02:41"));
    Text(p, QRect(2 * W + 86, 243, W, 22), QStringLiteral("Generated size:"));
    Text(p, QRect(3 * W + 88, 243, 100, 22), QStringLiteral("98.35 MB"));
    Text(p, QRect(54, 280, W, 22), QStringLiteral("Time left:"));
    Text(p, QRect(W + 56, 280, W, 22), QStringLiteral("00:03:17"));
    Text(p, QRect(2 * W + 86, 280, W, 22), QStringLiteral("Estimated size:"));
    Text(p, QRect(3 * W + 88, 280, 100, 22), QStringLiteral("352.62 MB"));
    p.setPen(QColor(90, 90, 90));
    p.drawRect(54, 323, 13, 13);
    Text(p, QRect(72, 319, 300, 22), QStringLiteral("Shut down computer after conversion"));
    const QSize pause = Strip("images/button_pause_progress.png").GetFrameSize();
    // Pause and cancel sit 15 pixels either side of the middle, both 20 pixels above the bottom.
    // The height used for both is the pause button's.
    Button(p, "images/button_pause_progress.png", 537 / 2 - 15 - pause.width(), 414 - 20 - pause.height());
    Button(p, "images/button_cancel.png", 537 / 2 + 15, 414 - 20 - pause.height());
}

void Settings(QPainter& p)
{
    p.drawImage(QRect(0, 0, 563, 440), Bitmap("images/Setting_background.bmp").image());
    ButtonRight(p, "images/button_close.png", 563 - 10, 3);
    FormatButton(p, QRect(123, 58, 389, 24), QStringLiteral("MKV H.264"));
    int x = 80;
    for (const char* radio : {"Customize", "Low", "Mid", "High"}) {
        p.setPen(QColor(90, 90, 90));
        // Only "Customize" starts with 'C', so it alone gets the filled, selected look.
        p.setBrush(radio[0] == 'C' ? QColor(47, 111, 179) : QColor(255, 255, 255));
        p.drawEllipse(x, 114, 12, 12);
        p.setBrush(Qt::NoBrush);
        Text(p, QRect(x + 16, 110, 80, 21), QString::fromUtf8(radio));
        // The radio buttons are 100 pixels apart.
        x += 60 + 40;
    }
    const char* video[] = {"H.264 / AVC", "original", "original", "original"};
    const char* audio[] = {"AAC", "2", "128", "44100"};
    for (int i = 0; i < 4; ++i) {
        // Two columns of four combos, 36 rows apart from row 170. The language row at 341 follows.
        Combo(p, QRect(123, 170 + 36 * i, 135, 21), QString::fromUtf8(video[i]));
        Combo(p, QRect(377, 170 + 36 * i, 135, 21), QString::fromUtf8(audio[i]));
    }
    Combo(p, QRect(123, 341, 135, 21), QStringLiteral("[1] None"));
    Combo(p, QRect(377, 341, 135, 21), QStringLiteral("[1] English"));
    // Save and load sit at row 400 (440 - 12 - 28). Cancel is right-aligned 70 pixels in, and OK
    // sits 10 pixels left of it, both sized by the cancel frame.
    const QSize save = Button(p, "images/option_button_save.png", 70, 440 - 12 - 28);
    Button(p, "images/option_button_load.png", 70 + save.width() + 10, 440 - 12 - 28);
    const QSize cancel = Strip("images/button_cancel.png").GetFrameSize();
    Button(p, "images/button_cancel.png", 563 - 70 - cancel.width(), 440 - 12 - cancel.height());
    Button(p, "images/button_ok.png", 563 - 70 - cancel.width() - 10 - cancel.width(), 440 - 12 - cancel.height());
}

void About(QPainter& p)
{
    p.drawImage(QRect(0, 0, 450, 330), Bitmap("images/about_background.bmp").image());
    Text(p, QRect(0, 130, 450, 20), QStringLiteral("Quorvan Video Converter Standard 1.0 (build 1)"), Qt::black,
         Qt::AlignCenter);
    Text(p, QRect(0, 160, 450, 20), QStringLiteral("Copyright (C) Quorvan. All rights reserved."), Qt::black,
         Qt::AlignCenter);
    QFont link = DefaultGuiFont();
    link.setUnderline(true);
    Text(p, QRect(0, 190, 450, 20), QStringLiteral("https://www.quorvan.example/"), QColor(0, 112, 155),
         Qt::AlignCenter, link);
    // The OK button's left edge is 450 - 20 - 84 - 10 - 84 = 252.
    Button(p, "images/button_ok.png", 450 - 20 - 84 - 10 - 84, 330 - 44);
    Button(p, "images/button_close.png", 450 - 34, 1);
}

void Loading(QPainter& p)
{
    p.drawImage(QRect(0, 0, 380, 59), Bitmap("images/loadfile_background.bmp").image());
    Text(p, QRect(10, 0, 360, 59), QStringLiteral("Load File: holiday_2023_family_trip.mp4"), Qt::white,
         Qt::AlignLeft | Qt::AlignVCenter, FontFromLogFont({"Arial", -13, 700}));
}

void EditDialog(QPainter& p)
{
    p.drawImage(QRect(0, 0, 750, 326), Bitmap("images/edit_top.bmp").image());
    p.drawImage(QRect(0, 326, 750, 174), Bitmap("images/edit_bottom.bmp").image());
    ButtonRight(p, "images/button_close_edit.png", 750 - 10, 4);
    Button(p, "images/edit_button_play.png", 21, 286);
    Button(p, "images/edit_button_pause.png", 71, 286, 1);
    Button(p, "images/edit_button_stop.png", 120, 286);
    Trackbar(p, QRect(176, 287, 296, 33), 0.4, true);
    Text(p, QRect(473, 296, 101, 16), QStringLiteral("00:01:07/00:03:12"));
    Button(p, "images/button_volume.png", 605, 298);
    Trackbar(p, QRect(615, 292, 111, 23), 0.25, false);
    // Tabs over the pane background, the selected tab last.
    DrawBitmap3SliceH(Bitmap("images/tab_background.bmp"), QRect(13, 330, 724, 21), p, 4, 4);
    const SkinBitmap tab = Bitmap("images/Tab_button.bmp");
    // Magenta is keyed out only for the 3-pixel tab edges; the stretched middle is drawn from the
    // unkeyed picture.
    const QImage keyedTab = MakeColourKeyedCopy(tab.image(), qRgb(255, 0, 255));
    const char* titles[] = {" Crop ", " Trim ", "  Text Watermark  ", "  Image Watermark  ", " Effect "};
    auto drawTab = [&](int i, bool selected) {
        // Tabs are 100 apart from x 13. Tab 0 starts 2 pixels earlier and is 102 wide; the others
        // start 4 pixels in and are 96 wide.
        const int left = 13 + 100 * i + (i == 0 ? -2 : 4);
        const QRect r(left, 330, 100 - (i == 0 ? -2 : 4), 21);
        // The tab picture holds two halves: the left half for the selected tab and the right half
        // for the others. Each tab is a left edge, a stretched middle and a right edge.
        const int hw = tab.width() / 2;
        const int s = selected ? 0 : hw;
        p.drawImage(QRect(r.left(), r.top(), 3, r.height()), keyedTab, QRect(s, 0, 3, tab.height()));
        p.drawImage(QRect(r.left() + 3, r.top(), r.width() - 6, r.height()), tab.image(),
                    QRect(s + 3, 0, hw - 6, tab.height()));
        p.drawImage(QRect(r.right() - 2, r.top(), 3, r.height()), keyedTab, QRect(s + hw - 3, 0, 3, tab.height()));
        Text(p, r.translated(0, 5), QString::fromUtf8(titles[i]), Qt::black, Qt::AlignHCenter | Qt::AlignTop);
    };
    // Unselected tabs are drawn first and the selected tab 0 last, so it lies over its neighbour.
    for (int i = 1; i < 5; ++i)
        drawTab(i, false);
    drawTab(0, true);
    // The crop page's row of edits and its Reset button.
    int x = 23;
    for (const char* label : {"Left:", "Top:", "Width:", "Height:"}) {
        Text(p, QRect(x, 351 + 39, 40, 16), QString::fromUtf8(label));
        Edit(p, QRect(x + 42, 351 + 34, 54, 24), QStringLiteral("0"));
        // Each label and edit pair takes 144 pixels. After the loop x is 23 + 4 * 144 = 599, so
        // the reset button lands at 599 - 102 + 76 = 573.
        x += 42 + 102;
    }
    Button(p, "images/button_reset.png", x - 102 + 56 + 20, 351 + 34);
    Button(p, "images/button_ok.png", 458, 463);
    Button(p, "images/button_cancel.png", 551, 463);
    Button(p, "images/button_Apply.png", 644, 463, 3);
}

QImage Checkerboard(QSize size)
{
    // Squares are 6 pixels. Since x and y are multiples of 6, (x + y) / 6 is the column plus the
    // row, and its parity alternates the two greys.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    for (int y = 0; y < size.height(); y += 6)
        for (int x = 0; x < size.width(); x += 6)
            p.fillRect(x, y, 6, 6, ((x + y) / 6) % 2 ? QColor(255, 255, 255) : QColor(214, 214, 214));
    return image;
}

// Every picture of the table with its name and size; strips on a checkerboard, one frame per state.
int FileGrid(QPainter& p, int top, int width)
{
    // Cells are 300 wide. Pictures wider than 290 are scaled into 290 x 400, keeping their aspect.
    const int cell = 300;
    int x = 20;
    int y = top;
    int rowHeight = 0;
    for (const SkinFileSpec& spec : SkinFiles()) {
        QImage image(programDir.filePath(QString::fromUtf8(spec.path)));
        // An unreadable file becomes a 1 x 1 image, so its cell and captions are still laid out.
        if (image.isNull())
            image = QImage(1, 1, QImage::Format_RGB32);
        QSize shown = image.size();
        if (shown.width() > cell - 10)
            shown = shown.scaled(cell - 10, 400, Qt::KeepAspectRatio);
        // Small strips are doubled: at most 145 wide and under 60 tall.
        if (spec.kind == SkinKind::Strip && shown.width() * 2 <= cell - 10 && shown.height() < 60)
            shown *= 2;
        // A cell's height is the shown picture plus 34 rows, for the two 14-row captions and the
        // picture's offset of 30.
        const int height = shown.height() + 34;
        // Wraps before drawing a cell that would pass the sheet's right edge, moving down by the
        // tallest cell of the row plus 12. With a width of 1560, cells start at 20, 320, 620, 920
        // and 1220, so five fit per row.
        if (x + cell > width) {
            x = 20;
            y += rowHeight + 12;
            rowHeight = 0;
        }
        // section('/', 1) drops the first folder: "images/Top.bmp" shows as "Top.bmp", and deeper
        // paths keep their subfolders.
        Text(p, QRect(x, y, cell, 14), QString::fromUtf8(spec.path).section('/', 1), QColor(40, 40, 40));
        // The size and frame count come from the table entry, not from the loaded picture.
        Text(p, QRect(x, y + 14, cell, 14),
             QStringLiteral("%1 x %2, %3 frame%4")
                 .arg(spec.frameWidth)
                 .arg(spec.frameHeight)
                 .arg(spec.frames)
                 .arg(spec.frames > 1 ? "s" : ""),
             QColor(120, 120, 120));
        const QRect target(QPoint(x, y + 30), shown);
        // Caption buttons sit on the title band; other strips show their alpha over a checkerboard.
        if (spec.art == SkinArt::CaptionButton || spec.art == SkinArt::CloseButton)
            p.fillRect(target, QColor(52, 62, 74));
        else if (spec.kind == SkinKind::Strip)
            p.drawImage(target, Checkerboard(shown));
        p.save();
        // Smoothing is used only when the picture is scaled down, so doubled strips stay
        // pixel-sharp.
        p.setRenderHint(QPainter::SmoothPixmapTransform, shown.width() < image.width());
        p.drawImage(target, image);
        p.restore();
        x += cell;
        rowHeight = std::max(rowHeight, height);
    }
    // The bottom of the last row, which the icon grid starts below.
    return y + rowHeight;
}

int IconGrid(QPainter& p, int top, int width)
{
    int y = top;
    // Each folder gets a heading and its PNG files in name order. Files whose names start with
    // img_arrow are skipped.
    for (const char* folder : {"menu_ico", "menu_ico/sub"}) {
        Text(p, QRect(20, y, 400, 16), QString::fromUtf8(folder), QColor(40, 40, 40), Qt::AlignLeft | Qt::AlignVCenter,
             DefaultGuiFont());
        y += 20;
        int x = 20;
        const QFileInfoList files =
            QDir(programDir.filePath(QString::fromUtf8(folder))).entryInfoList({"*.png"}, QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            if (file.fileName().startsWith("img_arrow"))
                continue;
            const QImage icon(file.filePath());
            // Tiles are 120 apart and rows 96 apart. After each folder, y moves 104 past the last
            // row.
            if (x + 120 > width) {
                x = 20;
                y += 96;
            }
            // Natural size on the left, twice the size on the right.
            p.fillRect(QRect(x, y, 114, 84), Qt::white);
            p.drawImage(x + 4, y + 4, icon);
            // The icon is shown at natural size at the tile's left and at twice its size from 42
            // pixels in.
            p.drawImage(QRect(x + 42, y + 4, icon.width() * 2, icon.height() * 2), icon);
            Text(p, QRect(x, y + 70, 114, 14), file.fileName(), QColor(90, 90, 90), Qt::AlignCenter);
            x += 120;
        }
        y += 104;
    }
    return y;
}

// Prints the title 18 rows above the origin. It then translates so each drawer works in its own
// window coordinates, and restore undoes the translation for the next one.
void Place(QPainter& p, int x, int y, const char* title, const std::function<void(QPainter&)>& draw)
{
    Text(p, QRect(x, y - 18, 400, 16), QString::fromUtf8(title), QColor(40, 40, 40), Qt::AlignLeft | Qt::AlignVCenter,
         DefaultGuiFont());
    p.save();
    p.translate(x, y);
    draw(p);
    p.restore();
}

}  // namespace

int main(int argc, char** argv)
{
    // Unlike the other tools here, arguments are checked before the application is created.
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin_contact_sheet <program folder> <output.png>\n");
        return 2;
    }
    // The offscreen platform is set only when none is given, so a platform chosen in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    programDir = QDir(QString::fromLocal8Bit(argv[1]));
    // images/Top.bmp, which MainWindow draws first, is taken as the sign of a skin folder.
    if (!programDir.exists(QStringLiteral("images/Top.bmp"))) {
        std::fprintf(stderr, "skin_contact_sheet: no skin in %s\n", argv[1]);
        return 1;
    }
    FormatCatalogue catalogue;
    // The result is not checked. An empty catalogue leaves out the category rows, and the format
    // pane is skipped when there are fewer than two categories.
    LoadVideoFormats(catalogue, programDir.filePath(QStringLiteral("video_formats.xml")).toStdString());

    // The sheet starts 5200 rows tall and is cut down to the content plus 20 rows once the grids
    // report their end.
    const int width = 1560;
    QImage sheet(width, 5200, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // The 860-wide main window at x 20 ends at 880, and the picker starts at 910.
    Place(p, 20, 30, "Main window (860 x 600)", MainWindow);
    Place(p, 910, 30, "Format picker (603 x 483)", [&](QPainter& painter) { Picker(painter, catalogue); });
    Place(p, 910, 560, "Loading window (380 x 59)", Loading);
    Place(p, 20, 670, "Conversion progress (537 x 414)", Progress);
    Place(p, 590, 670, "Settings (563 x 440)", Settings);
    Place(p, 20, 1140, "Edit (750 x 500)", EditDialog);
    Place(p, 800, 1140, "About (450 x 330)", About);
    // The file grid starts at row 1680, below the edit dialog's 500 rows from 1140.
    int y = FileGrid(p, 1680, width);
    y = IconGrid(p, y + 30, width);
    p.end();
    // copy replaces the sheet with the used rows only; painting has ended first, since the painter
    // held the old image.
    sheet = sheet.copy(0, 0, width, y + 20);
    if (!sheet.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "skin_contact_sheet: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
