/*
 * Draws each Glyph as line art in the largest square that fits the box, giving every point as a
 * fraction of that square so one drawing scales to any size. DrawGlyph sets an antialiased round
 * pen whose width grows with the square and an empty brush, then dispatches to inline strokes or a
 * helper. Helpers that take no colour rely on that pen and brush. The others set their own fill or
 * thinner pens and leave them changed until DrawGlyph restores the painter.
 */
#include "skin/skin_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <initializer_list>

namespace {

// Round caps and joins give line ends and corners soft, rounded ends instead of square ones.
QPen Stroke(const QColor& colour, qreal width)
{
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A square of the box's smaller side, centred in it.
QRectF Square(const QRectF& box)
{
    // For a 40x30 box this gives a 30x30 square starting 5 pixels in from the left.
    const qreal side = std::min(box.width(), box.height());
    return QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
}

// Point at fractions (fx, fy) of the square.
QPointF At(const QRectF& s, qreal fx, qreal fy)
{
    // For a square at (10,10) of side 20, fractions (0.5, 0.25) give the point (20, 15).
    return {s.left() + s.width() * fx, s.top() + s.height() * fy};
}

// Path through points given as fractions of the square, closed back to the first when asked.
QPainterPath PathThrough(const QRectF& s, std::initializer_list<QPointF> fractions, bool closed)
{
    // The first point starts the path and each later one adds a straight segment. An empty list
    // gives an empty path, and closing adds the segment back to the first point.
    QPainterPath path;
    bool first = true;
    for (const QPointF& f : fractions) {
        if (first)
            path.moveTo(At(s, f.x(), f.y()));
        else
            path.lineTo(At(s, f.x(), f.y()));
        first = false;
    }
    if (closed)
        path.closeSubpath();
    return path;
}

void Folder(QPainter& p, const QRectF& s, const QColor& c, qreal w, bool open)
{
    // Open, the back stops at the top of the front flap instead of closing.
    const QPainterPath back = PathThrough(
        s, {{0.10, 0.82}, {0.10, 0.22}, {0.40, 0.22}, {0.48, 0.32}, {0.88, 0.32}, {0.88, open ? 0.44 : 0.82}}, !open);
    p.setPen(Stroke(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawPath(back);
    if (open) {
        const QPainterPath front = PathThrough(s, {{0.10, 0.82}, {0.24, 0.46}, {0.96, 0.46}, {0.82, 0.82}}, true);
        QColor fill = c;
        // The open folder's front flap is filled at a quarter of the caller's alpha, so an opaque
        // colour gives 0.25, and it is outlined with the full-strength pen.
        fill.setAlphaF(0.25 * c.alphaF());
        p.setBrush(fill);
        p.drawPath(front);
    }
}

void Speaker(QPainter& p, const QRectF& s, const QColor& c, qreal w)
{
    // The cone is filled with the colour and outlined with a pen at 0.6 of the width so its
    // corners round off. The brush stays set to the colour when this returns.
    const QPainterPath cone =
        PathThrough(s, {{0.08, 0.38}, {0.28, 0.38}, {0.52, 0.16}, {0.52, 0.84}, {0.28, 0.62}, {0.08, 0.62}}, true);
    p.setPen(Stroke(c, w * 0.6));
    p.setBrush(c);
    p.drawPath(cone);
}

void Pencil(QPainter& p, const QRectF& s)
{
    // Drawn with the pen and empty brush DrawGlyph set, so the body is an outline. The extra line
    // marks where the tip section begins.
    const QPainterPath pencil = PathThrough(s, {{0.16, 0.84}, {0.22, 0.62}, {0.66, 0.18}, {0.82, 0.34}, {0.38, 0.78}},
                                            true);
    p.drawPath(pencil);
    p.drawLine(At(s, 0.56, 0.28), At(s, 0.72, 0.44));
}

void Bin(QPainter& p, const QRectF& s, const QColor& c, qreal w)
{
    // The lid line and a three-segment handle come first at full width. The body is left open at
    // the top, and two ribs inside it use a pen at 0.7 of the width.
    p.drawLine(At(s, 0.16, 0.26), At(s, 0.84, 0.26));
    p.drawLine(At(s, 0.40, 0.26), At(s, 0.42, 0.14));
    p.drawLine(At(s, 0.42, 0.14), At(s, 0.58, 0.14));
    p.drawLine(At(s, 0.58, 0.14), At(s, 0.60, 0.26));
    const QPainterPath body = PathThrough(s, {{0.24, 0.32}, {0.30, 0.86}, {0.70, 0.86}, {0.76, 0.32}}, false);
    p.drawPath(body);
    p.setPen(Stroke(c, w * 0.7));
    p.drawLine(At(s, 0.42, 0.42), At(s, 0.43, 0.74));
    p.drawLine(At(s, 0.58, 0.42), At(s, 0.57, 0.74));
}

void Gear(QPainter& p, const QRectF& s, const QColor& c)
{
    const QPointF centre = s.center();
    const qreal outer = s.width() * 0.44;
    const qreal inner = s.width() * 0.31;
    QPainterPath gear;
    const int teeth = 8;
    // 8 teeth times 4 points gives 32 points, each π/16 (11.25°) apart. In every group of four,
    // the first two points sit on the outer radius and the next two on the inner one. The
    // half-step offset centres each tooth on its angle: the first tooth runs from −5.6° to +5.6°.
    for (int i = 0; i < teeth * 4; ++i) {
        const qreal angle = (i - 0.5) * M_PI / (teeth * 2);
        const qreal r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        const QPointF point(centre.x() + r * std::cos(angle), centre.y() + r * std::sin(angle));
        if (i == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    gear.addEllipse(centre, s.width() * 0.13, s.width() * 0.13);
    // The odd-even rule turns the centre circle into a hole through the filled gear.
    gear.setFillRule(Qt::OddEvenFill);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(gear);
}

void Dots(QPainter& p, const QRectF& s, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // Three filled dots, each with a radius of 8.5% of the side, sit at a quarter, half and three
    // quarters across, slightly below the middle.
    const qreal r = s.width() * 0.085;
    for (qreal fx : {0.24, 0.5, 0.76})
        p.drawEllipse(At(s, fx, 0.56), r, r);
}

void House(QPainter& p, const QRectF& s)
{
    // The roof is an open line, the walls are an open path hanging just below it, and the door
    // reaches the floor at 0.86.
    const QPainterPath house = PathThrough(s, {{0.12, 0.50}, {0.50, 0.14}, {0.88, 0.50}}, false);
    p.drawPath(house);
    const QPainterPath body = PathThrough(s, {{0.24, 0.42}, {0.24, 0.86}, {0.76, 0.86}, {0.76, 0.42}}, false);
    p.drawPath(body);
    p.drawRect(QRectF(At(s, 0.43, 0.62), At(s, 0.57, 0.86)));
}

void CameraBody(QPainter& p, const QRectF& s, qreal w)
{
    QPainterPath body;
    // The body's corner radius equals the pen width, so thicker strokes get rounder corners.
    body.addRoundedRect(QRectF(At(s, 0.08, 0.30), At(s, 0.92, 0.82)), w, w);
    p.drawPath(body);
    p.drawLine(At(s, 0.34, 0.30), At(s, 0.40, 0.18));
    p.drawLine(At(s, 0.40, 0.18), At(s, 0.60, 0.18));
    p.drawLine(At(s, 0.60, 0.18), At(s, 0.66, 0.30));
    p.drawEllipse(At(s, 0.5, 0.56), s.width() * 0.15, s.width() * 0.15);
}

void SpeakerWithWaves(QPainter& p, const QRectF& s, const QColor& c, qreal w)
{
    Speaker(p, s, c, w);
    p.setPen(Stroke(c, w * 0.8));
    p.setBrush(Qt::NoBrush);
    const QRectF arc1(At(s, 0.40, 0.30), At(s, 0.80, 0.70));
    const QRectF arc2(At(s, 0.30, 0.12), At(s, 0.98, 0.88));
    // drawArc takes sixteenths of a degree, so each arc starts at −50° and sweeps 100°, centred on
    // the right. The arcs are centred at x 0.6 and 0.64 of the square.
    p.drawArc(arc1, -50 * 16, 100 * 16);
    p.drawArc(arc2, -50 * 16, 100 * 16);
}

void Arrow(QPainter& p, const QRectF& s)
{
    // Unlike the emblem's arrow, this is stroked only: a shaft plus two head lines meeting at x
    // 0.82.
    p.drawLine(At(s, 0.14, 0.5), At(s, 0.80, 0.5));
    p.drawLine(At(s, 0.56, 0.26), At(s, 0.82, 0.5));
    p.drawLine(At(s, 0.82, 0.5), At(s, 0.56, 0.74));
}

}  // namespace

void DrawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& c)
{
    const QRectF s = Square(box);
    // The stroke is 11% of the square but never thinner than 1.4 pixels. A 16-pixel square gives
    // 1.76; a 10-pixel square would give 1.1 and is raised to 1.4.
    const qreal w = std::max<qreal>(1.4, s.width() * 0.11);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Stroke(c, w));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    // None draws nothing, so specs without a glyph can still go through DrawGlyph.
    case Glyph::None:
        break;
    case Glyph::Add:
        p.drawLine(At(s, 0.5, 0.18), At(s, 0.5, 0.82));
        p.drawLine(At(s, 0.18, 0.5), At(s, 0.82, 0.5));
        break;
    case Glyph::Remove:
        p.drawLine(At(s, 0.18, 0.5), At(s, 0.82, 0.5));
        break;
    case Glyph::Edit:
        Pencil(p, s);
        break;
    case Glyph::Clear:
        Bin(p, s, c, w);
        break;
    case Glyph::Settings:
        Gear(p, s, c);
        break;
    case Glyph::Ellipsis:
        Dots(p, s, c);
        break;
    case Glyph::Folder:
        Folder(p, s, c, w, false);
        break;
    case Glyph::FolderOpen:
        Folder(p, s, c, w, true);
        break;
    case Glyph::Home:
        House(p, s);
        break;
    case Glyph::Minimize:
        p.drawLine(At(s, 0.26, 0.66), At(s, 0.74, 0.66));
        break;
    case Glyph::Close:
        p.drawLine(At(s, 0.28, 0.28), At(s, 0.72, 0.72));
        p.drawLine(At(s, 0.72, 0.28), At(s, 0.28, 0.72));
        break;
    case Glyph::Play: {
        const QPainterPath triangle = PathThrough(s, {{0.30, 0.18}, {0.82, 0.50}, {0.30, 0.82}}, true);
        // The thinner outline under the filled triangle rounds its corners without growing it
        // much.
        p.setPen(Stroke(c, w * 0.6));
        p.setBrush(c);
        p.drawPath(triangle);
        break;
    }
    case Glyph::Pause:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        // The bars are filled with no pen, and their corner radius follows the stroke width, so
        // they round like the line glyphs at the same size.
        p.drawRoundedRect(QRectF(At(s, 0.24, 0.18), At(s, 0.42, 0.82)), w * 0.4, w * 0.4);
        p.drawRoundedRect(QRectF(At(s, 0.58, 0.18), At(s, 0.76, 0.82)), w * 0.4, w * 0.4);
        break;
    case Glyph::Stop:
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(At(s, 0.22, 0.22), At(s, 0.78, 0.78)), w * 0.5, w * 0.5);
        break;
    case Glyph::Camera:
        CameraBody(p, s, w);
        break;
    case Glyph::Volume:
        SpeakerWithWaves(p, s, c, w);
        break;
    case Glyph::Mute:
        Speaker(p, s, c, w);
        // Speaker leaves the brush set, but only lines follow, so the cross is unaffected.
        p.setPen(Stroke(c, w * 0.8));
        p.drawLine(At(s, 0.66, 0.36), At(s, 0.94, 0.64));
        p.drawLine(At(s, 0.94, 0.36), At(s, 0.66, 0.64));
        break;
    case Glyph::ChevronUp:
        p.drawLine(At(s, 0.26, 0.64), At(s, 0.50, 0.38));
        p.drawLine(At(s, 0.50, 0.38), At(s, 0.74, 0.64));
        break;
    case Glyph::ChevronDown:
        p.drawLine(At(s, 0.26, 0.38), At(s, 0.50, 0.64));
        p.drawLine(At(s, 0.50, 0.64), At(s, 0.74, 0.38));
        break;
    case Glyph::Convert:
        Arrow(p, s);
        break;
    }
    p.restore();
}
