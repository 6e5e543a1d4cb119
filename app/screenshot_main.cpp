// Renders the program's windows, set up from a program folder, into PNG files to look at:
// main_window.png, format_picker.png, about_box.png, loading_window.png and, given a folder of
// media files, main_window_filled.png with those files dropped on the window and one selected, and
// main_window_filled_sizes.png with the list scrolled to its last columns.
// app_screenshots <program folder> <output folder> [media folder]

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QScreen>
#include <QScrollBar>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include <QAbstractButton>

#include "about_dlg.h"
#include "control_id.h"
#include "xmenu_dlg.h"
#include "app_path.h"
#include "list_ctrl_tooltip.h"
#include "load_dialog.h"
#include "lum_media_dlg.h"

namespace {

// A window as the screen shows it: its children over its skin, outside its outline transparent.
// The picture is taken from the screen, since rendering a list into a picture leaves its
// selection unclipped.
QImage Render(QWidget& window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    if (shown.size() == window.size())
        painter.drawImage(0, 0, shown);
    else
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

bool Save(QWidget& window, const QDir& out, const char* name)
{
    QCoreApplication::processEvents();
    const QString path = out.filePath(QString::fromUtf8(name));
    if (!Render(window).save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// The main window with the open picker drawn where it stands over it.
bool SaveWithPicker(CLumMediaDlg& window, const QDir& out, const char* name)
{
    QWidget* picker = window.picker();
    QImage image = Render(window);
    QPainter painter(&image);
    picker->render(&painter, window.mapFromGlobal(picker->pos()), QRegion(),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    const QString path = out.filePath(QString::fromUtf8(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Drops every file of the folder on the window, in name order, and selects the second row.
void DropFolderFiles(CLumMediaDlg& window, const QDir& media)
{
    QList<QUrl> urls;
    for (const QFileInfo& file : media.entryInfoList(QDir::Files, QDir::Name))
        urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    QMimeData data;
    data.setUrls(urls);
    // The drag enters the window before it drops there.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents();
    if (auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&window, 1014)); list && list->rowCount() > 1)
        list->selectRow(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: app_screenshots <program folder> <output folder> [media folder]\n");
        return 2;
    }
    SetAppPathOverride(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());

    bool ok = true;
    CLumMediaDlg mainWindow;
    mainWindow.show();
    ok &= Save(mainWindow, out, "main_window.png");

    // The picker opens over the format button.
    if (auto* format = qobject_cast<QAbstractButton*>(FindControlById(&mainWindow, 1031))) {
        format->click();
        QCoreApplication::processEvents();
        ok &= SaveWithPicker(mainWindow, out, "format_picker.png");
        mainWindow.picker()->hide();
    }

    CAboutDlg about(&mainWindow);
    about.show();
    ok &= Save(about, out, "about_box.png");
    about.hide();

    CLoadDialog loading(&mainWindow);
    loading.show();
    loading.SetText(QStringLiteral("Family holiday at the lake, summer 2025 - the long version with extras.mp4"));
    ok &= Save(loading, out, "loading_window.png");
    loading.hide();

    if (argc == 4) {
        DropFolderFiles(mainWindow, QDir(QString::fromLocal8Bit(argv[3])));
        ok &= Save(mainWindow, out, "main_window_filled.png");
        // Scrolled to its last columns: output formats and estimated sizes.
        if (auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&mainWindow, 1014))) {
            list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
            ok &= Save(mainWindow, out, "main_window_filled_sizes.png");
        }
    }

    // The window is set up but was not loaded from a remembered run: keep the shipped file as it is.
    mainWindow.catalogue().profile_path.clear();
    mainWindow.DestroyWindow();
    return ok ? 0 : 1;
}
