// Adding files to the main window's list: the Add dialog and dropped files. Each file is probed by
// a new task on a worker thread while the loading window names it (and tells how much of it a
// measurement has read), gets the current format and a unique output path, and becomes a checked row.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QWindow>
#include <initializer_list>

#include "app/conversion_queue.h"
#include "app/load_dialog.h"
#include "app/main_window.h"
#include "app/media_file_filters.h"
#include "app/task_init_run.h"
#include "controls/alpha_button.h"
#include "controls/format_button.h"
#include "controls/list_ctrl_tooltip.h"
#include "engine/task_factory.h"
#include "script/script_writer.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

namespace {

constexpr const char* kCannotAddMessage =
    "The video can not be played, as the info for video playing can not be found. This might be damaged, \n"
    "so it can not be added.";

// Followed by the path on a line of its own.
constexpr const char* kUnusableNameMessage =
    "The file can not be added, as its name or folder holds a line break or three double quotes in a row "
    "(\"\"\"), which the conversion can not handle. Please rename it and add it again:\n";

// How long the first file's probe waits for the loading window to reach the screen.
constexpr int kLoadWindowExposeLimitMs = 200;

void ShowCannotAdd(QWidget* parent)
{
    ShowMessageBox(parent, QString::fromUtf8(kCannotAddMessage), MessageIcon::Warning);
}

void ShowUnusableName(QWidget* parent, const QString& path)
{
    ShowMessageBox(parent, QString::fromUtf8(kUnusableNameMessage) + path, MessageIcon::Warning);
}

// The probe found a stream it can decode. A file without one (not media, damaged, missing) would
// only fail at conversion time, so it is refused now, as a task that cannot be made is.
bool SourceWasRead(IVideoTask& task)
{
    const ConversionProfile& source = task.GetSourceProfile();
    return !source.vcodec.empty() || !source.acodec.empty();
}

// A dropped item may be added when it is a local file (not a folder) whose name holds a '.'.
bool DroppedPathAcceptable(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && !info.isDir() && info.fileName().contains(QLatin1Char('.'));
}

}  // namespace

bool CLumMediaDlg::AddFile(const std::string& sourcePath, int kind)
{
    // The conversion script could not name the source: refused before anything is probed.
    if (!CanWriteScriptPath(sourcePath))
        return false;
    std::unique_ptr<IVideoTask> task = CreateVideoTask(kind);
    if (!task)
        return false;
    if (!InitTask(*task, sourcePath))
        return false;
    if (kind == kMediaFileTask && !SourceWasRead(*task))
        return false;
    const FormatItem& current = catalogue_.FindCurrentFormat();
    if (current.id != 0)
        ApplyFormatToTask(current, *task);
    task->MakeOutputFilePath(outputFolder_, CollectOutputNames(*fileList_));
    if (!InsertRow(task.get()))
        return false;
    task.release();  // the row owns it now
    return true;
}

bool CLumMediaDlg::InitTask(IVideoTask& task, const std::string& sourcePath)
{
    TaskInitRun run(task, sourcePath, this);
    run.SetProgressListener([this](double share) {
        if (loadWindow_)
            loadWindow_->SetProgress(share);
    });
    // Closing the window (Escape, its system menu) ends the read; the close button quits, which ends
    // the run's event loop as it ends every one.
    connect(this, &QDialog::finished, &run, &TaskInitRun::Abandon);
    const TaskInitRun::Outcome outcome = run.Exec();
    if (outcome == TaskInitRun::Outcome::Abandoned)
        addAbandoned_ = true;
    return outcome == TaskInitRun::Outcome::Succeeded;
}

std::vector<QWidget*> CLumMediaDlg::CommandWidgets() const
{
    std::vector<QWidget*> widgets;
    for (QWidget* widget : std::initializer_list<QWidget*>{fileList_, menuFiles_, menuEdit_, menuTools_, menuHelp_,
                                                           add_, addDvd_, edit_, settingLarge_, remove_, clear_, go_,
                                                           browse_, open_, home_, format_, setting_, outputEdit_})
        if (widget)
            widgets.push_back(widget);
    return widgets;
}

void CLumMediaDlg::HoldCommands(bool hold)
{
    if (hold == commandsHeld_)
        return;
    if (hold) {
        for (QWidget* command : CommandWidgets()) {
            if (command->isEnabled())
                heldEnabled_.emplace_back(command);
            command->setEnabled(false);
        }
        commandsHeld_ = true;
        return;
    }
    commandsHeld_ = false;
    for (const QPointer<QWidget>& command : heldEnabled_)
        if (command)
            command->setEnabled(true);
    heldEnabled_.clear();
    UpdateButtons();
}

void CLumMediaDlg::ShowLoadWindow(const QString& sourcePath)
{
    if (!loadWindow_) {
        loadWindow_ = std::make_unique<CLoadDialog>(this);
        loadWindow_->hide();
    }
    // Centred over the main window, keeping its size.
    const QRect main = frameGeometry();
    loadWindow_->move(main.left() + (main.width() - loadWindow_->width()) / 2,
                      main.top() + (main.height() - loadWindow_->height()) / 2);
    loadWindow_->SetText(sourcePath.mid(sourcePath.lastIndexOf(QLatin1Char('/')) + 1));
    loadWindow_->show();
}

void CLumMediaDlg::RepaintLoadWindowNow()
{
    // The window must be on the screen before the probe starts. A window system maps a new window
    // asynchronously, so wait (briefly) for that.
    QElapsedTimer waited;
    waited.start();
    const QWindow* handle = loadWindow_->windowHandle();
    while (handle && !handle->isExposed() && waited.elapsed() < kLoadWindowExposeLimitMs)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    loadWindow_->repaint();
}

void CLumMediaDlg::HideLoadWindow()
{
    if (loadWindow_)
        loadWindow_->hide();
}

void CLumMediaDlg::AddFiles(const QStringList& paths, bool stopAtFailure)
{
    if (commandsHeld_)
        return;  // an add is under way
    HoldCommands(true);
    addAbandoned_ = false;
    bool shown = false;
    for (const QString& path : paths) {
        const std::string source = path.toStdString();
        if (!CanWriteScriptPath(source)) {
            ShowUnusableName(this, path);
            if (stopAtFailure)
                break;
            continue;
        }
        ShowLoadWindow(path);
        if (!shown)
            RepaintLoadWindowNow();
        shown = true;
        const bool added = AddFile(source, kMediaFileTask);
        if (addAbandoned_)
            break;  // closing: nothing more is added or said
        if (!added) {
            ShowCannotAdd(this);
            if (stopAtFailure)
                break;
        }
    }
    HideLoadWindow();
    HoldCommands(false);
}

void CLumMediaDlg::OnAddFiles()
{
    FileDialogRequest request;
    request.parent = this;
    request.filters = MediaFileFilters();
    const QStringList paths = GetOpenFileNames(request);
    if (paths.isEmpty())
        return;
    // Whatever the dialog covered is painted before the probes start. Only what the window system
    // reports uncovered: a full repaint of the window costs more than most probes.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    AddFiles(paths, false);
}

void CLumMediaDlg::OnDropFiles(const QList<QUrl>& urls)
{
    QStringList paths;
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        if (!DroppedPathAcceptable(path)) {
            ShowCannotAdd(this);
            HideLoadWindow();
            return;
        }
        paths.append(path);
    }
    AddFiles(paths, true);
}

void CLumMediaDlg::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls() && !commandsHeld_)
        event->acceptProposedAction();
}

void CLumMediaDlg::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls() || commandsHeld_)
        return;
    event->acceptProposedAction();
    // The drop ends first: the probes and messages that follow must not hold the application the
    // files came from.
    const QList<QUrl> urls = event->mimeData()->urls();
    QMetaObject::invokeMethod(
        this, [this, urls] { OnDropFiles(urls); }, Qt::QueuedConnection);
}
