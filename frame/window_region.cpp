#include "frame/window_region.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <cmath>

namespace {

// The part of the window's outline inside `area`: the rounded rectangle filled without antialiasing
// into a bitmap, so that it is the same pixel set the window system clips to.
QRegion OutlinePart(const QSize& client, qreal radius, const QRect& area)
{
    QBitmap bits(area.size());
    bits.clear();
    QPainter painter(&bits);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.translate(-area.topLeft());
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, client.width() + 1, client.height() + 1), radius, radius);
    painter.drawPath(path);
    painter.end();
    return QRegion(bits).translated(area.topLeft());
}

}  // namespace

QRegion RoundedWindowRegion(const QSize& client, int ellipse)
{
    if (client.isEmpty())
        return QRegion();
    const qreal radius = ellipse / 2.0;
    const QRect whole(QPoint(0, 0), client);
    // Only the corners differ from the whole rectangle, so only they are drawn: drawing and scanning
    // the whole window cost a start-up several milliseconds. Whole-pixel moves keep the drawn pixels.
    const int corner = static_cast<int>(std::ceil(radius)) + 2;
    if (2 * corner >= client.width() || 2 * corner >= client.height())
        return OutlinePart(client, radius, whole);
    QRegion region(whole);
    const int right = client.width() - corner, bottom = client.height() - corner;
    for (const QPoint& at : {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        const QRect square(at, QSize(corner, corner));
        region -= QRegion(square);
        region += OutlinePart(client, radius, square);
    }
    return region;
}

bool SetRoundedWindowRegion(QWidget* window, int ellipse)
{
    const QRegion region = RoundedWindowRegion(window->size(), ellipse);
    if (region.isEmpty())
        return false;
    window->setMask(region);
    window->update();
    return true;
}
