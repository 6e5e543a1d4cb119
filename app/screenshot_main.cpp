// Renders the program's windows, set up from a program folder, into PNG files to look at:
// main_window.png, format_picker.png, about_box.png, loading_window.png.
// app_screenshots <program folder> <output folder>

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTimer>
#include <cstdio>

#include <QAbstractButton>

#include "about_dlg.h"
#include "control_id.h"
#include "xmenu_dlg.h"
#include "app_path.h"
#include "load_dialog.h"
#include "lum_media_dlg.h"

namespace {

// A window as the screen shows it: its children over its skin, outside its outline transparent.
QImage Render(QWidget& window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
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

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_screenshots <program folder> <output folder>\n");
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

    // The window is set up but was not loaded from a remembered run: keep the shipped file as it is.
    mainWindow.catalogue().profile_path.clear();
    mainWindow.DestroyWindow();
    return ok ? 0 : 1;
}
