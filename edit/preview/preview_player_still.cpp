// The preview player while paused: the picture on screen is decoded once on a worker thread, and
// every change of the edits runs the preview graph over it in-process, instead of mpv rebuilding its
// graph and decoding again from the key frame before (about a second with long key frame
// intervals). mpv's graph catches up when playback resumes or seeks.
#include <QMetaObject>
#include <cmath>

#include "edit/preview/frame_filter.h"
#include "edit/preview/preview_player.h"
#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"

namespace {

// Paused, mpv's position is the shown picture's timestamp; anything else is another picture.
constexpr double kSamePosition = 1e-6;

}  // namespace

bool CPreviewPlayer::Paused() const
{
    return (phase_ == Phase::Playing && userPaused_) || phase_ == Phase::Ended;
}

bool CPreviewPlayer::StillPossible() const
{
    return session_.core() && session_.loaded() && hasVideo_ && Paused() && !session_.seeking() &&
           !stillSource_.empty();
}

void CPreviewPlayer::StartStill()
{
    if (!StillPossible() || stillDecoding_ || stillFailed_)
        return;
    mpv_handle* handle = session_.handle();
    const double at = ReadDouble(handle, "time-pos", -1);
    if (!std::isfinite(at) || at < 0)
        return;
    if (still_ && std::abs(at - stillAt_) <= kSamePosition)
        return;
    still_.reset();
    int stream = -1;
    const int64_t tracks = ReadInt(handle, "track-list/count", 0);
    for (int64_t i = 0; i < tracks && stream < 0; ++i) {
        const std::string prefix = "track-list/" + std::to_string(i) + "/";
        if (ReadText(handle, prefix + "type") == "video" && ReadFlag(handle, prefix + "selected"))
            stream = static_cast<int>(ReadInt(handle, prefix + "ff-index", -1));
    }
    if (stream < 0) {
        stillFailed_ = true;
        return;
    }
    const uint64_t ticket = ++stillTicket_;
    stillDecoding_ = true;
    stillWorker_.Start(stillSource_, stream, at, [this, ticket, at](SourceFrame frame, const std::string&) {
        // The worker is joined before the player goes, so the player is there to post to; a
        // result that comes after a newer start or a cancel is told apart by its ticket.
        QMetaObject::invokeMethod(
            this, [this, ticket, at, frame] { OnStillDecoded(ticket, at, frame); }, Qt::QueuedConnection);
    });
}

void CPreviewPlayer::OnStillDecoded(uint64_t ticket, double at, SourceFrame frame)
{
    if (ticket != stillTicket_ || !stillDecoding_)
        return;
    stillDecoding_ = false;
    const double now = session_.core() ? ReadDouble(session_.handle(), "time-pos", -1) : -1;
    if (!StillPossible() || std::abs(now - at) > kSamePosition) {
        // The picture moved on meanwhile: a later change decodes the new one.
        RebuildChangesMadeMeanwhile();
        return;
    }
    if (!frame)
        stillFailed_ = true;
    still_ = std::move(frame);
    stillAt_ = at;
    RebuildChangesMadeMeanwhile();
}

bool CPreviewPlayer::ShowStill()
{
    if (std::abs(ReadDouble(session_.handle(), "time-pos", -1) - stillAt_) > kSamePosition) {
        still_.reset();
        return false;
    }
    std::string message;
    const std::string text = CurrentGraphText(message);
    if (text == appliedGraph_) {
        lastError_ = message;
        return true;
    }
    QImage picture;
    std::string failure;
    if (text.empty() || !FilterFrame(*still_, text, picture, failure) || picture.size() != CompositeSize(Layout())) {
        // mpv builds it instead (and tells when it fails).
        still_.reset();
        stillFailed_ = true;
        return false;
    }
    lastError_ = message;
    if (appliedGraph_ == mpvGraph_)
        mpvComposite_ = composite_;
    appliedGraph_ = text;
    composite_ = std::move(picture);
    ++stillPictures_;
    ShowComposite();
    return true;
}

void CPreviewPlayer::DropStill()
{
    stillWorker_.Cancel();
    ++stillTicket_;
    stillDecoding_ = false;
    stillFailed_ = false;
    still_.reset();
}

void CPreviewPlayer::CatchUpMpvGraph()
{
    DropStill();
    // A change that waited for the picture goes to mpv now as well.
    if (appliedGraph_ == mpvGraph_ && !rebuildPending_)
        return;
    if (rebuildInFlight_) {
        rebuildPending_ = true;
        return;
    }
    RebuildInMpv();
}
