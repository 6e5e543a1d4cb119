#include "controls/picture_file.h"

#include <QFile>
#include <QImageReader>

#include "common/source_file.h"

namespace {

// Reads through the descriptor that was checked, so the name cannot be swapped for a FIFO between
// the check and the read.
template <typename Use>
auto WithReader(const std::string& path, Use use) -> decltype(use(std::declval<QImageReader&>()))
{
    const SourceFile file(path, SourceFile::Kinds::RegularOnly);
    QFile device;
    if (!file.is_open() || !device.open(file.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return {};
    QImageReader reader(&device);
    return use(reader);
}

}  // namespace

QImage ReadPictureFile(const std::string& path, const QByteArray& format)
{
    return WithReader(path, [&format](QImageReader& reader) {
        if (!format.isEmpty()) {
            reader.setFormat(format);
            // The format follows the name; content sniffing would accept a mislabelled file.
            reader.setDecideFormatFromContent(false);
            // Only that format's reader: asking every image plug-in first would load them all.
            reader.setAutoDetectImageFormat(false);
        }
        QImage image;
        return reader.read(&image) ? image : QImage();
    });
}

QSize PictureFileSize(const std::string& path)
{
    // Decoded, not read from the header: a picture too large to decode, or cut short, has a
    // header that tells a size all the same.
    const QImage image = ReadPictureFile(path);
    return image.isNull() ? QSize(0, 0) : image.size();
}
