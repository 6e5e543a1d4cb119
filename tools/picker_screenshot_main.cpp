// Renders the format picker over the shipped catalogue and the skin set of a program folder, with
// the pointer resting on a category and on one of its formats, as the user sees it.
// picker_screenshot <program folder> <output.png>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <cstdio>

#include "common/app_path.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/offscreen_platform.h"
#include "engine/catalogue_xml.h"
#include "engine/format_catalogue.h"

namespace {

void MovePointer(CXMenuDlg& popup, const QPoint& point)
{
    QMouseEvent move(QEvent::MouseMove, point, popup.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&popup, &move);
}

}  // namespace

int main(int argc, char** argv)
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: picker_screenshot <program folder> <output.png>\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    SetAppPathOverride(folder.toStdString());

    FormatCatalogue catalogue;
    const std::string formats = (folder + QStringLiteral("/video_formats.xml")).toStdString();
    if (!LoadVideoFormats(catalogue, formats) || catalogue.categories.empty()) {
        std::fprintf(stderr, "picker_screenshot: cannot read %s\n", formats.c_str());
        return 1;
    }

    QWidget owner;
    CXMenuDlg popup(&owner);
    popup.SetCategoryList(&catalogue.categories);
    popup.Create();
    popup.SetNotifyWindow(&owner);
    popup.show();

    // The second category under the pointer, then its second format.
    const int category = catalogue.categories.size() > 1 ? 1 : 0;
    MovePointer(popup, {100, CXMenuDlg::CategoryPaneRect().top() + CPaintCategory::kRowHeight * category + 15});
    const QRect format = popup.formatPane().GetItemRect(popup.formatPane().RowCount() > 1 ? 1 : 0);
    MovePointer(popup,
                {CXMenuDlg::FormatPaneRect().left() + 200, CXMenuDlg::FormatPaneRect().top() + format.center().y()});

    // The popup on a plain margin with a soft shadow, as it floats over the main window.
    const QImage shot = popup.grab().toImage();
    const int margin = 24;
    QImage sheet(shot.width() + 2 * margin, shot.height() + 2 * margin, QImage::Format_ARGB32);
    sheet.fill(QColor(236, 238, 241));
    QPainter painter(&sheet);
    for (int i = 8; i > 0; --i)
        painter.fillRect(QRect(margin + i, margin + i, shot.width(), shot.height()), QColor(0, 0, 0, 10));
    painter.drawImage(margin, margin, shot);
    painter.end();

    const QString output = QString::fromLocal8Bit(argv[2]);
    if (!sheet.save(output, "PNG")) {
        std::fprintf(stderr, "picker_screenshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
