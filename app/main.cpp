// The converter's program: one application object, no command line of its own.

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <future>

#include "app/application.h"
#include "app/font_start.h"
#include "app/format_tables.h"
#include "common/helper_start.h"
#include "playback/numeric_locale.h"

int main(int argc, char** argv)
{
    StartFontConfiguration();
    QApplication application(argc, argv);
    // Filling the font database takes a few milliseconds more; a worker fills it while the start goes
    // on, so that the main window's first text waits less for it.
    auto fonts = StartOnHelper(std::make_shared<ClaimedTask<void>>([] {
                                   AwaitFontConfiguration();
                                   QFontDatabase::families();
                               }),
                               std::launch::async | std::launch::deferred);
    UseCNumericLocale();
    // After the numeric locale: the tables' numbers are read with it.
    StartReadingFormatTables();
    // Message boxes without a caption of their own carry the program file's base name.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    CLumMediaApp app;
    app.InitInstance();
    return 0;
}
