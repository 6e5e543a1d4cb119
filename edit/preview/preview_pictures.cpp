/*
 * Writes watermark pictures as PNG files for the preview graph and keeps track of which files to
 * delete. Each slot's Entry remembers the revision, size and files it last wrote. Write retires
 * the old files into replaced_ before writing new ones under names that never repeat.
 * DeleteReplaced removes the retired files once the caller says the new graph is in place, and the
 * destructor retires and deletes everything.
 */
#include "edit/preview/preview_pictures.h"

#include <QDir>
#include <QUuid>
#include <cstdio>
#include <utility>

PreviewPictures::PreviewPictures(std::string folder) : folder_(std::move(folder)) {}

PreviewPictures::~PreviewPictures()
{
    Forget();
    DeleteReplaced();
}

void PreviewPictures::Forget()
{
    // Files move to replaced_ instead of being deleted here, so a graph still reading them keeps
    // them until DeleteReplaced.
    for (Entry& entry : entries_)
        if (entry.files) {
            replaced_.push_back(entry.files->picture);
            replaced_.push_back(entry.files->mask);
            entry.files.reset();
        }
}

// Each name is made fresh: the counter makes it unique within this object, and the UUID keeps it
// apart from names made elsewhere in the same folder.
std::string PreviewPictures::FreshName(const char* kind)
{
    return folder_ + "/" + kind + "_" + std::to_string(++written_) + "_" +
           QUuid::createUuid().toString(QUuid::Id128).toStdString() + ".png";
}

bool PreviewPictures::Write(Entry& entry, uint64_t revision, QSize size, const QImage& image, PictureFiles& written,
                            std::string& message)
{
    // The old files are retired even when the write below fails. A failed slot then has no files,
    // so the next Files call tries again.
    if (entry.files) {
        replaced_.push_back(entry.files->picture);
        replaced_.push_back(entry.files->mask);
        entry.files.reset();
    }
    if (size.width() <= 0 || size.height() <= 0 || size.width() > kMaxPictureSide || size.height() > kMaxPictureSide) {
        message = "the watermark's size " + std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                  " cannot be shown";
        return false;
    }
    if (image.isNull()) {
        message = "the watermark's picture cannot be read";
        return false;
    }
    // The image is scaled ignoring aspect ratio, because the watermark's rectangle decides the
    // shape. The colour goes to an RGB888 PNG, and the alpha goes to a separate mask only when the
    // image has an alpha channel.
    const QImage scaled =
        image.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QDir().mkpath(QString::fromStdString(folder_));
    PictureFiles files;
    files.picture = FreshName("picture");
    bool saved = scaled.convertToFormat(QImage::Format_RGB888).save(QString::fromStdString(files.picture), "PNG");
    if (saved && image.hasAlphaChannel()) {
        files.mask = FreshName("mask");
        // Alpha8 and Grayscale8 both use one byte per pixel, so reinterpreting the format keeps
        // each alpha value as the grey level.
        QImage mask = scaled.convertToFormat(QImage::Format_Alpha8);
        saved = mask.reinterpretAsFormat(QImage::Format_Grayscale8) &&
                mask.save(QString::fromStdString(files.mask), "PNG");
    }
    // Files from a failed attempt are retired as well. An empty mask path is passed over by
    // DeleteReplaced.
    if (!saved) {
        replaced_.push_back(files.picture);
        replaced_.push_back(files.mask);
        message = "the watermark's picture cannot be written to " + folder_;
        return false;
    }
    entry.revision = revision;
    entry.size = size;
    entry.files = files;
    written = files;
    return true;
}

void PreviewPictures::DeleteReplaced()
{
    for (const std::string& path : replaced_)
        if (!path.empty())
            std::remove(path.c_str());
    replaced_.clear();
}
