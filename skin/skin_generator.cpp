/*
 * Renders every entry of the skin table and saves it under the program folder. It then loads the
 * video format table and paints a menu icon for each icon that the table names. Icon paths the
 * skin table has already written are skipped, so the table's own default pictures are kept. Write
 * creates missing folders and picks the file format by kind. Each failure is appended to errors
 * rather than stopping the run, except a format table that cannot be read, which returns at once
 * with the table pictures already on disk.
 */
#include "skin/skin_generator.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "engine/catalogue_xml.h"
#include "skin/format_icons.h"
#include "skin/skin_art.h"
#include "skin/skin_table.h"

namespace {

bool Write(const QImage& image, SkinKind kind, const QString& path, QStringList& errors)
{
    // mkpath succeeds when the folder already exists, so only a folder that cannot be created
    // stops the write.
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        errors << QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    // Bitmaps are written without alpha, so that their key colours stay exact; strips keep theirs.
    const bool saved = kind == SkinKind::Bitmap ? image.convertToFormat(QImage::Format_RGB888).save(path, "BMP")
                                                : image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG");
    // The file is missing or unwritten either way, and the caller only learns of it through errors
    // and the returned false.
    if (!saved)
        errors << QStringLiteral("cannot write %1").arg(path);
    return saved;
}

}  // namespace

bool GenerateSkinSet(const QString& programDir, const QString& videoFormatsPath, QStringList& errors)
{
    const QDir folder(programDir);
    QStringList written;
    // The table pictures must come first because written records their relative paths, and the
    // icon loop below checks against that list.
    for (const SkinFileSpec& spec : SkinFiles()) {
        const QString path = folder.filePath(QString::fromUtf8(spec.path));
        if (Write(RenderSkinFile(spec), spec.kind, path, errors))
            written << QString::fromUtf8(spec.path);
    }

    FormatCatalogue catalogue;
    // Returns false here even if every table picture was written, and none of the menu icons are
    // painted.
    if (!LoadVideoFormats(catalogue, videoFormatsPath.toStdString())) {
        errors << QStringLiteral("cannot read the format table %1").arg(videoFormatsPath);
        return false;
    }
    for (const MenuIcon& icon : CollectMenuIcons(catalogue)) {
        // A match needs folder plus "/" plus name to equal a table path exactly, in the same form
        // as entries such as menu_ico/default.png.
        const QString relative = QString::fromStdString(icon.folder + "/" + icon.name);
        if (written.contains(relative))
            continue;  // the table's own picture (the default icon) stays
        // Starts fully transparent so anything PaintMenuIcon leaves unpainted stays clear in the
        // saved PNG.
        QImage image(icon.size, icon.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        PaintMenuIcon(painter, image.rect(), icon.style, icon.label);
        // Painting has to finish before the image is converted and saved.
        painter.end();
        // The result is ignored because a failure is already recorded in errors and later icons
        // should still be tried.
        Write(image, SkinKind::Strip, folder.filePath(relative), errors);
    }
    // Any failure, from a table picture or an icon, makes the whole run report false.
    return errors.isEmpty();
}
