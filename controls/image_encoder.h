#pragma once
// Finding the image writer for a MIME type, to save snapshots and watermark pictures.

#include <QByteArray>
#include <QString>

// Walks the MIME types the installed image writers support, in order, and compares each with the
// argument exactly (case-sensitive, whole text). On a match it stores the writer's format name
// (for QImageWriter or QImage::save) in format and returns the match's index; otherwise it returns
// -1 and leaves format untouched.
int FindImageEncoderClsid(const QString& mimeType, QByteArray& format);
