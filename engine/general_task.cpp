#include "engine/general_task.h"

#include <fstream>
#include <string_view>
#include <utility>

#include "common/encoder_console.h"
#include "engine/encoder_command.h"
#include "engine/media_probe.h"
#include "engine/probe_watch.h"
#include "engine/script_edits.h"
#include "script/track_file.h"

namespace {

// The encoder front says why a run failed in its last line, "Error: <why>".
std::string FailureOf(const std::string& encoder_message)
{
    constexpr std::string_view kErrorPrefix = "Error: ";
    if (encoder_message.empty())
        return "the encoder gave no message";
    if (encoder_message.starts_with(kErrorPrefix))
        return encoder_message.substr(kErrorPrefix.size());
    return encoder_message;
}

}  // namespace

CGeneralTask::CGeneralTask() = default;

CGeneralTask::~CGeneralTask()
{
    // Before any member goes: the reader thread uses them until the run has ended.
    EndRun();
}

bool CGeneralTask::GenerateFilePath(std::string& path, const std::string& extension)
{
    if (files_.GenerateFilePath(path, extension))
        return true;
    WriteErrorLog("function: CGeneralTask::GenerateFilePath(), GetAppPath(strFilePath).");
    return false;
}

bool CGeneralTask::Init(const std::string& source_path, IVideoTaskCallback* callback)
{
    CVideoTaskBase::Init(source_path, callback);
    GenerateFilePath(files_.script_path, ".tas");
    GenerateFilePath(files_.subtitle_path, ".sub");
    GenerateFilePath(files_.track_path, encoder::kTrackFileExtension);

    source_profile_ = ConversionProfile();
    int64_t duration = 0;
    // The list, the progress and the script's trim all count in the length the conversion writes.
    // A source it cannot read still gives a task.
    ProbeMediaFile(source_path, duration, source_profile_, StreamTiming::kMeasured, init_watch_);
    if (init_watch_ && init_watch_->abandoned())
        return false;
    duration_ms_ = duration;
    output_profile_ = source_profile_;
    output_profile_.size_from_source = true;  // until a format or the user sets one
    if (HasVideo())
        InitEditSettings(*this, edit_);
    SetState(kTaskWaiting);
    return true;
}

void CGeneralTask::SetProfile(const ConversionProfile& profile)
{
    CVideoTaskBase::SetProfile(profile);
    WriteAudioTrackFile();
}

bool CGeneralTask::WriteAudioTrackFile()
{
    encoder::TrackFileFields fields;
    fields.audio_count = static_cast<int32_t>(output_profile_.audio_tracks.size());
    fields.audio = FirstSelectedTrack(output_profile_.audio_tracks, 0);
    return encoder::WriteTrackFile(files_.track_path, fields);
}

bool CGeneralTask::CreateAvsFile()
{
    return WriteTaskScript(files_, source_path_, source_profile_, output_profile_, edit_, GetDuration(),
                           ripper_.rip_subtitles != 0);
}

bool CGeneralTask::MakeFfmpegCmd(std::vector<std::string>& command) const
{
    const std::string& input = HasVideo() ? files_.script_path : source_path_;
    command = MakeEncoderCommand(input,
                                 HasVideo() ? CroppedOutputProfile(output_profile_, source_profile_, edit_)
                                            : output_profile_,
                                 GetOutputPath());
    // Sound alone to a video format: a cover picture beside it must not become the video.
    if (!HasVideo() && !output_profile_.vcodec.empty())
        command.insert(command.begin() + 3, "-vn");
    return true;
}

bool CGeneralTask::Start()
{
    if (Running()) {
        WriteErrorLog("function: CGeneralTask::Start(), Running().");
        return false;
    }
    RenewOutputPath();
    if (HasVideo() && !CreateAvsFile()) {
        // The main window refuses such a source when it is added; a task made otherwise still
        // says why it cannot start.
        if (!CanWriteScriptPath(source_path_))
            WriteErrorLog("function: CGeneralTask::Start(), the source path holds '\"\"\"' or a line break: " +
                          source_path_);
        WriteErrorLog("function: CGeneralTask::Start(), CreateAvsFile().");
        SetFailureReason("the conversion script \"" + files_.script_path + "\" could not be written");
        return false;
    }
    std::vector<std::string> command;
    if (!MakeFfmpegCmd(command)) {
        WriteErrorLog("function: CGeneralTask::Start(), MakeFfmpegCmd(strCmd).");
        SetFailureReason("the encoder's command could not be made");
        return false;
    }
    if (!StartEncoder(command)) {
        WriteErrorLog("function: CGeneralTask::Start(), create((LPCTSTR)strCmd).");
        SetFailureReason("the encoder \"" + command.front() + "\" could not be started");
        return false;
    }
    return true;
}

void CGeneralTask::on_output_line(const std::string& line)
{
    if (TakeOutputFileLine(line))
        return;
    const auto seconds = ParseStatusTime(line);
    if (!seconds) {
        encoder_message_ = line;
        return;
    }
    ReportPosition(*seconds, SourceSpan(), ProgressScale());
}

void CGeneralTask::OnRunEnded(const RunEnd& end)
{
    // The message is this run's only: the next run's reader thread starts without one.
    const std::string message = std::exchange(encoder_message_, {});
    // Logged before the callback hears of the end, so the entry is there when the verdict is shown.
    if (!end.note.empty())
        WriteErrorLog("function: CGeneralTask::on_finished(), " + end.note +
                      (end.success || message.empty() ? "" : " (" + message + ")"));
    else if (!end.success && GetState() != kTaskStopped)
        WriteErrorLog("function: CGeneralTask::on_finished(), " +
                      (message.empty() ? "the encoder gave no message" : message));
    // The progress dialog names it beside the item when the queue ends.
    if (!end.success && GetState() != kTaskStopped)
        SetFailureReason(end.note.empty() ? FailureOf(message) : end.note);
}

int32_t CGeneralTask::OnRipMessage(const std::string&)
{
    return 0;
}

int32_t CGeneralTask::OnRipProgress(double fraction)
{
    NotifyProgress(static_cast<float>(fraction * (ripper_.rip_subtitles ? 0.05 : 0.001)));
    return 0;
}

int32_t CGeneralTask::OnRipFinished(bool ok)
{
    if (ok) {
        rip_done_ = true;
        Start();
    }
    return 0;
}
