// Painters of the PNG strips: button frames in their four states, the trackbar thumb, the picker's
// arrow and the fallback menu icons.

#include <QPainter>
#include <QPainterPath>

#include "skin/format_icons.h"
#include "skin/skin_art.h"
#include "skin/skin_draw.h"
#include "skin/skin_glyphs.h"
#include "skin/skin_theme.h"

using namespace theme;

namespace {

// Every art not listed, such as tool, dialog, small and format buttons, gets the Light face.
FaceStyle StyleOf(SkinArt art)
{
    switch (art) {
    case SkinArt::PrimaryButton:
        return FaceStyle::Primary;
    case SkinArt::RoundButton:
        return FaceStyle::Round;
    case SkinArt::CaptionButton:
        return FaceStyle::Caption;
    case SkinArt::CloseButton:
        return FaceStyle::Close;
    case SkinArt::MenuButton:
        return FaceStyle::Menu;
    case SkinArt::PlainGlyph:
        return FaceStyle::Plain;
    default:
        return FaceStyle::Light;
    }
}

// A glyph and a label side by side, centred together in rect.
void GlyphAndLabel(QPainter& p, const QRect& rect, Glyph glyph, int glyphSize, const QString& label, const QFont& font,
                   const QColor& colour, bool glyphFirst)
{
    // The 7-pixel gap appears only when both a glyph and a label exist. For example, glyph 18 plus
    // gap 7 plus 40 text pixels in a 100-wide rect gives a total of 65 and a start 17 columns in.
    const int gap = glyph == Glyph::None || label.isEmpty() ? 0 : 7;
    const int glyphWidth = glyph == Glyph::None ? 0 : glyphSize;
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    const int total = glyphWidth + gap + textWidth;
    int x = rect.left() + (rect.width() - total) / 2;
    // The box is centred vertically; its x is applied later by translation.
    const QRectF glyphBox(0, rect.top() + (rect.height() - glyphSize) / 2.0, glyphSize, glyphSize);
    if (glyphFirst) {
        if (glyphWidth)
            DrawGlyph(p, glyph, glyphBox.translated(x, 0), colour);
        x += glyphWidth + gap;
        // The label box is two columns wider than the measured advance.
        DrawLabel(p, QRect(x, rect.top(), textWidth + 2, rect.height()), label, colour, font,
                  Qt::AlignLeft | Qt::AlignVCenter);
    } else {
        DrawLabel(p, QRect(x, rect.top(), textWidth + 2, rect.height()), label, colour, font,
                  Qt::AlignLeft | Qt::AlignVCenter);
        x += textWidth + gap;
        if (glyphWidth)
            DrawGlyph(p, glyph, glyphBox.translated(x, 0), colour);
    }
}

void Button(QPainter& p, const SkinFileSpec& spec, FaceState state, const QRect& rect)
{
    const QColor content = DrawButtonFace(p, rect, StyleOf(spec.art), state);
    // The content area drops the bottom row and moves vertically by PressOffset for the state, so
    // text and glyphs follow the pressed face.
    const QRect inner = rect.adjusted(0, 0, 0, -1).translated(0, PressOffset(state));
    // A null label becomes an empty string.
    const QString label = QString::fromUtf8(spec.label ? spec.label : "");
    switch (spec.art) {
    case SkinArt::MenuButton: {
        const QFont font = SkinFont(12);
        GlyphAndLabel(p, inner, Glyph::ChevronDown, 9, label, font, content, false);
        break;
    }
    case SkinArt::ToolButton:
        GlyphAndLabel(p, inner, spec.glyph, 18, label, SkinFont(12, true), content, true);
        break;
    case SkinArt::PrimaryButton: {
        // Frames 36 or more rows tall take an 18-pixel glyph and a 15-pixel font; shorter ones
        // take 14 and 12.
        const bool large = spec.frameHeight >= 36;
        GlyphAndLabel(p, inner, spec.glyph, large ? 18 : 14, label, SkinFont(large ? 15 : 12, true), content, false);
        break;
    }
    case SkinArt::DialogButton:
        DrawLabel(p, inner, label, content, SkinFont(12));
        break;
    case SkinArt::SmallButton:
        DrawLabel(p, inner, label, content, SkinFont(11));
        break;
    case SkinArt::FormatButton: {
        // The control writes the caption over the left part; the right 20 columns hold the arrow.
        const QRect arrow(rect.right() - 19, rect.top(), 20, rect.height() - 1);
        // A divider one column wide, starting 4 rows down, separates the arrow; disabled frames
        // draw it in the lighter border colour.
        p.fillRect(QRect(arrow.left(), rect.top() + 4, 1, rect.height() - 9),
                   state == FaceState::Disabled ? kBorderLight : kBorder);
        DrawGlyph(p, Glyph::ChevronDown, QRectF(arrow).adjusted(4, 3, -4, -3).translated(0, PressOffset(state)),
                  content);
        break;
    }
    default: {
        const int side = std::min(inner.width(), inner.height());
        // The glyph size is the inner area's shorter side less a margin that depends on the art. A
        // 30-by-24 frame gives an inner height of 23, so a round button draws a 10-pixel glyph.
        const int glyphSize = spec.art == SkinArt::PlainGlyph                                          ? side
                              : spec.art == SkinArt::RoundButton                                       ? side - 13
                              : spec.art == SkinArt::CaptionButton || spec.art == SkinArt::CloseButton ? side - 8
                                                                                                       : side - 9;
        const QRectF box(inner.left() + (inner.width() - glyphSize) / 2.0,
                         inner.top() + (inner.height() - glyphSize) / 2.0, glyphSize, glyphSize);
        DrawGlyph(p, spec.glyph, box, content);
        break;
    }
    }
}

// Trackbar thumb frames: 0 normal, 1 hover, 2 focus, 3 disabled.
void TrackThumb(QPainter& p, int frame, const QRect& rect)
{
    const QPointF centre = QRectF(rect).center();
    // The radius leaves 1.5 pixels of room, so the focus halo at radius plus 1.5 reaches exactly
    // half the frame width.
    const qreal radius = rect.width() / 2.0 - 1.5;
    p.setRenderHint(QPainter::Antialiasing, true);
    if (frame == 2) {
        p.setPen(Qt::NoPen);
        QColor halo = kAccent;
        halo.setAlpha(70);
        p.setBrush(halo);
        p.drawEllipse(centre, radius + 1.5, radius + 1.5);
    }
    // Hover tints the fill and lightens the ring, and disabled greys both; only disabled frames
    // skip the centre dot.
    const QColor fill = frame == 1 ? kAccentTint : frame == 3 ? QColor(236, 238, 240) : kWhite;
    const QColor ring = frame == 3 ? kBorder : frame == 1 ? kAccentLight : kAccent;
    p.setPen(QPen(ring, 2));
    p.setBrush(fill);
    p.drawEllipse(centre, radius - 0.5, radius - 0.5);
    if (frame != 3) {
        p.setPen(Qt::NoPen);
        p.setBrush(ring);
        p.drawEllipse(centre, 1.5, 1.5);
    }
}

void MenuArrow(QPainter& p, const QRect& rect)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(kTextMuted, 1.8);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath chevron;
    // A right-pointing chevron drawn with round caps and joins.
    chevron.moveTo(rect.left() + 2, rect.top() + 2);
    chevron.lineTo(rect.right() - 1.5, rect.center().y() + 0.5);
    chevron.lineTo(rect.left() + 2, rect.bottom() - 1);
    p.drawPath(chevron);
}

}  // namespace

void PaintStripFrame(QImage& strip, const SkinFileSpec& spec, int frame)
{
    QPainter p(&strip);
    // Frame n starts at column frameWidth times n; the clip keeps each frame's drawing out of its
    // neighbours.
    const QRect rect(spec.frameWidth * frame, 0, spec.frameWidth, spec.frameHeight);
    p.setClipRect(rect);
    switch (spec.art) {
    case SkinArt::TrackThumb:
        TrackThumb(p, frame, rect);
        break;
    case SkinArt::MenuArrow:
        MenuArrow(p, rect);
        break;
    case SkinArt::CategoryIcon:
    case SkinArt::FormatIcon:
        // The fallback icons use the Generic style with no label.
        PaintMenuIcon(p, rect, MenuIconStyle::Generic, QString());
        break;
    default:
        // Frames cycle through the four face states, so frame 5 is drawn as state 1.
        Button(p, spec, static_cast<FaceState>(frame % 4), rect);
        break;
    }
}
