#pragma once
// Pictures the user chose (watermark pictures), read without ever blocking: a FIFO opened for
// reading waits for a writer that may never come, so only a regular file is read.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <string>

// Larger sides are capped where a picture is drawn at a size of the user's choosing.
inline constexpr int kMaxPictureSide = 8192;

// The picture; null when the path is no regular file or holds no picture this program reads. With a
// format ("png"), only that format's reader reads it, whatever the content looks like.
QImage ReadPictureFile(const std::string& path, const QByteArray& format = {});

// The size of the decoded picture; 0 x 0 when it cannot be read or decoded.
QSize PictureFileSize(const std::string& path);
