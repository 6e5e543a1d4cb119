#include "controls/skin_picture_batch.h"

#include <QFileInfo>
#include <QImageReader>
#include <QThread>
#include <algorithm>
#include <memory>

#include "controls/program_file.h"

namespace {

SkinPictureBatch* g_live = nullptr;

QString Key(const QString& path, const QByteArray& format)
{
    return QString::fromLatin1(format.toLower()) + QLatin1Char(':') + path;
}

}  // namespace

QImage ReadSkinPicture(const QString& path, const QByteArray& format)
{
    QImageReader reader(path, format);
    // The format follows the name; content sniffing would accept a mislabelled file.
    reader.setDecideFormatFromContent(false);
    // Only that format's reader: asking every image plug-in first would load them all.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QByteArray SkinPictureFormat(const QString& path)
{
    return QFileInfo(path).suffix().toLower().toLatin1();
}

QImage TakeSkinPicture(const QString& path, const QByteArray& format)
{
    if (g_live) {
        if (std::optional<QImage> picture = g_live->Take(path, format))
            return *picture;
    }
    return ReadSkinPicture(path, format);
}

SkinPictureBatch::SkinPictureBatch() : previous_(g_live)
{
    // A few threads: the pictures are many and small beside three large bands, and the machine
    // has other work while the window is built.
    pool_.setMaxThreadCount(std::clamp(QThread::idealThreadCount() - 1, 1, 4));
    g_live = this;
}

SkinPictureBatch::~SkinPictureBatch()
{
    if (g_live == this)
        g_live = previous_;
    pool_.waitForDone();
}

void SkinPictureBatch::Prefetch(const QStringList& relativePaths)
{
    for (const QString& relative : relativePaths) {
        QString path;
        if (!ProgramFilePath(relative, path))
            return;
        const QByteArray format = SkinPictureFormat(path);
        const QString key = Key(path, format);
        if (pictures_.contains(key))
            continue;
        auto decode = std::make_shared<std::packaged_task<QImage()>>(
            [path, format] { return ReadSkinPicture(path, format); });
        pictures_.insert(key, decode->get_future().share());
        pool_.start([decode] { (*decode)(); });
    }
}

std::optional<QImage> SkinPictureBatch::Take(const QString& path, const QByteArray& format) const
{
    const auto found = pictures_.constFind(Key(path, format));
    if (found == pictures_.constEnd())
        return std::nullopt;
    return found->get();
}
