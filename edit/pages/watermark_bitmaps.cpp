/*
 * Writes and removes the watermark picture files in the program folder's temp folder. New paths
 * are named after fresh upper-case GUIDs. A source picture is scaled through premultiplied ARGB,
 * turned back to straight ARGB, then split into a 24-bit colour BMP and, when it has alpha, a grey
 * BMP of that alpha. Removing a stored path first requires it to lie under the temp prefix.
 */
#include "edit/pages/watermark_bitmaps.h"

#include <QFile>
#include <QImage>
#include <QUuid>
#include <algorithm>

#include "common/app_path.h"

namespace {

QString Path(const std::string& path)
{
    return QString::fromStdString(path);
}

// The colour channels of a straight ARGB image without its alpha.
QImage StraightColours(const QImage& argb)
{
    // Expects 32-bit ARGB input, since each scan line is read as QRgb; bytes go out as red, green,
    // blue.
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x) {
            row[3 * x] = static_cast<uchar>(qRed(in[x]));
            row[3 * x + 1] = static_cast<uchar>(qGreen(in[x]));
            row[3 * x + 2] = static_cast<uchar>(qBlue(in[x]));
        }
    }
    return out;
}

// The alpha as grey: a pixel of alpha a becomes (a, a, a).
QImage AlphaMask(const QImage& argb)
{
    QImage out(argb.size(), QImage::Format_RGB888);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        uchar* row = out.scanLine(y);
        for (int x = 0; x < argb.width(); ++x)
            std::fill_n(row + 3 * x, 3, static_cast<uchar>(qAlpha(in[x])));
    }
    return out;
}

}  // namespace

std::string NewGuidString()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

std::string NewTempImagePath(const char* extension)
{
    std::string folder;
    // Without a program folder there is no temp folder, so the path is empty.
    if (!GetAppPath(folder))
        return {};
    return folder + "/temp/" + NewGuidString() + extension;
}

bool SaveImageAsBmpWithMask(const std::string& maskPath, const std::string& sourcePath, const std::string& bmpPath,
                            int width, int height, bool* bmpWritten)
{
    // Reset first so that every early return reports no BMP written.
    if (bmpWritten)
        *bmpWritten = false;
    if (width <= 0 || height <= 0 || bmpPath.empty())
        return false;
    const QImage source = ReadPictureFile(sourcePath);
    if (source.isNull())
        return false;
    const bool hasAlpha = source.hasAlphaChannel();
    // Each side is capped on its own, so a capped picture can change its aspect ratio.
    const QSize size(std::min(width, kMaxPictureSide), std::min(height, kMaxPictureSide));
    // Scaled with alpha weighting, then back to straight colours.
    QImage scaled = source.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (scaled.isNull())
        return false;
    if (!StraightColours(scaled).save(Path(bmpPath), "BMP"))
        return false;
    if (bmpWritten)
        *bmpWritten = true;
    // Without alpha or a mask path the result is false even though the BMP exists; bmpWritten
    // tells these apart.
    if (!hasAlpha || maskPath.empty())
        return false;
    // The mask comes from the same scaled image, so its pixels line up with the BMP's.
    return AlphaMask(scaled).save(Path(maskPath), "BMP");
}

void RemoveWatermarkFile(const std::string& path)
{
    if (!path.empty())
        QFile::remove(Path(path));
}

void RemoveStoredWatermarkFile(const std::string& path)
{
    std::string folder;
    if (path.empty() || !GetAppPath(folder))
        return;
    const std::string temp = folder + "/temp/";
    // The path must be longer than the prefix and start with it, and no "/.." may appear from the
    // prefix's closing slash on; "<folder>/temp/../x" is refused.
    if (path.size() > temp.size() && path.compare(0, temp.size(), temp) == 0 &&
        path.find("/..", temp.size() - 1) == std::string::npos)
        RemoveWatermarkFile(path);
}
