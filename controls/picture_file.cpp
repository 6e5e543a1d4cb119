#include "picture_file.h"

#include <QFile>
#include <QImageReader>

#include "source_file.h"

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

QImage ReadPictureFile(const std::string& path)
{
    return WithReader(path, [](QImageReader& reader) {
        QImage image;
        return reader.read(&image) ? image : QImage();
    });
}

QSize PictureFileSize(const std::string& path)
{
    const QSize size = WithReader(path, [](QImageReader& reader) {
        const QSize header = reader.size();
        if (header.isValid() && !header.isEmpty())
            return header;
        // Some formats tell their size only by decoding.
        QImage image;
        return reader.read(&image) ? image.size() : QSize();
    });
    return size.isValid() ? size : QSize(0, 0);
}
