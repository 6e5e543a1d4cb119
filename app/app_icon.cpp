#include "app/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap PaintIcon(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // A rounded tile with a film strip edge and a play mark.
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(38, 150, 214));
    tile.setColorAt(1, QColor(18, 96, 160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    painter.setBrush(QColor(255, 255, 255, 70));
    for (int i = 0; i < 4; ++i) {
        const qreal y = s * (0.18 + i * 0.18);
        painter.drawRoundedRect(QRectF(s * 0.12, y, s * 0.09, s * 0.1), s * 0.02, s * 0.02);
        painter.drawRoundedRect(QRectF(s * 0.79, y, s * 0.09, s * 0.1), s * 0.02, s * 0.02);
    }
    QPainterPath play;
    play.moveTo(s * 0.38, s * 0.28);
    play.lineTo(s * 0.72, s * 0.5);
    play.lineTo(s * 0.38, s * 0.72);
    play.closeSubpath();
    painter.setBrush(Qt::white);
    painter.drawPath(play);
    return pixmap;
}

}  // namespace

QIcon ApplicationIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(PaintIcon(size));
    return icon;
}
