// The converter's program: one application object, no command line of its own.

#include <QApplication>
#include <QFileInfo>

#include "app/application.h"
#include "playback/numeric_locale.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    UseCNumericLocale();
    // Message boxes without a caption of their own carry the program file's base name.
    QCoreApplication::setApplicationName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
    CLumMediaApp app;
    app.InitInstance();
    return 0;
}
