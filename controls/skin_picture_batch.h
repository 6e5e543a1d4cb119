#pragma once
// Skin pictures decoded ahead on worker threads while the window that shows them is still being
// built: decoding them one after another on the UI thread was the largest part of the start.
// The loaders (LoadBitmapFromFile, ImageStrip::Load, the picker's icons) read through
// TakeSkinPicture, which hands out the live batch's picture, or reads the file as before.
// Batches are made, fed, read and destroyed on the UI thread only.

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <future>
#include <memory>
#include <optional>

#include "common/claimed_task.h"

// The picture read by the named format's reader alone (neither the content nor the other image
// plug-ins decide, so none of them is loaded); null when the file is missing, no regular file or does
// not decode.
QImage ReadSkinPicture(const QString& path, const QByteArray& format);

// The reader a skin picture's extension names: "png" for "images/button_Camera.PNG".
QByteArray SkinPictureFormat(const QString& path);

// The picture ReadSkinPicture gives for the path and format, decoded by the live batch when it
// was asked for it.
QImage TakeSkinPicture(const QString& path, const QByteArray& format);

class SkinPictureBatch {
public:
    // Becomes the live batch, in place of the one that was live until it is destroyed.
    SkinPictureBatch();
    // Waits for the decodings still running; the batch that was live before is live again.
    ~SkinPictureBatch();
    SkinPictureBatch(const SkinPictureBatch&) = delete;
    SkinPictureBatch& operator=(const SkinPictureBatch&) = delete;

    // Starts decoding the program folder's pictures (relative names, each read by its extension's
    // reader), in the order given. A picture already started is not decoded again; nothing is
    // started when the program folder cannot be found.
    void Prefetch(const QStringList& relativePaths);

    // The decoded picture when the path was prefetched with that reader (decoded here when no worker
    // has begun it, else waited for); a picture can be taken any number of times while the batch lives.
    std::optional<QImage> Take(const QString& path, const QByteArray& format) const;

private:
    QThreadPool pool_;
    QHash<QString, std::shared_ptr<ClaimedTask<QImage>>> pictures_;
    SkinPictureBatch* previous_ = nullptr;
};
