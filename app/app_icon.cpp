/*
 * Paints the application icon with QPainter at seven sizes from 16 to 256 pixels instead of
 * scaling one picture. Each size is drawn from fractions of its edge, so the tile, the sprocket
 * marks and the play triangle keep their proportions. PaintApplicationIconPictures only touches
 * QImage; ApplicationIcon turns the images into the pixmaps of one QIcon.
 */
#include "app/app_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QImage PaintIcon(int size)
{
    // The pixel format a transparent pixmap paints in, so that the pixmap takes it unconverted.
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every coordinate is a fraction of the edge: at 32 pixels the tile is inset by 1.28 and spans
    // 29.44.
    const qreal s = size;
    // A rounded tile with a film strip edge and a play mark.
    QLinearGradient tile(0, 0, 0, s);
    tile.setColorAt(0, QColor(38, 150, 214));
    tile.setColorAt(1, QColor(18, 96, 160));
    painter.setPen(Qt::NoPen);
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.2, s * 0.2);
    painter.setBrush(QColor(255, 255, 255, 70));
    // There are four holes per edge at steps of 18 percent. At 100 pixels their tops are at 18,
    // 36, 54 and 72, and the last ends at 82, inside the tile's edge at 96.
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
    painter.end();
    return picture;
}

}  // namespace

std::vector<QImage> PaintApplicationIconPictures()
{
    std::vector<QImage> pictures;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        pictures.push_back(PaintIcon(size));
    return pictures;
}

QIcon ApplicationIcon(const std::vector<QImage>& pictures)
{
    QIcon icon;
    for (const QImage& picture : pictures)
        icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}
