// Painters of the opaque bitmaps: window backgrounds, the list header, slider channels and thumbs,
// trim markers, tab pieces and the picker's row backgrounds.

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "skin/skin_art.h"
#include "skin/skin_draw.h"
#include "skin/skin_glyphs.h"
#include "skin/skin_theme.h"

using namespace theme;

namespace {

// The gradient runs in absolute y coordinates, so it matches only a fill that spans rows top to
// bottom.
QLinearGradient Vertical(int top, int bottom, const QColor& a, const QColor& b)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, a);
    gradient.setColorAt(1, b);
    return gradient;
}

// Dark one-pixel lines go on the left and right columns, with top and bottom rows on request.
// MainTop asks for the top and MainBottom for the bottom, so the three main slices stacked
// together are framed all round.
void SideBorders(QPainter& p, const QRect& r, bool top, bool bottom)
{
    p.fillRect(QRect(r.left(), r.top(), 1, r.height()), kSlateDark);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), kSlateDark);
    if (top)
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), kSlateDark);
    if (bottom)
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), kSlateDark);
}

// A dialog: title band over the given rows, body below, border around.
void Dialog(QPainter& p, const QRect& r, int bandHeight, const QString& title)
{
    p.fillRect(r, kBody);
    DrawTitleBand(p, QRect(r.left(), r.top(), r.width(), bandHeight), title);
    DrawWindowBorder(p, r);
}

// An etched line of two rows: a border-coloured row over a lighter one, covering columns left up
// to right exclusive.
void Separator(QPainter& p, int left, int right, int y)
{
    p.fillRect(QRect(left, y, right - left, 1), kBorderLight);
    p.fillRect(QRect(left, y + 1, right - left, 1), QColor(242, 243, 245));
}

// Labels default to right-aligned, vertically centred text in the 11-pixel skin font.
void Label(QPainter& p, const QRect& r, const char* text, int alignment = Qt::AlignRight | Qt::AlignVCenter)
{
    DrawLabel(p, r, QString::fromUtf8(text), kText, SkinFont(11), alignment);
}

void MainTop(QPainter& p, const QRect& r)
{
    // The title band takes rows 0-33. A panel gradient fills the rest, with a faint two-row shadow
    // under the band and a light line on the last row.
    DrawTitleBand(p, QRect(0, 0, r.width(), 34), QStringLiteral("Quorvan Video Converter Standard"));
    p.fillRect(QRect(0, 34, r.width(), r.height() - 34), Vertical(34, r.height(), kPanel, QColor(233, 235, 238)));
    p.fillRect(QRect(0, 34, r.width(), 2), QColor(0, 0, 0, 22));
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorderLight);
    SideBorders(p, r, true, false);
}

void MainMiddle(QPainter& p, const QRect& r)
{
    p.fillRect(r, kBody);
    // The list (32, 149)-(529, 474) and the player panel (548, 140)-(837, 483), in window rows from 130.
    DrawCard(p, QRect(22, 9, 518, 345), kPanel);
    // In slice coordinates, window row 149 minus the slice start of 130 gives the list well's row
    // 19.
    DrawWellFrame(p, QRect(32, 19, 497, 325));
    DrawWellFrame(p, QRect(548, 10, 289, 343));
    SideBorders(p, r, false, false);
}

void MainBottom(QPainter& p, const QRect& r)
{
    p.fillRect(r, kBody);
    // Format and output rows (window rows 501-594), and the Convert button at the right.
    DrawCard(p, QRect(22, 6, 560, 92), kBody);
    SideBorders(p, r, false, true);
}

void HeaderBackground(QPainter& p, const QRect& r)
{
    // The header fades from white to light grey and has a one-row border at the bottom.
    p.fillRect(r, Vertical(0, r.height(), kWhite, QColor(234, 237, 241)));
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorder);
    // Columns 0 and 1 are the separator the header draws between items.
    p.fillRect(QRect(0, 3, 1, r.height() - 6), kBorderLight);
    p.fillRect(QRect(1, 3, 1, r.height() - 6), kWhite);
}

void Progress(QPainter& p, const QRect& r)
{
    // A 40-row title band sits over a list well, a Status group box and an etched separator 352
    // rows down.
    Dialog(p, r, 40, QStringLiteral("Conversion Progress"));
    DrawWellFrame(p, QRect(21, 47, r.width() - 42, 176));
    DrawGroupBox(p, QRect(21, 233, r.width() - 42, 76), QStringLiteral("Status"));
    Separator(p, 21, r.width() - 21, 352);
}

void Settings(QPainter& p, const QRect& r)
{
    Dialog(p, r, 40, QStringLiteral("Advanced Profile Settings"));
    // The format button sits right of its label; each combo box right of its label.
    Label(p, QRect(20, 58, 96, 24), "Format:");
    DrawGroupBox(p, QRect(12, 96, 539, 44), QStringLiteral("Quality"));
    DrawGroupBox(p, QRect(12, 154, 256, 168), QStringLiteral("Video"));
    DrawGroupBox(p, QRect(274, 154, 277, 168), QStringLiteral("Audio"));
    DrawGroupBox(p, QRect(12, 330, 539, 46), QStringLiteral("Language"));
    const char* video[] = {"Codec:", "Size(pix):", "Bitrate(kbps):", "Frame rate(fps):"};
    const char* audio[] = {"Codec:", "Channel:", "Bitrate(kpbs):", "Sample rate(hz):"};
    // Rows start at 170 and are 36 pixels apart (170, 206, 242, 278), so the last 21-row label
    // ends at 299, inside the group boxes that end at row 322.
    for (int i = 0; i < 4; ++i) {
        Label(p, QRect(18, 170 + 36 * i, 100, 21), video[i]);
        Label(p, QRect(278, 170 + 36 * i, 95, 21), audio[i]);
    }
    Label(p, QRect(18, 341, 100, 21), "Subtitle:");
    Label(p, QRect(278, 341, 95, 21), "Audio:");
    Separator(p, 12, r.width() - 12, 390);
}

void About(QPainter& p, const QRect& r)
{
    Dialog(p, r, 25, QStringLiteral("About"));
    // The hero band under the 25-row title fades from panel to body colour, with a 56-pixel emblem
    // centred at row 45.
    const QRect hero(1, 25, r.width() - 2, 96);
    p.fillRect(hero, Vertical(hero.top(), hero.bottom(), kPanel, kBody));
    DrawEmblem(p, QRectF(r.width() / 2.0 - 28, 45, 56, 56));
    Separator(p, 20, r.width() - 20, r.height() - 58);
}

void Loading(QPainter& p, const QRect& r)
{
    p.fillRect(r, Vertical(0, r.height(), kSlateLight, kSlate));
    // The bottom three rows form a bar whose left two fifths are accent and the rest dark: a
    // 300-pixel width gives 120 accent columns.
    p.fillRect(QRect(0, r.height() - 3, r.width() * 2 / 5, 3), kAccentLight);
    p.fillRect(QRect(r.width() * 2 / 5, r.height() - 3, r.width(), 3), kSlateDark);
    DrawWindowBorder(p, r);
}

constexpr int kVideoRows = 253;  // the player's video area: all but the bottom 90 rows

void Player(QPainter& p, const QRect& r)
{
    p.fillRect(QRect(0, 0, r.width(), kVideoRows), kVideo);
    // A 44-pixel circle is centred in the video area. The play glyph's box is inset 12 on the left
    // and 10 on the right, leaving it 22 by 20 and one pixel right of centre.
    const QRectF mark(r.width() / 2.0 - 22, kVideoRows / 2.0 - 22, 44, 44);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(70, 78, 90), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(mark);
    DrawGlyph(p, Glyph::Play, mark.adjusted(12, 12, -10, -12), QColor(70, 78, 90));
    // Antialiasing is off again so the panel fill below the video area has hard edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(0, kVideoRows, r.width(), r.height() - kVideoRows), kPanel);
}

void TimeBand(QPainter& p, const QRect& r)
{
    p.fillRect(r, Vertical(0, r.height(), kWhite, kPanel));
    p.fillRect(QRect(0, 0, r.width(), 1), kBorderLight);
}

// The player's position slider: the track across the channel at the thumb's centre row.
void PlayerChannel(QPainter& p, const QRect& r, bool active)
{
    p.fillRect(r, kPanel);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The track is 3 rows tall, inset 3.5 columns at each end; the half-pixel offsets centre the
    // 1-pixel pen on pixel rows.
    const QRectF track(3.5, 6.5, r.width() - 7, 3);
    p.setPen(QPen(active ? kAccentDark : kBorder, 1));
    p.setBrush(active ? kAccent : QColor(214, 218, 224));
    p.drawRoundedRect(track, 1.5, 1.5);
}

// The player's thumb: drawn over the panel colour, then keyed outside its circle on the colour of
// its top-left pixel.
void PlayerThumb(QImage& image, bool dragged)
{
    QPainter p(&image);
    // The panel colour fills the image first, so antialiased edge pixels blend toward it before
    // keying.
    p.fillRect(image.rect(), kPanel);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF circle = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(dragged ? kAccentDark : kAccent, 1.6));
    p.setBrush(dragged ? kAccent : kWhite);
    p.drawEllipse(circle.adjusted(0.8, 0.8, -0.8, -0.8));
    p.setPen(Qt::NoPen);
    p.setBrush(dragged ? kWhite : kAccent);
    p.drawEllipse(circle.center(), 1.6, 1.6);
    // The painter ends before KeyOutside rewrites pixels, so all painting has landed in the image;
    // the key shape is the same ellipse that was drawn.
    p.end();
    QPainterPath shape;
    shape.addEllipse(circle.adjusted(0.8, 0.8, -0.8, -0.8));
    KeyOutside(image, shape, kMagentaKey);
}

void EditTop(QPainter& p, const QRect& r)
{
    Dialog(p, r, 25, QStringLiteral("Customize"));
    // The bottom row between the side columns is repainted in the body colour, leaving the seam
    // with EditBottom open.
    p.fillRect(QRect(1, r.height() - 1, r.width() - 2, 1), kBody);
    const QRect views[] = {QRect(29, 60, 339, 219), QRect(383, 60, 339, 219)};
    const char* titles[] = {"Source", "Output"};
    for (int i = 0; i < 2; ++i) {
        p.fillRect(views[i], QColor(56, 56, 56));
        DrawWellFrame(p, views[i]);
        DrawLabel(p, QRect(views[i].left(), 38, views[i].width(), 18), QString::fromUtf8(titles[i]), kTextMuted,
                  SkinFont(11, true), Qt::AlignLeft | Qt::AlignVCenter);
    }
}

void EditBottom(QPainter& p, const QRect& r)
{
    p.fillRect(r, kBody);
    // The pages lie at (13, 351)-(737, 447) in the window, rows 25-121 here, under the tabs.
    p.fillRect(QRect(13, 25, 724, 96), kPage);
    p.setPen(QPen(kBorderLight, 1));
    p.setBrush(Qt::NoBrush);
    // A 1-pixel drawRect on this rectangle outlines the page fill just outside it.
    p.drawRect(QRect(12, 24, 725, 97));
    Separator(p, 13, r.width() - 13, 128);
    SideBorders(p, r, false, true);
}

// Tab halves: left the selected tab, right the others; the three edge columns keyed on magenta.
void TabButton(QImage& image)
{
    // The image holds two tabs side by side; each has border columns at both edges and a fill
    // starting at row 1.
    const int half = image.width() / 2;
    QPainter p(&image);
    p.fillRect(image.rect(), kBody);
    for (int i = 0; i < 2; ++i) {
        const bool selected = i == 0;
        const QRect tab(half * i, 0, half, image.height());
        p.fillRect(tab.adjusted(1, 1, -1, 0), selected ? kPage : QColor(214, 218, 223));
        p.fillRect(QRect(tab.left(), 1, 1, tab.height() - 1), kBorderLight);
        p.fillRect(QRect(tab.right(), 1, 1, tab.height() - 1), kBorderLight);
        // The selected tab gets a two-row accent top. Others get a border-coloured top and a
        // bottom line, which sets them apart from the page.
        p.fillRect(QRect(tab.left() + 1, 0, tab.width() - 2, 1), selected ? kAccent : kBorderLight);
        if (selected)
            p.fillRect(QRect(tab.left() + 1, 1, tab.width() - 2, 1), kAccent);
        else
            p.fillRect(QRect(tab.left(), tab.bottom(), tab.width(), 1), kBorderLight);
        // Rounded top corners.
        for (const QPoint& corner : {QPoint(tab.left(), 0), QPoint(tab.left() + 1, 0), QPoint(tab.left(), 1)})
            image.setPixelColor(corner, kMagentaKey);
        for (const QPoint& corner : {QPoint(tab.right(), 0), QPoint(tab.right() - 1, 0), QPoint(tab.right(), 1)})
            image.setPixelColor(corner, kMagentaKey);
    }
}

void TabBackground(QPainter& p, const QRect& r)
{
    p.fillRect(r, kBody);
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), kBorderLight);
}

// A trackbar channel: rounded ends keyed on the slice key so the dialog shows around them.
void TrackChannel(QImage& image, bool active)
{
    QPainter p(&image);
    p.fillRect(image.rect(), kBody);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF track = QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A radius of half the height makes the ends fully round; the same rounded rectangle then
    // serves as the key shape.
    const qreal radius = track.height() / 2;
    p.setPen(QPen(active ? kAccentDark : kBorder, 1));
    p.setBrush(active ? kAccent : QColor(214, 218, 224));
    p.drawRoundedRect(track, radius, radius);
    p.end();
    QPainterPath shape;
    shape.addRoundedRect(track, radius, radius);
    KeyOutside(image, shape, kSliceKey);
}

// Trim markers stand on the slider's bottom edge; their inner edge marks the value.
void TrimMarker(QPainter& p, const QRect& r, bool start)
{
    p.fillRect(r, kBody);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath flag;
    const qreal w = r.width();
    const qreal h = r.height();
    // Each flag is a 2.5-column post along its inner edge that widens over the bottom 5 rows into
    // a foot reaching the far column. The start marker's post is on the right and the end marker's
    // on the left.
    if (start) {
        flag.moveTo(w, 0);
        flag.lineTo(w, h);
        flag.lineTo(0, h);
        flag.lineTo(w - 2.5, h - 5);
        flag.lineTo(w - 2.5, 0);
    } else {
        flag.moveTo(0, 0);
        flag.lineTo(0, h);
        flag.lineTo(w, h);
        flag.lineTo(2.5, h - 5);
        flag.lineTo(2.5, 0);
    }
    flag.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kAccentDark);
    p.drawPath(flag);
}

void MenuRow(QPainter& p, const QRect& r)
{
    p.fillRect(r, kWhite);
    // A 30-column tinted gutter at the left and a one-row divider at the bottom.
    p.fillRect(QRect(0, 0, 30, r.height()), QColor(243, 245, 248));
    p.fillRect(QRect(0, r.height() - 1, r.width(), 1), QColor(227, 230, 234));
}

// Stretched vertically over every format row: vertical features only.
void MenuPane(QPainter& p, const QRect& r)
{
    p.fillRect(r, kWhite);
    // Only a 50-column gutter and a one-column divider are drawn, since vertical stretching would
    // smear any horizontal detail.
    p.fillRect(QRect(0, 0, 50, r.height()), QColor(243, 245, 248));
    p.fillRect(QRect(50, 0, 1, r.height()), QColor(227, 230, 234));
}

}  // namespace

void PaintBitmap(QImage& image, const SkinFileSpec& spec)
{
    // These arts paint through their own QPainter and then key pixels, so they return before the
    // shared painter below is opened; a QImage takes only one active painter at a time.
    switch (spec.art) {
    case SkinArt::PlayerThumb:
    case SkinArt::PlayerThumbDragged:
        PlayerThumb(image, spec.art == SkinArt::PlayerThumbDragged);
        return;
    case SkinArt::TabButton:
        TabButton(image);
        return;
    case SkinArt::TrackChannel:
    case SkinArt::TrackChannelActive:
        TrackChannel(image, spec.art == SkinArt::TrackChannelActive);
        return;
    default:
        break;
    }
    QPainter p(&image);
    const QRect r = image.rect();
    switch (spec.art) {
    case SkinArt::MainTop:
        MainTop(p, r);
        break;
    case SkinArt::MainMiddle:
        MainMiddle(p, r);
        break;
    case SkinArt::MainBottom:
        MainBottom(p, r);
        break;
    case SkinArt::HeaderBackground:
        HeaderBackground(p, r);
        break;
    case SkinArt::ProgressBackground:
        Progress(p, r);
        break;
    case SkinArt::SettingsBackground:
        Settings(p, r);
        break;
    case SkinArt::AboutBackground:
        About(p, r);
        break;
    case SkinArt::LoadingBackground:
        Loading(p, r);
        break;
    case SkinArt::PlayerBackground:
        Player(p, r);
        break;
    case SkinArt::PlayerTimeBand:
        TimeBand(p, r);
        break;
    case SkinArt::PlayerChannel:
        PlayerChannel(p, r, false);
        break;
    case SkinArt::PlayerChannelActive:
        PlayerChannel(p, r, true);
        break;
    case SkinArt::EditTop:
        EditTop(p, r);
        break;
    case SkinArt::EditBottom:
        EditBottom(p, r);
        break;
    case SkinArt::TabBackground:
        TabBackground(p, r);
        break;
    case SkinArt::TrimStartMarker:
        TrimMarker(p, r, true);
        break;
    case SkinArt::TrimEndMarker:
        TrimMarker(p, r, false);
        break;
    case SkinArt::MenuRow:
        MenuRow(p, r);
        break;
    case SkinArt::MenuPane:
        MenuPane(p, r);
        break;
    default:
        // Any art not listed here gets a plain body-coloured bitmap.
        p.fillRect(r, kBody);
        break;
    }
}
