#include "app/list_images.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 15;

QPixmap PaintFilmFrame()
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // A dark strip with sprocket holes along both edges and a blue picture between them.
    painter.fillRect(QRect(1, 1, 14, 13), QColor(52, 60, 72));
    painter.fillRect(QRect(4, 3, 8, 9), QColor(64, 156, 218));
    painter.fillRect(QRect(4, 8, 8, 4), QColor(40, 112, 176));
    for (int y = 2; y < 13; y += 3) {
        painter.fillRect(QRect(2, y, 1, 2), QColor(230, 234, 240));
        painter.fillRect(QRect(13, y, 1, 2), QColor(230, 234, 240));
    }
    return pixmap;
}

}  // namespace

QIcon ListItemImage()
{
    return QIcon(PaintFilmFrame());
}
