#include "frame/window_region.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

QRegion RoundedWindowRegion(const QSize& client, int ellipse)
{
    if (client.isEmpty())
        return QRegion();
    // Rendered without antialiasing into a bitmap, so that the outline is the same pixel set the
    // window system clips to.
    QBitmap bits(client);
    bits.clear();
    QPainter painter(&bits);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    const qreal radius = ellipse / 2.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, client.width() + 1, client.height() + 1), radius, radius);
    painter.drawPath(path);
    painter.end();
    return QRegion(bits);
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
