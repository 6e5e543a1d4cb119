/*
 * Each recorder installs itself through its service's setter in the constructor and puts back the
 * service that setter returned in the destructor. Recorders therefore nest only when they are
 * destroyed in reverse order. Each call is first recorded, then answered from the front of a queue
 * the test filled. An empty queue gives a fixed default: Ok, an empty list or name, or no font or
 * colour.
 */
#include "tests/support/ui_recorders.h"

#include <QCoreApplication>
#include <QDialog>

MessageBoxRecorder::MessageBoxRecorder() : previous_(SetMessageBoxService(this)) {}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxService(previous_);
}

MessageAnswer MessageBoxRecorder::Show(const MessageBoxRequest& request)
{
    // Recorded before onShow runs, so the callback already finds this request in requests.
    requests.push_back(request);
    if (onShow)
        onShow(request);
    if (answers.empty())
        return MessageAnswer::Ok;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
}

QStringList MessageBoxRecorder::texts() const
{
    QStringList list;
    for (const MessageBoxRequest& request : requests)
        list << request.text;
    return list;
}

FileDialogRecorder::FileDialogRecorder() : previous_(SetFileDialogService(this)) {}

FileDialogRecorder::~FileDialogRecorder()
{
    SetFileDialogService(previous_);
}

QStringList FileDialogRecorder::GetOpenFileNames(const FileDialogRequest& request)
{
    // Open and save calls share requests, which keeps their order across both.
    requests.push_back(request);
    if (openAnswers.empty())
        return {};
    QStringList answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
}

QString FileDialogRecorder::GetSaveFileName(const FileDialogRequest& request)
{
    requests.push_back(request);
    if (saveAnswers.empty())
        return {};
    QString answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
}

FolderDialogRecorder::FolderDialogRecorder() : previous_(SetFolderDialogService(this)) {}

FolderDialogRecorder::~FolderDialogRecorder()
{
    SetFolderDialogService(previous_);
}

QString FolderDialogRecorder::GetExistingDirectory(QWidget*, const QString& title, const QString& start)
{
    requests.push_back({title, start});
    if (answers.empty())
        return {};
    QString answer = answers.front();
    answers.pop_front();
    return answer;
}

FontColorDialogRecorder::FontColorDialogRecorder() : previous_(SetFontColorDialogService(this)) {}

FontColorDialogRecorder::~FontColorDialogRecorder()
{
    SetFontColorDialogService(previous_);
}

std::optional<QFont> FontColorDialogRecorder::GetFont(QWidget*, const QFont& initial)
{
    fontRequests.push_back(initial);
    if (fontAnswers.empty())
        return std::nullopt;
    // A queued nullopt scripts a cancel ahead of later answers.
    std::optional<QFont> answer = fontAnswers.front();
    fontAnswers.pop_front();
    return answer;
}

std::optional<QColor> FontColorDialogRecorder::GetColor(QWidget*, const QColor& initial)
{
    colorRequests.push_back(initial);
    if (colorAnswers.empty())
        return std::nullopt;
    std::optional<QColor> answer = colorAnswers.front();
    colorAnswers.pop_front();
    return answer;
}

PowerOffRecorder::PowerOffRecorder() : previous_(SetPowerOffService(this)) {}

PowerOffRecorder::~PowerOffRecorder()
{
    SetPowerOffService(previous_);
}

bool PowerOffRecorder::PowerOff(QString&)
{
    // The reason argument is left untouched.
    ++requests;
    return answer;
}

ManualTickClock::ManualTickClock(uint32_t start) : now(start), previous_(SetTickClock(this)) {}

ManualTickClock::~ManualTickClock()
{
    SetTickClock(previous_);
}

ScriptedModalHost::ScriptedModalHost() : previous_(SetModalHost(this)) {}

ScriptedModalHost::~ScriptedModalHost()
{
    SetModalHost(previous_);
}

int ScriptedModalHost::RunModal(QDialog& dialog)
{
    runs.push_back(dialog.metaObject()->className());
    // Set before showing, so a dialog that is hidden without setting a result of its own still
    // reports Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    QCoreApplication::processEvents();
    if (!drivers.empty()) {
        // Taken off the queue before it runs, so a modal dialog opened from inside the driver
        // takes the next driver.
        Driver driver = std::move(drivers.front());
        drivers.pop_front();
        driver(dialog);
    }
    // A driver that calls accept() hides the dialog, and Accepted is returned. A driver that
    // leaves the dialog open gets Rejected, whatever result it set.
    if (dialog.isVisible()) {
        dialog.setResult(QDialog::Rejected);
        dialog.hide();
    }
    return dialog.result();
}
