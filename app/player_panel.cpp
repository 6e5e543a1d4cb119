/*
 * Builds the player panel's controls and drives one playback graph from them. The constructor
 * creates the video view, slider and five buttons and wires their clicks; the skin is then loaded
 * and InitControls and LayoutControls place everything against the bottom band. PlaySource opens
 * the selected source and starts the position timer, whose ticks move the slider and repaint only
 * the time band. Slider messages seek the other way, pausing a running graph while the thumb is
 * dragged. SetSource and StopSource close a stopped graph once the item shown is no longer the
 * file it opened.
 */
#include "app/player_panel.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStandardPaths>
#include <QTimerEvent>
#include <ctime>
#include <iterator>
#include <optional>

#include "common/duration_text.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/bitmap_slider.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/program_file.h"
#include "controls/shell_open.h"
#include "engine/video_task.h"
#include "playback/dvd_source.h"
#include "playback/snapshot_name.h"
#include "playback/video_view.h"

namespace {

// Positions need both bits: absolute seeking for the slider and a duration for its range and the
// time text.
constexpr uint32_t kSeekAndDuration = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
// Graph times count 10,000 units per millisecond, 100 ns each: 600,000,000 units are 60,000 ms,
// one minute.
constexpr int64_t kUnitsPerMillisecond = 10'000;

// Rows above the client area's bottom: the time band's top and the text's top and bottom.
constexpr int kTimeBandTop = 90;
constexpr int kTimeTextTop = 85;
constexpr int kTimeTextBottom = 67;

const QColor kPanelFill(40, 40, 40);

// Program-folder relative names, all of them listed again by SkinPictures.
constexpr const char* kBackground = "images/player_backgnd.bmp";
constexpr const char* kTimeBackground = "images/PlayTimeBackground.bmp";
// The slider's channel, its played part, the thumb and the dragged thumb.
constexpr const char* kSliderPictures[] = {"images/trake_slider.bmp", "images/trake_slider1.bmp", "images/thumb.bmp",
                                           "images/thumb1.bmp"};
// Play, Pause, Stop, Snapshot, Open Snapshot Folder.
constexpr const char* kButtonStrips[] = {"images/button_play.png", "images/button_pause.png", "images/button_stop.png",
                                         "images/button_Camera.png", "images/button_open_folder.png"};

}  // namespace

CPlayerDlg::CPlayerDlg(QWidget* parent)
    : CSkinnedDialog({.size = QSize(kPlayerPanelWidth, kPlayerPanelHeight),
                      .fill = kPanelFill,
                      .background = kBackground},
                     parent, Qt::Widget)
{
    // A dialog is a window of its own even with a parent; the panel sits inside the main window.
    setWindowFlags(Qt::Widget);

    // The video view is made before the graph, which is given it to draw into.
    video_ = new VideoView(this);
    SetControlId(video_, IDC_PLAYER_VIDEO);
    slider_ = new CBitmapSlider(this);
    SetControlId(slider_, IDC_PLAYER_SLIDER);
    // Each entry holds a reference to the member pointer, so the loop below assigns play_, pause_
    // and the rest.
    struct Button {
        CAlphaButton*& button;
        int id;
        const char* text;
    };
    const Button buttons[] = {
        {play_, IDC_PLAYER_PLAY, "Play"},
        {pause_, IDC_PLAYER_PAUSE, "Pause"},
        {stop_, IDC_PLAYER_STOP, "Stop"},
        {snapshot_, IDC_PLAYER_SNAPSHOT, "Camera"},
        {openFolder_, IDC_PLAYER_OPEN_FOLDER, "Open"},
    };
    for (const Button& b : buttons) {
        b.button = new CAlphaButton(QString::fromUtf8(b.text), this);
        SetControlId(b.button, b.id);
        // No focus and no auto-default, so a click leaves the keyboard focus where it was and no
        // panel button becomes the default button.
        b.button->setFocusPolicy(Qt::NoFocus);
        b.button->setAutoDefault(false);
    }
    connect(play_, &QPushButton::clicked, this, [this] {
        if (graph_)
            PlaySource();
    });
    connect(pause_, &QPushButton::clicked, this, &CPlayerDlg::OnBnClickedPause);
    connect(stop_, &QPushButton::clicked, this, [this] { StopSource(); });
    connect(snapshot_, &QPushButton::clicked, this, &CPlayerDlg::OnBnClickedSnapshot);
    connect(openFolder_, &QPushButton::clicked, this, &CPlayerDlg::OnBnClickedOpenSnapshotFolder);

    // The graph posts WM_GRAPHNOTIFY to the panel; event hands that message back to the graph to
    // dispatch.
    graph_ = std::make_unique<PlaybackGraph>(video_);
    graph_->SetNotifyWindow(this, WM_GRAPHNOTIFY);
    graph_->SetDvdSourceLookup(DvdTitleSetSource);
}

// Eleven entries in all: the two backgrounds, the four slider pictures and the five button strips.
QStringList CPlayerDlg::SkinPictures()
{
    QStringList pictures{QString::fromUtf8(kBackground), QString::fromUtf8(kTimeBackground)};
    for (const char* file : kSliderPictures)
        pictures << QString::fromUtf8(file);
    for (const char* file : kButtonStrips)
        pictures << QString::fromUtf8(file);
    return pictures;
}

CPlayerDlg::~CPlayerDlg()
{
    // Stopped first, so no later tick reaches OnTimer.
    positionTimer_.stop();
    // The graph posts nothing once it is gone; messages already queued die with the panel.
    graph_.reset();
}

bool CPlayerDlg::LoadSkin()
{
    // A missing background leaves the panel's fill; the panel goes on without a message.
    CSkinnedDialog::LoadSkin();
    // The result is true whatever loads; a time background that is not found leaves
    // timeBackground_ as it was.
    QString path;
    if (ProgramFilePath(QString::fromUtf8(kTimeBackground), path))
        LoadBitmapFromFile(path, timeBackground_);
    return true;
}

bool CPlayerDlg::InitControls()
{
    LoadImages();
    InitToolTips();
    // The video view fills the panel above the control band: with the fixed 343-row panel and a
    // 90-row band it gets 253 rows.
    video_->setGeometry(0, 0, width(), height() - kPlayerControlBand);
    UpdateControls();
    return true;
}

bool CPlayerDlg::LoadImages()
{
    // Missing pictures leave the controls concerned undrawn; no message.
    QString channel, channelActive, thumb, thumbDragged;
    ProgramFilePath(QString::fromUtf8(kSliderPictures[0]), channel);
    ProgramFilePath(QString::fromUtf8(kSliderPictures[1]), channelActive);
    ProgramFilePath(QString::fromUtf8(kSliderPictures[2]), thumb);
    ProgramFilePath(QString::fromUtf8(kSliderPictures[3]), thumbDragged);
    slider_->SetChannelBitmaps(channel, channelActive);
    slider_->SetThumbBitmaps(thumb, thumbDragged);
    slider_->SetDrawFocusRect(false);
    slider_->Enable(true);
    slider_->SetMargins(2, 3, 2, 0);

    CAlphaButton* const buttons[] = {play_, pause_, stop_, snapshot_, openFolder_};
    static_assert(std::size(kButtonStrips) == sizeof(buttons) / sizeof(buttons[0]));
    // The first strip that cannot be found or loaded ends the loop, so that button and each one
    // after it in the list stay without a picture.
    for (size_t i = 0; i < std::size(kButtonStrips); ++i) {
        QString path;
        if (!ProgramFilePath(QString::fromUtf8(kButtonStrips[i]), path) || !buttons[i]->LoadImage(path))
            break;
    }
    return true;
}

void CPlayerDlg::InitToolTips()
{
    play_->setToolTip(QStringLiteral("Play"));
    pause_->setToolTip(QStringLiteral("Pause"));
    stop_->setToolTip(QStringLiteral("Stop"));
    snapshot_->setToolTip(QStringLiteral("Snapshot"));
    openFolder_->setToolTip(QStringLiteral("Open Snapshot Folder"));
}

void CPlayerDlg::LayoutControls()
{
    // Nothing is placed until the Play strip has loaded, since each button's size is taken from
    // that strip's frame size.
    if (!play_ || !play_->strip().HasImage())
        return;
    const QRect& client = clientRect();
    const int L = client.left();
    const int B = client.top() + client.height();
    // Play and Pause share one spot; UpdateControls shows only one of them at a time.
    play_->MoveTo(L + 55, B - 44);
    pause_->MoveTo(L + 55, B - 44);
    const QSize size = play_->strip().GetFrameSize();
    // Stop, Snapshot and Open follow in a row, 20 pixels apart: with 40-pixel frames and Play at x
    // 55, Stop sits at 115, Snapshot at 175 and Open at 235.
    stop_->setGeometry(play_->x() + size.width() + 20, play_->y(), size.width(), size.height());
    snapshot_->setGeometry(stop_->x() + size.width() + 20, play_->y(), size.width(), size.height());
    openFolder_->setGeometry(snapshot_->x() + size.width() + 20, play_->y(), size.width(), size.height());
    // The slider keeps its channel picture's size whatever it is asked for.
    slider_->setGeometry(L + 15, B - 67, client.width() - 30, 5);
}

void CPlayerDlg::PaintSkin(QPainter& painter)
{
    const int W = clientRect().width();
    const int B = clientRect().height();
    // The video view is a child and paints itself over this.
    CSkinnedDialog::PaintSkin(painter);
    // With a client height of 343 the band spans rows 253 to 276 and the text rows 258 to 276,
    // both ending 67 rows above the bottom, where the slider starts.
    StretchBitmapToRect(QRect(0, B - kTimeBandTop, W, kTimeBandTop - kTimeTextBottom), painter, timeBackground_);
    painter.save();
    painter.setFont(DefaultGuiFont());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, B - kTimeTextTop, W, kTimeTextTop - kTimeTextBottom), Qt::AlignCenter, TimeText());
    painter.restore();
}

void CPlayerDlg::SetSource(const std::string& sourcePath, IVideoTask* task)
{
    // The new source is stored first so CloseWhenNotTheSource compares it with the file the graph
    // opened.
    sourcePath_ = sourcePath;
    task_ = task;
    CloseWhenNotTheSource();
}

void CPlayerDlg::CloseWhenNotTheSource()
{
    // A stopped picture is the start of what Play would play; once the item shown is another one (or
    // none: cleared, removed, several selected), it would be taken for that item's, and Snapshot would
    // save it. Playback that runs or is paused goes on until it stops.
    if (!graph_ || graph_->state() != PlaybackState::Stopped || openedPath_ == sourcePath_)
        return;
    graph_->Close();
    openedPath_.clear();
    positionTimer_.stop();
    video_->update();
}

void CPlayerDlg::UpdateControls()
{
    if (!graph_)
        return;
    const PlaybackState state = graph_->state();
    const bool running = state == PlaybackState::Running;
    const bool playing = running || state == PlaybackState::Paused;
    slider_->Enable(playing);
    // Play is enabled with a source to open or a paused graph to resume; Snapshot also works on a
    // stopped picture that is still open.
    play_->setEnabled(!sourcePath_.empty() || state == PlaybackState::Paused);
    play_->setVisible(!running);
    pause_->setVisible(running);
    stop_->setEnabled(playing);
    snapshot_->setEnabled(state != PlaybackState::Closed);
    UpdateTimeText();
}

void CPlayerDlg::EnablePlay(bool enable)
{
    play_->setEnabled(enable);
}

bool CPlayerDlg::PlaySource()
{
    if (!graph_)
        return false;
    PlaybackState state = graph_->state();
    // Only a closed or stopped graph with a source is opened; a paused graph resumes where it is
    // without reopening.
    if ((state == PlaybackState::Closed || state == PlaybackState::Stopped) && !sourcePath_.empty()) {
        // Opening closes what was open: Play after Stop starts the file again from its start.
        openedPath_.clear();
        if (graph_->OpenFile(sourcePath_) != S_OK) {
            positionTimer_.stop();
            return false;
        }
        openedPath_ = sourcePath_;
        StartPositionTimer();
        state = graph_->state();
    }
    // The state is read again after an open; a running graph skips Run and only refreshes the
    // controls.
    if (state == PlaybackState::Paused || state == PlaybackState::Stopped) {
        if (graph_->Run() == E_FAIL)
            return false;
    }
    UpdateControls();
    return true;
}

bool CPlayerDlg::CanSeekAndTime() const
{
    // Both capability bits must be present; either one alone counts as no seeking.
    return (graph_->seekingCapabilities() & kSeekAndDuration) == kSeekAndDuration;
}

void CPlayerDlg::StartPositionTimer()
{
    // A duration of zero or less is no duration: no empty range, no polling.
    int64_t duration = 0;
    // A duration of 600,000,000 units gives a slider range of 0 to 60,000 ms and a tick every 200
    // ms.
    if (CanSeekAndTime() && graph_->GetDuration(&duration) == S_OK && duration > 0) {
        slider_->Enable(true);
        slider_->SetRange(0, static_cast<int>(duration / kUnitsPerMillisecond));
        slider_->SetPos(0);
        positionTimer_.start(kPlayPositionPeriodMs, this);
    } else {
        slider_->Enable(false);
        positionTimer_.stop();
    }
}

bool CPlayerDlg::StopSource()
{
    if (!graph_)
        return false;
    const PlaybackState state = graph_->state();
    // Only a running or paused graph is stopped; a stopped or closed one goes straight to the
    // close check, which closes it if another item is now shown.
    if (state == PlaybackState::Running || state == PlaybackState::Paused)
        graph_->Stop();
    CloseWhenNotTheSource();
    UpdateControls();
    video_->repaint();
    return true;
}

void CPlayerDlg::OnBnClickedPause()
{
    if (graph_ && graph_->state() == PlaybackState::Running)
        graph_->Pause();
    UpdateControls();
}

void CPlayerDlg::OnGraphEvent(long code, intptr_t, intptr_t)
{
    // The end of the file is handled like the Stop button, closing the graph as well if the item
    // shown has changed.
    if (code == EC_COMPLETE)
        StopSource();
}

void CPlayerDlg::timerEvent(QTimerEvent* event)
{
    // Other timers belong to the base dialog.
    if (event->timerId() == positionTimer_.timerId())
        OnTimer(TIMER_PLAY_POSITION);
    else
        CSkinnedDialog::timerEvent(event);
}

void CPlayerDlg::OnTimer(int)
{
    int64_t position = 0;
    // No update while a drag is in progress, so polling never pulls the thumb from under the
    // mouse; a graph that cannot seek and time is not polled either.
    if (dragState_ != kNoDrag || !graph_ || !CanSeekAndTime() || graph_->state() == PlaybackState::Closed ||
        graph_->GetCurrentPosition(&position) != S_OK)
        return;
    slider_->SetPos(static_cast<int>(position / kUnitsPerMillisecond));
    slider_->update();
    UpdateTimeText();
}

QString CPlayerDlg::FormatPlayTime() const
{
    int64_t position = 0;
    int64_t duration = 0;
    if (!graph_ || graph_->GetCurrentPosition(&position) != S_OK || graph_->GetDuration(&duration) != S_OK)
        return QString();
    // Both values are turned into milliseconds first: 900,000,000 units become 90,000 ms before
    // formatting.
    return QString::fromStdString(FormatDuration(position / kUnitsPerMillisecond) + "/" +
                                  FormatDuration(duration / kUnitsPerMillisecond));
}

QString CPlayerDlg::TimeText() const
{
    // A missing graph counts as closed and gives the zero text.
    const PlaybackState state = graph_ ? graph_->state() : PlaybackState::Closed;
    if (state == PlaybackState::Running || state == PlaybackState::Paused)
        return FormatPlayTime();
    return QString::fromUtf8(kZeroPlayTime);
}

void CPlayerDlg::UpdateTimeText()
{
    const int B = clientRect().height();
    // Repaints only the time band, the same rectangle PaintSkin fills with its picture.
    update(QRect(0, B - kTimeBandTop, clientRect().width(), kTimeBandTop - kTimeTextBottom));
}

void CPlayerDlg::SeekToMilliseconds(intptr_t position)
{
    if (graph_ && graph_->state() != PlaybackState::Closed)
        graph_->SeekTo(static_cast<int64_t>(position) * kUnitsPerMillisecond);
    UpdateTimeText();
}

void CPlayerDlg::OnBitmapSliderClick()
{
    // Kept as an int so OnBitmapSliderChanged can tell whether to run the graph again once the
    // drag ends.
    dragState_ = static_cast<int>(graph_->state());
    // The picture holds while the thumb moves.
    if (graph_->state() == PlaybackState::Running)
        graph_->Pause();
}

void CPlayerDlg::OnBitmapSliderTrack(intptr_t position)
{
    SeekToMilliseconds(position);
}

void CPlayerDlg::OnBitmapSliderChanged(intptr_t position)
{
    SeekToMilliseconds(position);
    // Key moves arrive here without a click and only seek.
    if (dragState_ == static_cast<int>(PlaybackState::Running))
        graph_->Run();
    // Reset so the position timer moves the thumb again.
    dragState_ = kNoDrag;
}

std::string CPlayerDlg::SnapshotFolder()
{
    // The same documents/product folder that the main window's SetDefaultOutputFolder creates;
    // this function only builds the path and creates nothing.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        return "";
    return (documents + QLatin1Char('/') + QString::fromUtf8(kProductName) + QLatin1Char('/')).toStdString();
}

void CPlayerDlg::OnBnClickedSnapshot()
{
    // A source without video has nothing to take; a missing folder takes nothing either.
    if (!graph_ || graph_->state() == PlaybackState::Closed || !graph_->hasVideo())
        return;
    const std::string folder = SnapshotFolder();
    if (folder.empty() || !QFileInfo(QString::fromStdString(folder)).isDir())
        return;
    // The local time of the click goes to MakeSnapshotFileName to name the file in that folder.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    graph_->SaveSnapshot(MakeSnapshotFileName(folder, local));
}

void CPlayerDlg::OnBnClickedOpenSnapshotFolder()
{
    ShellOpen(QString::fromStdString(SnapshotFolder()));
}

void CPlayerDlg::keyPressEvent(QKeyEvent* event)
{
    // Not the dialog's handling, which would hide the panel on Esc.
    QWidget::keyPressEvent(event);
}

bool CPlayerDlg::event(QEvent* event)
{
    // ControlMessage gives 0 for events that are not control messages; those go to the base dialog
    // unchanged.
    const int message = ControlMessage(event);
    if (message == 0)
        return CSkinnedDialog::event(event);
    const auto* control = static_cast<const ControlEvent*>(event);
    switch (message) {
    case WM_GRAPHNOTIFY:
        // HandleEvents is given the panel as the GraphEventCallback, which is how the end of the
        // file reaches OnGraphEvent.
        if (graph_)
            graph_->HandleEvents(this);
        return true;
    case WM_BITMAPSLIDER_CLICK:
        OnBitmapSliderClick();
        return true;
    case WM_BITMAPSLIDER_TRACK:
        // Track and Changed carry the slider position, in milliseconds, in the message's lparam.
        OnBitmapSliderTrack(control->lparam());
        return true;
    case WM_BITMAPSLIDER_CHANGED:
        OnBitmapSliderChanged(control->lparam());
        return true;
    default:
        return CSkinnedDialog::event(event);
    }
}
