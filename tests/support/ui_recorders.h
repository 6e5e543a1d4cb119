#pragma once
// Services that stand in for the desktop in tests: each records what a window asked for, answers
// from a script, and is installed for its lifetime. (Shell open: shell_open_recorder.h.)

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "services/file_dialog.h"
#include "services/folder_dialog.h"
#include "services/font_color_dialog.h"
#include "services/message_box.h"
#include "services/modal_host.h"
#include "services/power_off.h"
#include "services/tick_clock.h"

class QDialog;

class MessageBoxRecorder : public IMessageBoxService {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers in order; Ok once they run out.
    MessageAnswer Show(const MessageBoxRequest& request) override;
    QStringList texts() const;

    std::vector<MessageBoxRequest> requests;
    std::deque<MessageAnswer> answers;
    // Called as each box shows, to look at the windows while it is up.
    std::function<void(const MessageBoxRequest&)> onShow;

private:
    IMessageBoxService* previous_;
};

class FileDialogRecorder : public IFileDialogService {
public:
    FileDialogRecorder();
    ~FileDialogRecorder() override;
    FileDialogRecorder(const FileDialogRecorder&) = delete;
    FileDialogRecorder& operator=(const FileDialogRecorder&) = delete;

    QStringList GetOpenFileNames(const FileDialogRequest& request) override;
    QString GetSaveFileName(const FileDialogRequest& request) override;

    std::vector<FileDialogRequest> requests;
    // Answers in order; a cancel (empty) once they run out.
    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;

private:
    IFileDialogService* previous_;
};

class FolderDialogRecorder : public IFolderDialogService {
public:
    FolderDialogRecorder();
    ~FolderDialogRecorder() override;
    FolderDialogRecorder(const FolderDialogRecorder&) = delete;
    FolderDialogRecorder& operator=(const FolderDialogRecorder&) = delete;

    QString GetExistingDirectory(QWidget* owner, const QString& title, const QString& start) override;

    struct Request {
        QString title;
        QString start;
    };
    std::vector<Request> requests;
    // Answers in order; a cancel (empty) once they run out.
    std::deque<QString> answers;

private:
    IFolderDialogService* previous_;
};

class FontColorDialogRecorder : public IFontColorDialogService {
public:
    FontColorDialogRecorder();
    ~FontColorDialogRecorder() override;
    FontColorDialogRecorder(const FontColorDialogRecorder&) = delete;
    FontColorDialogRecorder& operator=(const FontColorDialogRecorder&) = delete;

    std::optional<QFont> GetFont(QWidget* parent, const QFont& initial) override;
    std::optional<QColor> GetColor(QWidget* parent, const QColor& initial) override;

    // What the dialogs were opened on, in order.
    std::vector<QFont> fontRequests;
    std::vector<QColor> colorRequests;
    // Answers in order; a cancel (nothing) once they run out.
    std::deque<std::optional<QFont>> fontAnswers;
    std::deque<std::optional<QColor>> colorAnswers;

private:
    IFontColorDialogService* previous_;
};

class PowerOffRecorder : public IPowerOffService {
public:
    PowerOffRecorder();
    ~PowerOffRecorder() override;
    PowerOffRecorder(const PowerOffRecorder&) = delete;
    PowerOffRecorder& operator=(const PowerOffRecorder&) = delete;

    bool PowerOff(QString& reason) override;

    int requests = 0;
    bool answer = true;

private:
    IPowerOffService* previous_;
};

// A tick count that moves only when the test moves it.
class ManualTickClock : public ITickClock {
public:
    explicit ManualTickClock(uint32_t start = 0);
    ~ManualTickClock() override;
    ManualTickClock(const ManualTickClock&) = delete;
    ManualTickClock& operator=(const ManualTickClock&) = delete;

    uint32_t TickCount() override { return now; }
    void Advance(uint32_t milliseconds) { now += milliseconds; }

    uint32_t now;

private:
    ITickClock* previous_;
};

// Runs modal dialogs without their own loop: shows the dialog, lets the next driver work on it
// (check it, click in it, close it) and returns its result. A dialog the driver leaves open is
// closed with the result Rejected; without a driver the dialog is only shown and closed.
class ScriptedModalHost : public IModalHost {
public:
    using Driver = std::function<void(QDialog&)>;

    ScriptedModalHost();
    ~ScriptedModalHost() override;
    ScriptedModalHost(const ScriptedModalHost&) = delete;
    ScriptedModalHost& operator=(const ScriptedModalHost&) = delete;

    int RunModal(QDialog& dialog) override;

    std::deque<Driver> drivers;
    // Class names of the dialogs run, in order.
    std::vector<std::string> runs;

private:
    IModalHost* previous_;
};
