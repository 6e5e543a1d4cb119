/*
 * Paints the skin's shared pieces with QPainter: button faces for each style and state, one-line
 * labels, the title band, window and well frames, group boxes, cards and the emblem, and it keys
 * out the area around a shape in a finished image. Each function that takes a painter saves it on
 * entry and restores it on return, so callers can chain these calls on one painter without pen,
 * brush or hints carrying over. DrawButtonFace paints only the face and hands back the colour the
 * caller should use for the label or glyph it then draws on top. Small helpers align strokes to
 * pixel centres and build top-to-bottom gradients.
 */
#include "skin/skin_draw.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "skin/skin_glyphs.h"
#include "skin/skin_theme.h"

using namespace theme;

namespace {

// Insets by half a pixel on every side so a 1-pixel pen centred on the edge fills whole pixels.
// For example, QRect(0,0,10,10) becomes 0.5 to 9.5 on each axis, and its stroke covers exactly
// columns and rows 0 through 9.
QRectF Crisp(const QRect& rect)
{
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

QLinearGradient Vertical(const QRect& rect, const QColor& top, const QColor& bottom)
{
    // The gradient runs from the top-left to the bottom-left corner, so the colour changes only
    // with y: stop 0 is the top row and stop 1 is the bottom row.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

void RoundedFace(QPainter& p, const QRect& rect, qreal radius, const QBrush& fill, const QColor& border)
{
    // An invalid colour, such as the default QColor() that the caption, close and menu cases can
    // pass, means no outline at all, only the fill.
    p.setPen(border.isValid() ? QPen(border, 1) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawRoundedRect(Crisp(rect), radius, radius);
}

// Light faces leave their last row for a soft shadow.
QRect FaceRect(const QRect& rect)
{
    return rect.adjusted(0, 0, 0, -1);
}

void Shadow(QPainter& p, const QRect& rect, qreal radius)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kShadow);
    // Fills the face's rounded shape in kShadow with its top lowered by 1.5 pixels and its sides
    // inset by half a pixel, while its bottom stays on the rect's lower edge. Callers draw it
    // before the face, so the face paints over most of it.
    p.drawRoundedRect(QRectF(rect).adjusted(0.5, 1.5, -0.5, 0), radius, radius);
}

}  // namespace

QFont SkinFont(int pixelSize, bool bold)
{
    // The SansSerif style hint lets font matching fall back to another sans-serif face when the
    // named family is not installed. Full hinting keeps small pixel sizes sharp.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif, QFont::PreferAntialias);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

int PressOffset(FaceState state)
{
    // Only Pressed moves the content, by one pixel. Normal, Hover and Disabled give 0.
    return state == FaceState::Pressed ? 1 : 0;
}

QColor DrawButtonFace(QPainter& p, const QRect& rect, FaceStyle style, FaceState state)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QColor content = kText;
    // Every style draws into the rect minus its bottom row. For example, a 92x36 button gets a
    // 92x35 face.
    const QRect face = FaceRect(rect);
    switch (style) {
    case FaceStyle::Light:
    case FaceStyle::Round: {
        // Half the face height turns Round into a pill: a 38x32 rect gives a 38x31 face and a
        // radius of 15.5, so both ends are semicircles. Light keeps a fixed 4-pixel corner. Only
        // Normal and Hover get the shadow, so pressed and disabled faces lie flat.
        const qreal radius = style == FaceStyle::Round ? face.height() / 2.0 : 4;
        if (state != FaceState::Disabled && state != FaceState::Pressed)
            Shadow(p, face, radius);
        switch (state) {
        case FaceState::Normal:
            RoundedFace(p, face, radius, Vertical(face, kWhite, QColor(236, 238, 241)), kBorder);
            content = QColor(52, 60, 70);
            break;
        case FaceState::Hover:
            RoundedFace(p, face, radius, Vertical(face, kWhite, kAccentTint), kAccentLight);
            content = kAccentDark;
            break;
        case FaceState::Pressed:
            // A pressed Round button turns solid accent with white content, while a pressed Light
            // button stays pale with accent-dark content.
            if (style == FaceStyle::Round) {
                RoundedFace(p, face, radius, Vertical(face, kAccentDark, kAccent), kAccentDark);
                content = kWhite;
            } else {
                RoundedFace(p, face, radius, Vertical(face, QColor(208, 222, 239), kAccentTint), kAccent);
                content = kAccentDark;
            }
            break;
        case FaceState::Disabled:
            RoundedFace(p, face, radius, QColor(238, 239, 241), kBorderLight);
            content = kTextDisabled;
            break;
        }
        break;
    }
    case FaceStyle::Primary:
        // Same shadow rule as the light faces: the shadow is drawn only in Normal and Hover, with
        // the same 4-pixel radius as the face.
        if (state != FaceState::Disabled && state != FaceState::Pressed)
            Shadow(p, face, 4);
        switch (state) {
        case FaceState::Normal:
            RoundedFace(p, face, 4, Vertical(face, kAccentLight, kAccent), kAccentDark);
            break;
        case FaceState::Hover:
            RoundedFace(p, face, 4, Vertical(face, kAccentLight.lighter(112), kAccentLight), kAccent);
            break;
        case FaceState::Pressed:
            RoundedFace(p, face, 4, Vertical(face, kAccentDark, kAccent), kAccentDark.darker(115));
            break;
        case FaceState::Disabled:
            RoundedFace(p, face, 4, QColor(196, 202, 210), QColor(180, 186, 194));
            break;
        }
        // Primary content is white in every state except Disabled, which uses a pale grey against
        // the grey face.
        content = state == FaceState::Disabled ? QColor(240, 242, 245) : kWhite;
        break;
    case FaceStyle::Caption:
    case FaceStyle::Close: {
        // Caption and Close paint nothing in Normal or Disabled, so the title band shows through.
        // Hover and Pressed fill without a border because QColor() is invalid. The only difference
        // between the two styles is the danger colour for Close.
        const bool close = style == FaceStyle::Close;
        if (state == FaceState::Hover)
            RoundedFace(p, face, 3, close ? kDanger : kSlateLight.lighter(115), QColor());
        else if (state == FaceState::Pressed)
            RoundedFace(p, face, 3, close ? kDanger.darker(120) : kSlateDark, QColor());
        content = kOnSlate;
        // Disabled caption content keeps kOnSlate but at alpha 90 of 255.
        if (state == FaceState::Disabled)
            content.setAlpha(90);
        break;
    }
    case FaceStyle::Menu:
        // Menu, like Caption, has no face in Normal or Disabled. Hover gets a white face and
        // Pressed gets a tinted face.
        if (state == FaceState::Hover)
            RoundedFace(p, face, 3, kWhite, kBorderLight);
        else if (state == FaceState::Pressed)
            RoundedFace(p, face, 3, kAccentTint, kAccentLight);
        // Normal uses kText, Disabled uses kTextDisabled, and both Hover and Pressed use
        // kAccentDark.
        content = state == FaceState::Disabled ? kTextDisabled : (state == FaceState::Normal ? kText : kAccentDark);
        break;
    case FaceStyle::Plain:
        // Plain never paints; only the returned colour tells the states apart.
        content = state == FaceState::Disabled  ? kTextDisabled
                  : state == FaceState::Hover   ? kAccent
                  : state == FaceState::Pressed ? kAccentDark
                                                : QColor(70, 78, 88);
        break;
    }
    p.restore();
    return content;
}

void DrawLabel(QPainter& p, const QRect& rect, const QString& text, const QColor& colour, const QFont& font,
               int alignment)
{
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(font);
    p.setPen(colour);
    // TextSingleLine is added to whatever alignment the caller asks for, so line breaks in text
    // are treated as spaces and the label stays on one line.
    p.drawText(rect, alignment | Qt::TextSingleLine, text);
    p.restore();
}

void DrawTitleBand(QPainter& p, const QRect& rect, const QString& title)
{
    p.save();
    p.fillRect(rect, Vertical(rect, kSlateLight, kSlate));
    // Overwrites the band's bottom row with kSlateDark as a separator line under the gradient.
    p.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), kSlateDark);
    // The emblem is 18 pixels square on tall bands and 8 pixels shorter than the band otherwise.
    // For a 30-pixel band it is 18 and sits 6 pixels from the top; for a 24-pixel band it is 16
    // and sits 4 pixels from the top.
    const int emblem = std::min(18, rect.height() - 8);
    const QRectF emblemRect(rect.left() + 10, rect.top() + (rect.height() - emblem) / 2.0, emblem, emblem);
    DrawEmblem(p, emblemRect);
    // The title starts 8 pixels right of the emblem (10 + emblem + 8) and ends 12 pixels before
    // the band's right edge. Bands at least 30 pixels high get 13-pixel text, others 12.
    DrawLabel(p, QRect(rect.left() + 18 + emblem, rect.top(), rect.width() - 30 - emblem, rect.height()), title,
              kOnSlate, SkinFont(rect.height() >= 30 ? 13 : 12, true), Qt::AlignLeft | Qt::AlignVCenter);
    p.restore();
}

void DrawWindowBorder(QPainter& p, const QRect& rect)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kSlateDark, 1));
    p.setBrush(Qt::NoBrush);
    // With antialiasing off and a 1-pixel pen, drawRect covers the rect's width plus one.
    // Shrinking it by one therefore lands the frame on the outermost column and row: for 860x600
    // the lines sit on x 0 and 859 and on y 0 and 599.
    p.drawRect(rect.adjusted(0, 0, -1, -1));
    p.restore();
}

void DrawGroupBox(QPainter& p, const QRect& rect, const QString& title)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kBorderLight, 1));
    // The brush is fully transparent, so only the outline is drawn and the box's contents are left
    // as they are.
    p.setBrush(QColor(0, 0, 0, 0));
    p.drawRoundedRect(Crisp(rect), 5, 5);
    const QFont font = SkinFont(11, true);
    const int textWidth = QFontMetrics(font).horizontalAdvance(title);
    // The gap straddles the top line: it starts 7 pixels above rect.top(), is 14 pixels tall,
    // starts 10 pixels in, and is 10 pixels wider than the title. Filling it with kBody erases the
    // line behind the title, so the cut only looks right on a kBody background.
    const QRect gap(rect.left() + 10, rect.top() - 7, textWidth + 10, 14);
    p.fillRect(gap, kBody);
    // Uses DrawLabel's default centred alignment, which leaves 5 pixels of the gap on each side of
    // the title.
    DrawLabel(p, gap, title, kTextMuted, font);
    p.restore();
}

void DrawWellFrame(QPainter& p, const QRect& inner)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0, 18), 1));
    // Both rings lie outside inner and never touch it. With an aliased 1-pixel pen, the kBorder
    // ring covers the first pixel around inner and the faint black ring (alpha 18) covers the
    // second.
    p.drawRect(inner.adjusted(-2, -2, 1, 1));
    p.setPen(QPen(kBorder, 1));
    p.drawRect(inner.adjusted(-1, -1, 0, 0));
    p.restore();
}

void DrawCard(QPainter& p, const QRect& rect, const QColor& fill)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 16));
    // The shadow is the card rect moved down one pixel and grown by half a pixel on each side,
    // filled with black at alpha 16 before the card. This leaves a faint rim beside and below the
    // card face.
    p.drawRoundedRect(QRectF(rect).translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), 6, 6);
    p.setPen(QPen(kBorderLight, 1));
    p.setBrush(fill);
    p.drawRoundedRect(Crisp(rect), 6, 6);
    p.restore();
}

void DrawEmblem(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QLinearGradient gradient(r.topLeft(), r.bottomRight());
    gradient.setColorAt(0, kAccentLight);
    gradient.setColorAt(1, kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    // The corner radius scales with the tile: 22% of its width, about 4 pixels for an 18-pixel
    // emblem.
    const qreal radius = r.width() * 0.22;
    p.drawRoundedRect(r, radius, radius);
    // A film frame on the left, an arrow out of it to the right.
    const qreal u = r.width() / 16.0;
    p.setBrush(kWhite);
    // Every coordinate below is on a 16-unit grid across the tile. For example, an 18-pixel emblem
    // gives u = 1.125, and the frame spans units 3 to 9 across and 4 to 12 down.
    p.drawRoundedRect(QRectF(r.left() + 3 * u, r.top() + 4 * u, 6 * u, 8 * u), u, u);
    p.setBrush(kAccent);
    // Three small accent marks run down the frame's left edge, at 5u, 7.3u and 9.6u from the top.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(r.left() + 3.8 * u, r.top() + (5 + 2.3 * i) * u, 0.9 * u, 1.1 * u));
    QPainterPath arrow;
    // A closed triangle from x 10u to 14u and y 4.5u to 11.5u with its tip at mid-height, pointing
    // right.
    arrow.moveTo(r.left() + 10 * u, r.top() + 4.5 * u);
    arrow.lineTo(r.left() + 14 * u, r.top() + 8 * u);
    arrow.lineTo(r.left() + 10 * u, r.top() + 11.5 * u);
    arrow.closeSubpath();
    p.setBrush(kWhite);
    p.drawPath(arrow);
    p.restore();
}

void KeyOutside(QImage& image, const QPainterPath& shape, const QColor& key)
{
    // Stroking the shape with a 1-pixel pen and uniting it with the shape grows it by half a pixel
    // on every side. Each pixel is then tested as a 1x1 square, and only pixels that do not
    // overlap the grown shape at all are set to key. Pixels the antialiased edge partly covers
    // keep their colour. The cost is one path intersection test per pixel.
    const QPainterPath grown = QPainterPathStroker(QPen(Qt::black, 1.0)).createStroke(shape).united(shape);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!grown.intersects(QRectF(x, y, 1, 1)))
                image.setPixelColor(x, y, key);
}
