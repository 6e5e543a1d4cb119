/*
 * Queues the exit request on the application object instead of ending at once.
 */
#include "services/quit_message.h"

#include <QCoreApplication>
#include <QMetaObject>

void PostQuitMessage(int exitCode)
{
    // With no application object, the request is dropped.
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [exitCode] { QCoreApplication::exit(exitCode); }, Qt::QueuedConnection);
}
