// Writes the shipped skin into the program folder: skin_generator <program folder> <video_formats.xml>

#include <QGuiApplication>
#include <cstdio>

#include "skin/skin_generator.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin_generator <program folder> <video_formats.xml>\n");
        return 2;
    }
    // Painting text needs a GUI application, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList errors;
    const bool ok = GenerateSkinSet(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), errors);
    for (const QString& error : errors)
        std::fprintf(stderr, "skin_generator: %s\n", qPrintable(error));
    return ok ? 0 : 1;
}
