/*
 * Sends every skin failure to one process-wide reporter, replaceable for tests; the default shows
 * a modal box and then queues the end of the application.
 */
#include "controls/skin_failure.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>

namespace {

MessageBoxSkinFailureReporter defaultReporter;
SkinFailureReporter* currentReporter = &defaultReporter;

}  // namespace

const char* SkinFailureText(SkinFailure failure)
{
    return failure == SkinFailure::LoadResources ? kLoadResourcesFailedText : kInitControlsFailedText;
}

void MessageBoxSkinFailureReporter::Report(SkinFailure failure)
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                    QString::fromUtf8(SkinFailureText(failure)), QMessageBox::Ok);
    // exec blocks until the box is dismissed, so the exit is queued only afterwards; without an
    // application instance nothing is queued.
    box.exec();
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

SkinFailureReporter* SetSkinFailureReporter(SkinFailureReporter* reporter)
{
    SkinFailureReporter* previous = currentReporter;
    currentReporter = reporter ? reporter : &defaultReporter;
    return previous;
}

void ReportSkinFailure(SkinFailure failure)
{
    currentReporter->Report(failure);
}
