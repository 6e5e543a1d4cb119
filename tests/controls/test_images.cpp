/*
 * Builds the solid-colour pictures the control tests load, writes them to disk, and reads pixels
 * back as #rrggbb names so failures print readably. Band and strip images are painted band by band
 * or frame by frame, the save helpers throw on a failed write so a test stops in its setup, and
 * GrabWidget renders a shown widget into an image for pixel checks.
 */
#include "tests/controls/test_images.h"

#include <QPainter>
#include <QWidget>
#include <stdexcept>

QImage MakeStripImage(const QList<QColor>& colours, QSize frameSize)
{
    QImage image(frameSize.width() * colours.size(), frameSize.height(), QImage::Format_ARGB32);
    QPainter painter(&image);
    // Source mode writes each colour with its alpha as given instead of blending it onto the new
    // image's uninitialised pixels.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (qsizetype i = 0; i < colours.size(); ++i)
        painter.fillRect(QRect(QPoint(frameSize.width() * static_cast<int>(i), 0), frameSize), colours[i]);
    return image;
}

namespace {

// Bands side by side (columns) or stacked (rows), each across the whole other side.
QImage MakeBands(const QList<std::pair<int, QColor>>& bands, int across, bool rows)
{
    int length = 0;
    for (const auto& band : bands)
        length += band.first;
    // The band sizes add up to the long side; e.g. {{3, red}, {2, blue}} with across 4 makes a 5 x
    // 4 column image, red at x 0..2 and blue at 3..4.
    QImage image(rows ? across : length, rows ? length : across, QImage::Format_RGB32);
    QPainter painter(&image);
    int at = 0;
    for (const auto& [size, colour] : bands) {
        painter.fillRect(rows ? QRect(0, at, across, size) : QRect(at, 0, size, across), colour);
        at += size;
    }
    return image;
}

}  // namespace

QImage MakeColumnBands(const QList<std::pair<int, QColor>>& bands, int height)
{
    return MakeBands(bands, height, false);
}

QImage MakeRowBands(const QList<std::pair<int, QColor>>& bands, int width)
{
    return MakeBands(bands, width, true);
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
    // A point off the image names itself "outside" instead of being read, so a wrong coordinate
    // fails as a visible mismatch.
    if (!image.valid(x, y))
        return QStringLiteral("outside");
    return QColor(image.pixel(x, y)).name();
}

std::string Pixel(const QImage& image, int x, int y)
{
    return PixelName(image, x, y).toStdString();
}

std::string Name(const QColor& colour)
{
    return colour.name().toStdString();
}

QImage GrabWidget(QWidget* widget)
{
    return widget->grab().toImage();
}

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
