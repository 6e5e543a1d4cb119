// Renders the program's windows, set up from a program folder, into PNG files to look at:
// main_window.png, format_picker.png, about_box.png, loading_window.png, progress_dialog.png,
// progress_dialog_finished.png (as the closing message finds it) and,
// given a folder of media files, main_window_filled.png with those files dropped on the window and
// one selected, main_window_filled_sizes.png with the list scrolled to its last columns, and
// settings_dialog.png with the settings dialog of the first file, main_window_playing.png with the
// selected file paused in the player panel, and edit_dialog*.png with the edit dialog previewing it
// on each of its pages.
// app_screenshots <program folder> <output folder> [media folder]

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>

#include "app/about_dialog.h"
#include "app/load_dialog.h"
#include "app/main_window.h"
#include "app/player_panel.h"
#include "app/progress_dialog.h"
#include "app/settings_dialog.h"
#include "common/app_path.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/list_ctrl_tooltip.h"
#include "controls/offscreen_platform.h"
#include "controls/xp_tab_ctrl.h"
#include "edit/edit_dialog.h"
#include "edit/preview/preview_player.h"
#include "edit/preview/static_preview.h"
#include "engine/video_task_base.h"
#include "playback/numeric_locale.h"
#include "playback/panel_player.h"
#include "playback/video_view.h"
#include "services/message_box.h"
#include "services/tick_clock.h"

namespace {

// A window as the screen shows it: its children over its skin, outside its outline transparent.
// The picture is taken from the screen, since rendering a list into a picture leaves its
// selection unclipped.
QImage Render(QWidget& window)
{
    QImage image(window.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (!window.mask().isEmpty())
        painter.setClipRegion(window.mask());
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    if (shown.size() == window.size())
        painter.drawImage(0, 0, shown);
    else
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return image;
}

bool SaveImage(const QImage& image, const QDir& out, const char* name)
{
    const QString path = out.filePath(QString::fromUtf8(name));
    if (!image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

bool Save(QWidget& window, const QDir& out, const char* name)
{
    QCoreApplication::processEvents();
    return SaveImage(Render(window), out, name);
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
    return SaveImage(image, out, name);
}

// Drops every file of the folder on the window, in name order, and selects the second row.
void DropFolderFiles(CLumMediaDlg& window, const QDir& media)
{
    QList<QUrl> urls;
    for (const QFileInfo& file : media.entryInfoList(QDir::Files, QDir::Name))
        urls.append(QUrl::fromLocalFile(file.absoluteFilePath()));
    QMimeData data;
    data.setUrls(urls);
    // The drag enters the window before it drops there.
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &enter);
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &drop);
    QCoreApplication::processEvents();
    if (auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&window, 1014)); list && list->rowCount() > 1)
        list->selectRow(1);
}

// An item whose run is only pretended: it starts at once and says nothing; the picture tells the
// dialog what happened.
class ShownTask : public CVideoTaskBase {
public:
    ShownTask(const std::string& source, const std::string& output, double megabytes) : megabytes_(megabytes)
    {
        Init(source, nullptr);
        SetOutputPath(output);
    }
    bool Start() override
    {
        SetState(kTaskRunning);
        return true;
    }
    double EstimateOutputSize() const override { return megabytes_; }
    void SetTrimStart(int64_t) override {}
    void SetTrimEnd(int64_t) override {}
    int64_t GetTrimStart() const override { return 0; }
    int64_t GetTrimEnd() const override { return 0; }
    void on_output_line(const std::string&) override {}

private:
    double megabytes_;
};

// Answers every message box at once, first saving the window it belongs to as the box finds it.
class BoxSnapshot : public IMessageBoxService {
public:
    BoxSnapshot(const QDir& out, const char* file) : out_(out), file_(file), previous_(SetMessageBoxService(this)) {}
    ~BoxSnapshot() override { SetMessageBoxService(previous_); }
    MessageAnswer Show(const MessageBoxRequest& request) override
    {
        if (request.parent && !saved)
            saved = Save(*request.parent->window(), out_, file_);
        return MessageAnswer::Ok;
    }
    bool saved = false;

private:
    QDir out_;
    const char* file_;
    IMessageBoxService* previous_;
};

class StillClock : public ITickClock {
public:
    uint32_t TickCount() override { return now; }
    uint32_t now = 100000;
};

// The progress dialog mid-way through a queue of four: one item done, one at 45 %, two waiting,
// 2 min 41 s in, with some output written.
bool SaveProgressDialog(QWidget* parent, const QDir& out)
{
    namespace fs = std::filesystem;
    const fs::path outputs = fs::temp_directory_path() / "qvc-progress-shot";
    fs::create_directories(outputs);
    const char* names[] = {"Family holiday at the lake.mp4", "Interview with the mayor.avi", "Concert encore.mkv",
                           "Birthday party.mov"};
    const double estimates[] = {120.4, 88.1, 64.7, 79.42};
    std::vector<std::unique_ptr<ShownTask>> tasks;
    std::vector<IVideoTask*> queue;
    for (int i = 0; i < 4; ++i) {
        const std::string output = (outputs / ("item" + std::to_string(i) + ".mp4")).string();
        tasks.push_back(
            std::make_unique<ShownTask>(std::string("/home/user/Videos/") + names[i], output, estimates[i]));
        queue.push_back(tasks.back().get());
    }
    const std::uintmax_t written[] = {118u << 20, 41u << 20};
    for (int i = 0; i < 2; ++i) {
        std::ofstream(tasks[i]->GetOutputPath(), std::ios::binary).put('x');
        fs::resize_file(tasks[i]->GetOutputPath(), written[i]);
    }

    StillClock clock;
    ITickClock* previous = SetTickClock(&clock);
    bool ok = false;
    {
        CProgressDlg dialog(queue, parent);
        dialog.show();
        dialog.OnProgress(tasks[0].get(), 1.0f);
        dialog.OnFinished(tasks[0].get(), true);
        QCoreApplication::processEvents();
        dialog.OnProgress(tasks[1].get(), 0.455f);
        QCoreApplication::processEvents();
        clock.now += 161000;
        dialog.OnTimer(TIMER_ELAPSED_TIME);
        dialog.OnTimer(TIMER_OUTPUT_SIZE);
        ok = Save(dialog, out, "progress_dialog.png");

        // The rest of the queue ends with every output written.
        BoxSnapshot finished(out, "progress_dialog_finished.png");
        for (int i = 1; i < 4; ++i) {
            std::ofstream(tasks[i]->GetOutputPath(), std::ios::binary).put('x');
            fs::resize_file(tasks[i]->GetOutputPath(), (60u + 10u * i) << 20);
            clock.now += 90000;
            dialog.OnProgress(tasks[i].get(), 1.0f);
            dialog.OnFinished(tasks[i].get(), true);
            QCoreApplication::processEvents();
        }
        ok &= finished.saved;
        dialog.done(QDialog::Accepted);
    }
    SetTickClock(previous);
    std::error_code ec;
    fs::remove_all(outputs, ec);
    return ok;
}

// Serves events until done() holds or limitMs have passed; whether it held.
bool ServeUntil(const std::function<bool()>& done, int limitMs = 10000)
{
    const QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// The selected item played by a double click, then paused a while in.
bool SavePlaying(CLumMediaDlg& window, const QDir& out)
{
    auto* panel = dynamic_cast<CPlayerDlg*>(&window.playerPanel());
    auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&window, 1014));
    if (!panel || !list || list->GetSelectedRows().size() != 1) {
        std::fprintf(stderr, "no player panel or no selected item\n");
        return false;
    }
    emit list->doubleClicked(list->model()->index(list->GetSelectedRows().first(), 0));
    PlaybackGraph* graph = panel->graph();
    if (graph->state() != PlaybackState::Running ||
        !ServeUntil([panel] { return !panel->videoView()->frame().isNull(); })) {
        std::fprintf(stderr, "the selected item does not play\n");
        return false;
    }
    SendControlEvent(panel, WM_BITMAPSLIDER_CLICK, 1135, 0);
    SendControlEvent(panel, WM_BITMAPSLIDER_CHANGED, 1135, 17000);
    ServeUntil([graph] { return !graph->seeking(); });
    panel->OnTimer(TIMER_PLAY_POSITION);
    QAbstractButton* pause = qobject_cast<QAbstractButton*>(FindControlById(panel, IDC_PLAYER_PAUSE));
    if (pause && pause->isVisible())
        pause->click();
    ServeUntil([] { return false; }, 300);
    return Save(window, out, "main_window_playing.png");
}

// The edit dialog of the selected item, previewing it a while in, paused.
bool SaveEditDialog(CLumMediaDlg& window, const QDir& out)
{
    auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&window, 1014));
    IVideoTask* task = nullptr;
    if (list && list->GetSelectedRows().size() == 1)
        task = static_cast<IVideoTask*>(list->GetItemData(list->GetSelectedRows().first()));
    if (!task || !task->GetEditSettings()) {
        std::fprintf(stderr, "no editable item selected\n");
        return false;
    }
    CEditDlg dialog(task->GetEditSettings(), task->GetSourcePath(), task->GetScriptPath(), &window,
                    [] { return std::make_unique<CPreviewPlayer>("null"); });
    dialog.show();
    if (!ServeUntil([&dialog] { return !dialog.outputView()->frame().isNull(); })) {
        std::fprintf(stderr, "the edit dialog's preview shows nothing\n");
        return false;
    }
    dialog.player()->PT_SetPosEx(int64_t{12} * 1'000'000);
    ServeUntil([&dialog] { return dialog.player()->PT_GetCurentTime() >= int64_t{12} * 1'000'000; });
    ServeUntil([] { return false; }, 500);
    // The position timer's tick while playing, then paused there.
    dialog.OnTimer(TIMER_PREVIEW_POSITION);
    dialog.OnBnClickedPause();
    ServeUntil([&dialog] { return dialog.player()->PT_PlayState() == PLAYSTATE_PAUSED; });
    // The buttons follow the state at the next tick.
    dialog.OnTimer(TIMER_PREVIEW_POSITION);
    ServeUntil([] { return false; }, 300);
    bool ok = Save(dialog, out, "edit_dialog.png");
    // The other pages, each over the same paused picture.
    const char* const pages[] = {"edit_dialog_trim.png", "edit_dialog_text.png", "edit_dialog_image.png",
                                 "edit_dialog_effect.png"};
    for (int tab = 1; tab <= 4; ++tab) {
        dialog.tab()->SelectTab(tab);
        ServeUntil([] { return false; }, 100);
        ok &= Save(dialog, out, pages[tab - 1]);
    }
    dialog.reject();
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    DefaultToOffscreenPlatform();
    QApplication app(argc, argv);
    UseCNumericLocale();
    PlaybackGraph::SetDefaultAudioOutput("null");
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: app_screenshots <program folder> <output folder> [media folder]\n");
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

    ok &= SaveProgressDialog(&mainWindow, out);

    if (argc == 4) {
        DropFolderFiles(mainWindow, QDir(QString::fromLocal8Bit(argv[3])));
        ok &= Save(mainWindow, out, "main_window_filled.png");
        // Scrolled to its last columns: output formats and estimated sizes.
        if (auto* list = qobject_cast<CListCtrl_ToolTip*>(FindControlById(&mainWindow, 1014))) {
            list->horizontalScrollBar()->setValue(list->horizontalScrollBar()->maximum());
            ok &= Save(mainWindow, out, "main_window_filled_sizes.png");
            if (auto* task = static_cast<IVideoTask*>(list->GetItemData(0))) {
                COptionsDlg settings(*task, mainWindow.catalogue(), &mainWindow);
                settings.show();
                ok &= Save(settings, out, "settings_dialog.png");
                settings.hide();
            }
            list->horizontalScrollBar()->setValue(0);
            // The player and the edit dialog take the selected item: the first one.
            if (list->GetSelectedRows().isEmpty() && list->rowCount() > 0)
                list->selectRow(0);
        }
        ok &= SavePlaying(mainWindow, out);
        ok &= SaveEditDialog(mainWindow, out);
    }

    // The window is set up but was not loaded from a remembered run: keep the shipped file as it is.
    mainWindow.catalogue().profile_path.clear();
    mainWindow.DestroyWindow();
    return ok ? 0 : 1;
}
