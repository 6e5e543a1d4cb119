#include "controls/skin_picture_batch.h"

#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <memory>

#include "common/helper_start.h"
#include "controls/picture_file.h"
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
    // A FIFO or device in the skin folder would block the reading thread, and the window waiting for it.
    return ReadPictureFile(path.toStdString(), format);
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
        auto decode = std::make_shared<ClaimedTask<QImage>>([path, format] { return ReadSkinPicture(path, format); });
        pictures_.insert(key, decode);
        pool_.start(HelperBody(decode));
    }
}

std::optional<QImage> SkinPictureBatch::Take(const QString& path, const QByteArray& format) const
{
    const auto found = pictures_.constFind(Key(path, format));
    if (found == pictures_.constEnd())
        return std::nullopt;
    return (*found)->Get();
}
