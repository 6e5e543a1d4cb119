// The edit dialog's preview: the graphs and filters, the preview script, Play, Pause and Stop, the
// position timer, seeking from the progress slider and its markers, volume and mute.

#include <QLabel>
#include <limits>

#include "common/duration_text.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/program_file.h"
#include "controls/x_slider_ctrl.h"
#include "controls/xp_tab_ctrl.h"
#include "edit/edit_dialog.h"
#include "edit/geometry/preview_position.h"
#include "edit/preview/static_preview.h"
#include "engine/encoder_command.h"
#include "engine/video_task.h"
#include "playback/dvd_source.h"
#include "script/script_writer.h"
#include "services/message_box.h"

namespace {

constexpr const char* kPreviewErrorText = "Error at previewing, please reinstall to recover this error.";

// Milliseconds as the player's microseconds; a duration past the player's clock saturates.
int64_t MicrosecondsOf(int64_t ms)
{
    // Player times are microseconds: 90,000 ms becomes 90,000,000 µs. On overflow the result
    // clamps to the int64 limit with the input's sign.
    int64_t us = 0;
    if (__builtin_mul_overflow(ms, int64_t{1000}, &us))
        return ms > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    return us;
}

}  // namespace

PreviewPlayerFactory DefaultPreviewPlayerFactory()
{
    // Each call makes a fresh player wired to look up DVD title-set sources.
    return []() -> std::unique_ptr<IPreviewPlayer> {
        auto player = std::make_unique<CPreviewPlayer>();
        player->SetDvdSourceLookup(DvdTitleSetSource);
        return player;
    };
}

// Any other id gives null.
IFilterBase* CEditDlg::filter(FILTER_ID id) const
{
    switch (id) {
    case FILTER_CROP:
        return cropFilter_;
    case FILTER_TEXT_WATERMARK:
        return textFilter_;
    case FILTER_IMAGE_WATERMARK:
        return imageFilter_;
    case FILTER_EFFECT:
        return effectFilter_;
    case FILTER_CROP_FRAME:
        return cropFrameFilter_;
    }
    return nullptr;
}

// Each pointer may be null when its creation fails; true needs both graphs and the crop, image,
// text and effect filters.
bool CEditDlg::CreatePreviewFilters()
{
    sourceGraph_ = CreateGraph();
    outputGraph_ = CreateGraph();
    cropFilter_ = CreateFilter(FILTER_CROP);
    imageFilter_ = CreateFilter(FILTER_IMAGE_WATERMARK);
    textFilter_ = CreateFilter(FILTER_TEXT_WATERMARK);
    effectFilter_ = CreateFilter(FILTER_EFFECT);
    cropFrameFilter_ = CreateFilter(FILTER_CROP_FRAME);
    return sourceGraph_ && outputGraph_ && cropFilter_ && imageFilter_ && textFilter_ && effectFilter_;
}

void CEditDlg::DestroyPreviewFilters()
{
    DestoryGraph(sourceGraph_);
    sourceGraph_ = nullptr;
    DestoryGraph(outputGraph_);
    outputGraph_ = nullptr;
    // Every pointer is nulled after destruction so the getters report none.
    for (IFilterBase** filter : {&textFilter_, &imageFilter_, &cropFilter_, &effectFilter_, &cropFrameFilter_}) {
        DestoryFilter(*filter);
        *filter = nullptr;
    }
}

// Runs on each Play from the stopped state, and needs a non-null player. The source graph gets
// only the crop-frame filter; the output graph gets image, text, crop and effect, in that order.
// The views' current rects become the players' video areas.
void CEditDlg::StartPreviewGraphs()
{
    if (sourceGraph_)
        sourceGraph_->AddFilter(cropFrameFilter_);
    if (outputGraph_) {
        for (IFilterBase* filter : {imageFilter_, textFilter_, cropFilter_, effectFilter_})
            outputGraph_->AddFilter(filter);
    }
    player_->PT_Init(100);
    player_->PT_InitVideoOrg(sourceView_, sourceView_->rect(), sourceGraph_);
    player_->PT_InitVideoPreview(outputView_, outputView_->rect(), outputGraph_);
    player_->PT_SetOutputFrame(KeptOutputFrame());
}

std::optional<OutputFrame> CEditDlg::KeptOutputFrame() const
{
    // Without settings or an owning task there is no profile to compare, so no kept frame.
    if (!settings_ || !settings_->owner)
        return std::nullopt;
    const ConversionProfile& output = settings_->owner->GetProfile();
    const ConversionProfile& source = settings_->owner->GetSourceProfile();
    if (!KeepsSetFrame(output, source))
        return std::nullopt;
    return OutputFrameOf(output, source);
}

bool CEditDlg::WritePreviewScript()
{
    // Overwrites the item's script path with a script built from the source path.
    return WriteScriptFile(scriptPath_, MakePreviewScript(sourcePath_));
}

PlayState CEditDlg::CurrentPlayState() const
{
    // A missing player counts as stopped, so the buttons show the stopped state.
    return player_ ? player_->PT_PlayState() : PLAYSTATE_STOPPED;
}

void CEditDlg::OnBnClickedPlay()
{
    if (!player_)
        return;
    // Play toggles a paused preview back on through PT_Pause and ignores a playing one; only the
    // stopped state builds and starts a new preview.
    switch (player_->PT_PlayState()) {
    case PLAYSTATE_PAUSED:
        player_->PT_Pause();
        return;
    case PLAYSTATE_PLAYING:
        return;
    default:
        break;
    }
    StartPreviewGraphs();
    // A script that cannot be written plays nothing, without a message.
    if (WritePreviewScript()) {
        // A negative result is a failed start; volume is applied only after a successful start, so
        // a muted dialog starts silent.
        if (player_->PT_Play(scriptPath_, this) < 0) {
            ShowPreviewError();
        } else {
            ApplyVolume();
        }
    }
    // Reached only on a fresh start, successful or not, so a resume keeps the thumb where it was.
    progress_->SetPosRedraw(0);
}

void CEditDlg::ShowPreviewError()
{
    ShowMessageBox(this, QString::fromUtf8(kPreviewErrorText), MessageIcon::Critical, MessageButtons::Ok,
                   QString::fromUtf8(kProductName));
}

void CEditDlg::OnPreviewNotify(intptr_t code)
{
    // A source that fails after PT_Play has returned is a failure to play as well; once the
    // dialog is closing, nobody is shown it. The end of playback shows at the next tick.
    if (code == PREVIEW_FAILED && isVisible())
        ShowPreviewError();
}

void CEditDlg::OnBnClickedPause()
{
    if (player_)
        player_->PT_Pause();
}

void CEditDlg::OnBnClickedStop()
{
    if (player_)
        player_->PT_Stop();
    // Repaints both views and returns the thumb to the start.
    sourceView_->update();
    outputView_->update();
    progress_->SetPosRedraw(0);
}

void CEditDlg::StopPreview()
{
    // Playback belongs to this thread: a stop ends it whatever it is doing, starting included.
    if (player_)
        player_->PT_Stop();
}

void CEditDlg::OnTimer(int id)
{
    if (id != TIMER_PREVIEW_POSITION)
        return;
    const PlayState state = CurrentPlayState();
    // Slider and time text follow the player only while playing; the buttons are updated on every
    // tick in any state.
    if (state == PLAYSTATE_PLAYING) {
        const int64_t start = player_->PT_GetStartTime();
        const int64_t end = player_->PT_GetTotalTime();
        const int64_t current = player_->PT_GetCurentTime();
        // After a seek the counter is 1: the first tick raises it to 2 and skips the thumb update,
        // so the thumb is not pulled back to the old position; the second tick reaches 3, resets
        // it to 0 and updates again.
        if (settleCounter_ > 0 && ++settleCounter_ == 3)
            settleCounter_ = 0;
        if (settleCounter_ == 0) {
            // When no position comes back, the thumb is left where it is.
            if (const std::optional<int> position = SliderPositionOfTime(start, end, current, progress_->minimum(),
                                                                         progress_->maximum()))
                progress_->SetPosRedraw(*position);
        }
        // Player microseconds divided by 1000 become milliseconds for the text.
        timeText_->setText(QString::fromStdString(FormatDuration(current / 1000) + "/" + FormatDuration(end / 1000)));
    }
    UpdatePlayButtons(state);
}

void CEditDlg::UpdatePlayButtons(PlayState state)
{
    const bool playing = state == PLAYSTATE_PLAYING;
    play_->setEnabled(!playing);
    pause_->setEnabled(playing);
    stop_->setEnabled(playing || state == PLAYSTATE_PAUSED);
    // The progress slider stays enabled: its markers set the trim in every state, and only the
    // seek waits for playback.
}

void CEditDlg::OnProgressThumbMoved(intptr_t id, intptr_t value)
{
    if (id != IDC_PROGRESS || !player_)
        return;
    const std::optional<int64_t> time = SliderSeekTime(player_->PT_GetStartTime(), player_->PT_GetTotalTime(),
                                                       static_cast<int>(value), progress_->minimum(),
                                                       progress_->maximum());
    // Paused or stopped, nothing seeks.
    if (time && player_->PT_PlayState() == PLAYSTATE_PLAYING) {
        // Setting the counter to 1 holds the thumb for one tick while the player settles at the
        // new position.
        player_->PT_SetPosEx(*time);
        settleCounter_ = 1;
    }
}

void CEditDlg::OnTrimStartMarkerMoved(intptr_t id, intptr_t value)
{
    OnMarkerMoved(id, value, true);
}

void CEditDlg::OnTrimEndMarkerMoved(intptr_t id, intptr_t value)
{
    OnMarkerMoved(id, value, false);
}

void CEditDlg::OnMarkerMoved(intptr_t id, intptr_t value, bool start)
{
    if (id != IDC_PROGRESS)
        return;
    // The views stay bound to the page they show.
    tab_->SelectTab(kTrimTab);
    // Brings the trim page forward so the marker's effect is visible.
    int64_t startTime = player_ ? player_->PT_GetStartTime() : 0;
    int64_t endTime = player_ ? player_->PT_GetTotalTime() : 0;
    // Until the player knows the clip's length (and without a player), the slider spans the
    // item's own duration.
    if (endTime == 0 || endTime <= startTime) {
        startTime = 0;
        endTime = MicrosecondsOf(ItemDuration());
    }
    const std::optional<int64_t> time = SliderSeekTime(startTime, endTime, static_cast<int>(value),
                                                       progress_->minimum(), progress_->maximum());
    if (!time)
        return;
    // The seek time is in microseconds, so it is divided by 1000 for the trim page's milliseconds.
    if (start)
        SetTrimStartFromSlider(*time / 1000);
    else
        SetTrimEndFromSlider(*time / 1000);
    // A moved marker also seeks a playing preview to that point, with the same settle hold as the
    // thumb.
    if (player_ && player_->PT_PlayState() == PLAYSTATE_PLAYING) {
        player_->PT_SetPosEx(*time);
        settleCounter_ = 1;
    }
}

void CEditDlg::OnVolumeChanged(intptr_t id, intptr_t value)
{
    // The value is stored for any control id but only sent to the player for the volume slider.
    volume_ = static_cast<int>(value);
    if (id == IDC_VOLUME_SLIDER)
        ApplyVolume();
}

void CEditDlg::ApplyVolume()
{
    // Mute sends 0 while volume_ keeps the level, so unmuting restores it.
    if (player_)
        player_->PT_SetVolume(soundOn_ ? volume_ : 0);
}

void CEditDlg::OnBnClickedVolume()
{
    QString path;
    // Only checks that the program folder can be found; if it cannot, neither the mute state nor
    // the image changes.
    if (!ProgramFilePath(QStringLiteral("images/button_volume.png"), path))
        return;
    // Picks the image for the state being entered: turning sound off loads the mute image.
    const char* strip = soundOn_ ? "images/button_volume_mute.png" : "images/button_volume.png";
    if (ProgramFilePath(QString::fromUtf8(strip), path))
        volumeButton_->LoadImage(path);
    // Toggles even when the new image could not be found.
    soundOn_ = !soundOn_;
    ApplyVolume();
    volumeButton_->repaint();
    // Also repaints the dialog's skin under the button, which shows through its image.
    repaint(volumeButton_->geometry());
}
