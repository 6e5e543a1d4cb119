#include "test_images.h"

#include <QPainter>
#include <QWidget>
#include <stdexcept>

QImage MakeStripImage(const QList<QColor>& colours, QSize frameSize)
{
    QImage image(frameSize.width() * colours.size(), frameSize.height(), QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype i = 0; i < colours.size(); ++i)
        painter.fillRect(QRect(QPoint(frameSize.width() * static_cast<int>(i), 0), frameSize), colours[i]);
    return image;
}

QImage MakeColumnBands(const QList<std::pair<int, QColor>>& bands, int height)
{
    int width = 0;
    for (const auto& band : bands)
        width += band.first;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    int x = 0;
    for (const auto& [bandWidth, colour] : bands) {
        painter.fillRect(x, 0, bandWidth, height, colour);
        x += bandWidth;
    }
    return image;
}

QImage MakeRowBands(const QList<std::pair<int, QColor>>& bands, int width)
{
    int height = 0;
    for (const auto& band : bands)
        height += band.first;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    int y = 0;
    for (const auto& [bandHeight, colour] : bands) {
        painter.fillRect(0, y, width, bandHeight, colour);
        y += bandHeight;
    }
    return image;
}

QString SaveBmp(const QImage& image, const QString& path)
{
    if (!image.convertToFormat(QImage::Format_RGB32).save(path, "BMP"))
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QString SavePng(const QImage& image, const QString& path)
{
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG"))
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QImage MakeCanvas(QSize size, QColor fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(fill);
    return image;
}

QString PixelName(const QImage& image, int x, int y)
{
    if (!image.valid(x, y))
        return QStringLiteral("outside");
    return QColor(image.pixel(x, y)).name();
}

QImage GrabWidget(QWidget* widget)
{
    return widget->grab().toImage();
}
