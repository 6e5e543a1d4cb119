/*
 * Maps a MIME type to the first format name Qt's image writers register for it.
 */
#include "controls/image_encoder.h"

#include <QImageWriter>

int FindImageEncoderClsid(const QString& mimeType, QByteArray& format)
{
    const QList<QByteArray> mimeTypes = QImageWriter::supportedMimeTypes();
    for (qsizetype i = 0; i < mimeTypes.size(); ++i) {
        if (QString::fromLatin1(mimeTypes[i]) != mimeType)
            continue;
        const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mimeTypes[i]);
        // A matched type with no writer format returns -1 without looking further.
        if (formats.isEmpty())
            return -1;
        format = formats.first();
        return static_cast<int>(i);
    }
    return -1;
}
