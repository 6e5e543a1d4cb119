// The preview player's output side: the edits' graph handed to mpv, and the pictures handed to the
// views.
#include "edit/preview/preview_player.h"

#include <QPainter>

#include "edit/geometry/preview_mapping.h"
#include "edit/preview/preview_pictures.h"
#include "playback/mpv_core.h"
#include "playback/mpv_properties.h"
#include "playback/video_rotation.h"

PreviewLayout CPreviewPlayer::Layout() const
{
    return {source_.target ? source_.size : QSize(),
            output_.target ? output_.size : QSize(),
            frame_,
            rotation_,
            pixelFormat_,
            fullRange_};
}

OutputEdits CPreviewPlayer::CurrentEdits(std::string& message)
{
    OutputEdits edits;
    if (!output_.graph)
        return edits;
    const CEditGraph& graph = *output_.graph;
    if (const CEditFilter* effect = graph.Enabled(FILTER_EFFECT)) {
        const EditFilterState& s = effect->state();
        if (s.saturation != 1 || s.brightness != 0 || s.contrast != 1)
            edits.tweak = encoder::TweakEdit{0, s.saturation, s.brightness, s.contrast};
    }
    const auto place = [](const EditFilterState& s) { return s.rect.topLeft() + s.cropArea.topLeft(); };
    if (const CEditFilter* image = graph.Enabled(FILTER_IMAGE_WATERMARK); image && pictures_) {
        const EditFilterState& s = image->state();
        if (!s.image.empty() && !s.rect.isEmpty()) {
            PictureFiles files;
            if (pictures_->Files(
                    PreviewPictures::kImage, s.pictureRevision, s.rect.size(),
                    [&s] { return ReadPictureFile(s.image); }, files, message))
                edits.overlays.push_back({files.picture, files.mask, place(s)});
        }
    }
    if (const CEditFilter* text = graph.Enabled(FILTER_TEXT_WATERMARK); text && pictures_) {
        const EditFilterState& s = text->state();
        const QSize size = s.bitmapSize.isEmpty() ? s.rect.size() : s.bitmapSize;
        if (!s.bitmap.isNull() && !size.isEmpty()) {
            PictureFiles files;
            if (pictures_->Files(
                    PreviewPictures::kText, s.pictureRevision, size, [&s] { return s.bitmap; }, files, message))
                edits.overlays.push_back({files.picture, files.mask, place(s)});
        }
    }
    // Cropped as the conversion crops, so no column or row shows that the output lacks.
    if (const CEditFilter* crop = graph.Enabled(FILTER_CROP); crop && !crop->state().rect.isEmpty())
        edits.crop = ConvertedCropRect(crop->state().rect, frame_);
    edits.frame = outputFrame_;
    return edits;
}

void CPreviewPlayer::ScheduleRebuild()
{
    rebuildPending_ = true;
    if (!rebuildInFlight_)
        rebuildTimer_.start();
}

void CPreviewPlayer::Rebuild()
{
    // Before the source is open the hook builds the graph; a rebuild in flight takes the changes
    // along when its picture has come.
    if (tracksReply_ != 0)
        return;  // taken along once the tracks are known
    if (!session_.core() || (phase_ != Phase::Playing && phase_ != Phase::Ended) || !hasVideo_) {
        rebuildPending_ = false;
        ResumeWhenCaughtUp();
        return;
    }
    if (rebuildInFlight_)
        return;
    if (StillPossible()) {
        StartStill();
        if (stillDecoding_)
            return;  // the change is shown on the picture being decoded
        if (still_ && ShowStill()) {
            rebuildPending_ = false;
            Deliver();
            return;
        }
    }
    RebuildInMpv();
}

void CPreviewPlayer::RebuildInMpv()
{
    rebuildPending_ = false;
    if (ApplyGraph()) {
        rebuildInFlight_ = true;
        graphPictureAwaited_ = true;
        inFlightLimit_.start();
    }
    Deliver();
    ResumeWhenCaughtUp();
}

std::string CPreviewPlayer::CurrentGraphText(std::string& message)
{
    OutputEdits edits = CurrentEdits(message);
    std::string text;
    std::string failure;
    if (!ComposePreviewGraph(Layout(), edits, text, failure)) {
        // The views still show the source.
        message = failure;
        ComposePreviewGraph(Layout(), {}, text, failure);
    }
    return text;
}

bool CPreviewPlayer::ApplyGraph()
{
    std::string message;
    const std::string text = CurrentGraphText(message);
    lastError_ = message;
    // mpv does not rebuild for an unchanged value.
    if (text == mpvGraph_) {
        // Paused on a picture filtered here: mpv's own is the right one again.
        if (appliedGraph_ != mpvGraph_ && Paused() && !mpvComposite_.isNull()) {
            appliedGraph_ = mpvGraph_;
            composite_ = mpvComposite_;
            ShowComposite();
        }
        appliedGraph_ = mpvGraph_;
        mpvComposite_ = QImage();
        return false;
    }
    if (!SetVf(text)) {
        lastError_ = "the player refused the preview's filter graph";
        return false;
    }
    appliedGraph_ = mpvGraph_ = text;
    mpvComposite_ = QImage();
    graphFailed_ = false;
    ++graphBuilds_;
    if (pictures_)
        pictures_->DeleteReplaced();
    return true;
}

bool CPreviewPlayer::SetVf(const std::string& text)
{
    // Not waited for: mpv's core asks its video output about the new graph, which may be waiting for
    // this thread to draw.
    const unsigned tag = graphTag_ + 1;
    const uint64_t reply = session_.core() ? SetLavfiGraphAsync(*session_.core(), TaggedPreviewGraph(text, tag)) : 0;
    if (reply == 0)
        return false;
    graphReply_ = reply;
    graphReplied_ = false;
    graphBefore_ = mpvGraph_;
    tagBefore_ = graphTag_;
    graphTag_ = tag;
    return true;
}

void CPreviewPlayer::OnGraphReply(const mpv_event& event)
{
    if (graphReply_ == 0 || event.reply_userdata != graphReply_)
        return;
    graphReply_ = 0;
    if (event.error >= 0) {
        graphReplied_ = true;
        return;
    }
    // Refused: mpv keeps the graph it had, and its pictures are what there is to show.
    lastError_ = "the player refused the preview's filter graph";
    if (appliedGraph_ == mpvGraph_)
        appliedGraph_ = graphBefore_;
    mpvGraph_ = graphBefore_;
    graphTag_ = tagBefore_;
    if (rebuildInFlight_ || graphPictureAwaited_)
        GraphPictureCame();
    Deliver();
}

void CPreviewPlayer::GraphPictureCame()
{
    rebuildInFlight_ = false;
    graphPictureAwaited_ = false;
    inFlightLimit_.stop();
    RebuildChangesMadeMeanwhile();
    ResumeWhenCaughtUp();
}

bool CPreviewPlayer::RebuildChangesMadeMeanwhile()
{
    if (!rebuildPending_)
        return false;
    rebuildTimer_.start();
    return true;
}

void CPreviewPlayer::OnPlaybackRestart()
{
    // A seek that mpv ran after taking the graph (its own, to show the paused picture through it) has
    // landed: whatever it hands over from now on is through that graph, so playback may go on. Its
    // first picture may still be on its way.
    if (resumeHeld_ && graphPictureAwaited_ && graphReplied_ && !rebuildPending_)
        Unpause();
}

void CPreviewPlayer::ResumeWhenCaughtUp()
{
    if (resumeHeld_ && !rebuildPending_ && !graphPictureAwaited_)
        Unpause();
}

void CPreviewPlayer::Unpause()
{
    resumeHeld_ = false;
    int play = 0;
    if (!session_.core() || session_.core()->SetPropertyAsync("pause", MPV_FORMAT_FLAG, &play) == 0)
        userPaused_ = true;
}

void CPreviewPlayer::OnVideoReconfig()
{
    if (!session_.core())
        return;
    if (const uint64_t reply = session_.core()->GetPropertyAsync("video-out-params", MPV_FORMAT_NODE))
        outSizeReply_ = reply;
    // The container did not tell the size: the decoder's is taken and the graph built again.
    if (frame_.isEmpty() && phase_ != Phase::Idle)
        decodedSizeReply_ = session_.core()->GetPropertyAsync("video-params", MPV_FORMAT_NODE);
    // The decoder's pixel format and colour levels, which the colour's filters depend on as the conversion's do.
    if (pixelFormat_.empty() && phase_ != Phase::Idle)
        pixelFormatReply_ = session_.core()->GetPropertyAsync("video-params", MPV_FORMAT_NODE);
}

void CPreviewPlayer::OnPropertyReply(const mpv_event& event)
{
    const auto& property = *static_cast<const mpv_event_property*>(event.data);
    if (pixelFormatReply_ != 0 && event.reply_userdata == pixelFormatReply_) {
        pixelFormatReply_ = 0;
        const bool read = event.error >= 0 && property.format == MPV_FORMAT_NODE;
        const std::string format = read ? MemberText(*static_cast<const mpv_node*>(property.data), "pixelformat") : "";
        const bool fullRange = read &&
                               MemberText(*static_cast<const mpv_node*>(property.data), "colorlevels") == "full";
        if (!format.empty() && (pixelFormat_ != format || fullRange_ != fullRange)) {
            pixelFormat_ = format;
            fullRange_ = fullRange;
            // Built again only where the edits are written otherwise for the format.
            std::string message;
            if (CurrentGraphText(message) != mpvGraph_)
                ScheduleRebuild();
        }
        return;
    }
    const QSize size = event.error >= 0 && property.format == MPV_FORMAT_NODE
                           ? ImageSize(*static_cast<const mpv_node*>(property.data))
                           : QSize();
    if (outSizeReply_ != 0 && event.reply_userdata == outSizeReply_) {
        outSizeReply_ = 0;
        // A picture drawn on trust was of another size: drawn again as what it is.
        if (drawnOnTrust_ && size != outSize_)
            redrawOwed_ = true;
        drawnOnTrust_ = false;
        outSize_ = size;
    } else if (decodedSizeReply_ != 0 && event.reply_userdata == decodedSizeReply_) {
        decodedSizeReply_ = 0;
        if (frame_.isEmpty()) {
            frame_ = UprightSize(size, rotation_);
            if (!frame_.isEmpty())
                ScheduleRebuild();
        }
    }
}

// ---- pictures

QSize CPreviewPlayer::MpvPictureSize() const
{
    const QSize composite = CompositeSize(Layout());
    return composite.isEmpty() ? composite : composite + QSize(0, kPreviewTagRows);
}

bool CPreviewPlayer::OfGraphInMpv(const QImage& picture) const
{
    if (picture.height() < kPreviewTagRows || picture.width() < 1)
        return false;
    const int tag = PreviewTagOfColour(picture.pixel(picture.width() / 2, picture.height() - 1) & 0xffffffu);
    return tag >= 0 && static_cast<unsigned>(tag) == graphTag_ % kPreviewTags;
}

void CPreviewPlayer::TakeFrame(bool waiting)
{
    if (!session_.core())
        return;
    if (!waiting && !redrawOwed_)
        return;
    // A picture that comes before the source is known loaded, or before its output size, is taken
    // so that playback goes on, and drawn again once it can be shown: paused, no other comes.
    redrawOwed_ = false;
    const QSize picture = MpvPictureSize();
    if (!session_.loaded() || !hasVideo_ || picture.isEmpty()) {
        QImage none;
        if (waiting)
            session_.core()->Render(none);
        redrawOwed_ = ((!session_.loaded() && phase_ == Phase::Loading) || tracksReply_ != 0) && !picture.isEmpty();
        return;
    }
    // While mpv's size is on its way the picture may already be of a new one. One of the size the
    // graph makes is drawn at once (if mpv dropped the graph, the picture is drawn again as such
    // when the size comes); any other waits for the size.
    const QSize out = outSizeReply_ != 0 && outSize_ != picture ? QSize() : outSize_;
    if (out.isEmpty()) {
        QImage none;
        if (waiting)
            session_.core()->Render(none);
        redrawOwed_ = true;
        return;
    }
    if (appliedGraph_ != mpvGraph_) {
        // A picture filtered here is shown; mpv's, of its older graph, is only kept.
        QImage drawn(out, QImage::Format_RGB32);
        if (session_.core()->Render(drawn) && out == picture && OfGraphInMpv(drawn))
            mpvComposite_ = std::move(drawn);
        return;
    }
    const PreviewLayout layout = Layout();
    if (out == picture) {
        // Pictures of a graph before the one in mpv (filtered ahead, or drawn again) are not shown:
        // the views keep what they show, edits on their way included.
        QImage drawn(picture, QImage::Format_RGB32);
        if (!session_.core()->Render(drawn))
            return;
        drawnOnTrust_ = drawnOnTrust_ || outSizeReply_ != 0;
        if (!OfGraphInMpv(drawn))
            return;
        composite_ = std::move(drawn);
        if (graphPictureAwaited_)
            GraphPictureCame();
        retriedAfterFailure_ = false;
        ShowComposite();
        return;
    }
    // mpv dropped a graph that failed and shows the plain source. While a graph is on its way, it may
    // also be a picture from before it (of a graph before, or the last drawn again), which tells
    // nothing of it: only one handed over anew after mpv took it does.
    QImage plain(out, QImage::Format_RGB32);
    bool fresh = false;
    if (!session_.core()->Render(plain, &fresh))
        return;
    if (graphPictureAwaited_ && (!graphReplied_ || !fresh))
        return;
    if (graphPictureAwaited_)
        GraphPictureCame();
    GraphFailed();
    sourcePicture_ = layout.sourceView.isEmpty()
                         ? QImage()
                         : plain.scaled(layout.sourceView, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    outputPicture_ = QImage();
    ++framesShown_;
    Deliver();
}

void CPreviewPlayer::ShowComposite()
{
    const PreviewLayout layout = Layout();
    sourcePicture_ = layout.sourceView.isEmpty() ? QImage() : composite_.copy(SourceHalf(layout));
    outputPicture_ = layout.outputView.isEmpty() ? QImage() : composite_.copy(OutputHalf(layout));
    ++framesShown_;
    Deliver();
}

void CPreviewPlayer::InFlightTooLong()
{
    // Only the next change waits no longer; the pictures of the graph before stay unshown.
    rebuildInFlight_ = false;
    if (session_.core() && session_.loaded() && hasVideo_ && outSizeReply_ == 0 && !outSize_.isEmpty() &&
        outSize_ != MpvPictureSize())
        GraphFailed();
    // Long after mpv took the graph, its seek to the paused picture has run: all it plays now is through
    // the graph (and told so), should neither its picture nor its restart have been seen.
    if (!RebuildChangesMadeMeanwhile() && resumeHeld_ && graphPictureAwaited_ && graphReplied_)
        Unpause();
}

void CPreviewPlayer::GraphFailed()
{
    if (graphFailed_)
        return;
    graphFailed_ = true;
    lastError_ = "the preview's filter graph failed; the edits cannot be shown";
    Notify(PREVIEW_FAILED);
    // A picture file may have gone (a cleaner of the temporary folder): written anew, once.
    if (!retriedAfterFailure_ && pictures_) {
        retriedAfterFailure_ = true;
        pictures_->Forget();
        appliedGraph_.clear();
        mpvGraph_.clear();
        ScheduleRebuild();
    }
}

QImage CPreviewPlayer::SourcePicture() const
{
    const CEditFilter* frameFilter = source_.graph ? source_.graph->Enabled(FILTER_CROP_FRAME) : nullptr;
    if (sourcePicture_.isNull() || !frameFilter || frame_.isEmpty())
        return sourcePicture_;
    const auto marked = MapSourceRectToDisplay(QRect(QPoint(0, 0), frame_), sourcePicture_.rect(),
                                               frameFilter->state().rect);
    if (!marked)
        return sourcePicture_;
    QImage picture = sourcePicture_.copy();
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(255, 255, 0), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(marked->adjusted(0, 0, -1, -1));
    return picture;
}

QImage CPreviewPlayer::OutputPicture() const
{
    // While mpv builds the next graph, the watermarks' new places are outlined at once.
    if (outputPicture_.isNull() || !output_.graph || !(rebuildPending_ || rebuildInFlight_ || graphPictureAwaited_) ||
        frame_.isEmpty())
        return outputPicture_;
    const CEditFilter* crop = output_.graph->Enabled(FILTER_CROP);
    const QRect shown = crop && !crop->state().rect.isEmpty() ? ConvertedCropRect(crop->state().rect, frame_)
                                                              : QRect(QPoint(0, 0), frame_);
    const auto display = OutputDisplayRect(outputPicture_.rect(), shown, frame_, outputFrame_);
    if (!display)
        return outputPicture_;
    QImage picture;
    for (FILTER_ID kind : {FILTER_IMAGE_WATERMARK, FILTER_TEXT_WATERMARK}) {
        const CEditFilter* mark = output_.graph->Enabled(kind);
        if (!mark || mark->state().rect.isEmpty())
            continue;
        const QRect place = mark->state().rect.translated(mark->state().cropArea.topLeft());
        const auto outline = MapSourceRectToDisplay(shown, *display, place);
        if (!outline)
            continue;
        if (picture.isNull())
            picture = outputPicture_.copy();
        QPainter painter(&picture);
        painter.setPen(QPen(QColor(255, 255, 255), 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(outline->adjusted(0, 0, -1, -1));
    }
    return picture.isNull() ? outputPicture_ : picture;
}

void CPreviewPlayer::Deliver()
{
    if (phase_ == Phase::Idle)
        return;
    if (source_.target && !sourcePicture_.isNull())
        source_.target->SetPreviewFrame(SourcePicture());
    if (output_.target && !outputPicture_.isNull())
        output_.target->SetPreviewFrame(OutputPicture());
}
