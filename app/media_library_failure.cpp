#include "app/media_library_failure.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QString>

#include "services/message_box.h"

void ShowMediaLibraryFailure(const std::string& message)
{
    // Queued even on the UI thread: the caller is in the middle of a library call and must first
    // fail back to its own error handling.
    const QString text = QString::fromStdString(message);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { ShowMessageBox(nullptr, text, MessageIcon::Warning); },
        Qt::QueuedConnection);
}
