#include "engine/video_task_base.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/encoder_console.h"
#include "common/number_text.h"

namespace {

constexpr float kSuccessProgress = 0.1f;
// An output is clearly shorter than its span when it misses more than both of these: containers and
// probes differ from the encoder by a frame or an audio packet, never by this much.
constexpr double kShortMissingSeconds = 1.0;
constexpr double kShortMissingShare = 0.05;

std::string SecondsText(double seconds)
{
    return FormatFixed(seconds, 2) + " s";
}

// The folder part of a path with its final slash; empty for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "WxH" of the source. Unlike an output size it has no upper limit: a large source must still
// give its real frame to the crop and the edit dialog.
bool ParseSourceSize(const std::string& text, int32_t& width, int32_t& height)
{
    const auto x = text.find('x');
    if (x == std::string::npos || !IsAllDigits(text.substr(0, x)) || !IsAllDigits(text.substr(x + 1)))
        return false;
    const auto w = ParseInt64(text.substr(0, x));
    const auto h = ParseInt64(text.substr(x + 1));
    if (!w || !h || *w > INT32_MAX || *h > INT32_MAX)
        return false;
    width = static_cast<int32_t>(*w);
    height = static_cast<int32_t>(*h);
    return true;
}

}  // namespace

std::string FormatToExtension(const std::string& format)
{
    return format == "matroska" ? "mkv" : format;
}

double EstimateSize(const ConversionProfile& output, int64_t span_ms)
{
    const int64_t seconds = std::max<int64_t>(span_ms, 0) / 1000;
    double megabytes = 0;
    if (!output.acodec.empty())
        megabytes += static_cast<double>(static_cast<uint32_t>(output.abitrate) * seconds) / 8000000.0;
    if (!output.vcodec.empty())
        megabytes += static_cast<double>(ParseLeadingInt(output.vbitrate).value_or(0)) * seconds / 8000000.0;
    return megabytes;
}

void InitEditSettings(IVideoTask& task, EditSettings& settings)
{
    settings.owner = &task;
    const ConversionProfile& source = task.GetSourceProfile();
    if (!source.vcodec.empty())
        ParseSourceSize(source.vresolution, settings.source_width, settings.source_height);
    settings.trim_start = 0;
    settings.trim_end = task.GetDuration();
}

CVideoTaskBase::~CVideoTaskBase()
{
    EndRun();
}

bool CVideoTaskBase::Init(const std::string& source_path, IVideoTaskCallback* callback)
{
    source_path_ = source_path;
    SetCallback(callback);
    return true;
}

void CVideoTaskBase::MakeOutputFilePath(const std::string& folder, const std::vector<std::string>& names_in_use)
{
    const std::string ext = FormatToExtension(output_profile_.ext);
    const size_t name_start = source_path_.rfind('/') + 1;  // 0 without a '/'
    const std::string name = source_path_.substr(name_start);
    const std::string title = name.substr(0, name.rfind('.'));
    // A title near the name limit is shortened so that its number and extension still fit.
    if (folder.empty()) {
        SetOutputPath(source_path_.substr(0, name_start) + FitFileName(title, name.substr(title.size()) + "." + ext));
        return;
    }
    SetOutputPath(UniqueOutputPath(folder, title, "." + ext, names_in_use));
}

void CVideoTaskBase::SetOutputPath(const std::string& path)
{
    std::lock_guard lock(paths_mutex_);
    output_path_ = path;
}

std::string CVideoTaskBase::GetOutputPath() const
{
    std::lock_guard lock(paths_mutex_);
    return output_path_;
}

std::string CVideoTaskBase::GetWritingPath() const
{
    std::lock_guard lock(paths_mutex_);
    return part_path_.empty() ? output_path_ : part_path_;
}

void CVideoTaskBase::RenewOutputPath()
{
    const std::string output = GetOutputPath();
    if (output.empty() || !IsOutputNameTaken(output, {}))
        return;
    const size_t slash = output.rfind('/');
    // An output at the root keeps the root as its folder; a bare name stays in the current folder.
    MakeOutputFilePath(slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash), {});
}

void CVideoTaskBase::SetFormat(const std::string& name, const std::string& format, const std::string& ext,
                               const std::string& vcodec, const std::string& acodec)
{
    format_name_ = name;
    output_profile_.format = format;
    output_profile_.ext = ext;
    output_profile_.vcodec = vcodec;
    output_profile_.acodec = acodec;
}

int64_t CVideoTaskBase::SourceSpan() const
{
    const int64_t span = GetTrimEnd() - GetTrimStart();
    return span != 0 ? span : duration_ms_;  // a source without video has no trim
}

double CVideoTaskBase::EstimateOutputSize() const
{
    return EstimateSize(output_profile_, SourceSpan());
}

void CVideoTaskBase::ResolveOriginalSettings()
{
    output_profile_.size_from_source = output_profile_.vresolution == kOriginal;
    if (output_profile_.size_from_source)
        output_profile_.vresolution = EvenFrameSize(source_profile_.vresolution);
    for (auto field : {&ConversionProfile::vbitrate, &ConversionProfile::vframerate}) {
        if (output_profile_.*field == kOriginal)
            output_profile_.*field = source_profile_.*field;
    }
}

void CVideoTaskBase::SetCallback(IVideoTaskCallback* callback)
{
    std::lock_guard lock(callback_mutex_);
    callback_ = callback;
}

template <typename Call>
void CVideoTaskBase::Notify(Call call)
{
    std::lock_guard lock(callback_mutex_);
    if (callback_)
        call(*callback_);
}

bool CVideoTaskBase::PauseResume()
{
    const TaskState state = state_;
    if (state == kTaskStopped || state == kTaskWaiting)
        return false;
    if (state == kTaskPaused) {
        write(&kEncoderResumeKey, 1);
        SetState(kTaskRunning);
    } else {
        write(&kEncoderPauseKey, 1);
        SetState(kTaskPaused);
    }
    return true;
}

bool CVideoTaskBase::Stop()
{
    const TaskState state = state_;
    if (state == kTaskStopped)
        return false;
    if (state == kTaskWaiting) {
        SetState(kTaskStopped);
        return false;
    }
    write(&kEncoderQuitKey, 1);
    SetState(kTaskStopped);
    return true;
}

CVideoTaskBase::RunEnd CVideoTaskBase::JudgeRun() const
{
    RunEnd end;
    if (!exited_successfully())
        return end;
    // Without a known span no status line gives progress: the encoder's verdict is all there is.
    const int64_t span_ms = SourceSpan();
    if (span_ms <= 0) {
        end.success = end.whole = true;
        return end;
    }
    const double span = static_cast<double>(span_ms) / 1000.0;
    const double reached = std::max(reached_seconds_.load(), 0.0);
    // A stop on request keeps what it converted, with no note.
    if (GetState() != kTaskStopped && span - reached > std::max(kShortMissingSeconds, kShortMissingShare * span)) {
        end.success = complete_;
        end.note = "only " + SecondsText(reached) + " of the " + SecondsText(span) + " to convert were converted";
        end.note += complete_ ? ": the source holds no more; the output was kept"
                              : ": the rest of the source could not be read; the output was removed";
        return end;
    }
    end.success = end.whole = complete_ || progress_ >= kSuccessProgress;
    return end;
}

std::string CVideoTaskBase::GetRunNote() const
{
    std::lock_guard lock(paths_mutex_);
    return run_note_;
}

std::string CVideoTaskBase::GetFailureReason() const
{
    std::lock_guard lock(paths_mutex_);
    return failure_reason_;
}

void CVideoTaskBase::SetFailureReason(const std::string& reason)
{
    std::lock_guard lock(paths_mutex_);
    failure_reason_ = reason;
}

void CVideoTaskBase::on_finished()
{
    const RunEnd end = JudgeRun();
    CleanUpRun(end.success);
    {
        std::lock_guard lock(paths_mutex_);
        run_note_ = end.note;
    }
    OnRunEnded(end);
    Notify([&](IVideoTaskCallback& callback) {
        if (end.whole)
            callback.OnProgress(this, 1.0f);
        callback.OnFinished(this, end.success);
    });
}

void CVideoTaskBase::CleanUpRun(bool success)
{
    std::lock_guard lock(paths_mutex_);
    // An encoder that was ended before it published leaves its temporary file: it is no result.
    if (!part_path_.empty())
        unlink(part_path_.c_str());
    part_path_.clear();
    // "Error!" never leaves a file that looks like a result; a stop on request keeps its file.
    if (!success && published_ && GetState() != kTaskStopped)
        unlink(output_path_.c_str());
    published_ = false;
}

bool CVideoTaskBase::StartEncoder(const std::vector<std::string>& argv)
{
    progress_ = 0.0f;
    reached_seconds_ = 0.0;
    complete_ = false;
    {
        std::lock_guard lock(paths_mutex_);
        part_path_.clear();
        published_ = false;
        run_note_.clear();
        failure_reason_.clear();
    }
    if (!create(argv))
        return false;
    SetState(kTaskRunning);
    return true;
}

bool CVideoTaskBase::TakeOutputFileLine(const std::string& line)
{
    if (line == kCompleteLine) {
        complete_ = true;
        return true;
    }
    const auto writing = ParsePathLine(line, kWritingLinePrefix);
    const auto published = writing ? std::nullopt : ParsePathLine(line, kPublishedLinePrefix);
    if (!writing && !published)
        return false;
    std::lock_guard lock(paths_mutex_);
    // Only a file beside the output is taken for it; a line cut apart by a line end in a name is not.
    const std::string& path = writing ? *writing : *published;
    if (FolderOf(path) != FolderOf(output_path_))
        return true;
    if (writing) {
        part_path_ = path;
    } else {
        output_path_ = path;
        part_path_.clear();
        published_ = true;
    }
    return true;
}

void CVideoTaskBase::ReportPosition(double seconds, int64_t span_ms, float scale)
{
    if (span_ms <= 0)
        return;
    const double fraction = seconds * 1000.0 / static_cast<double>(span_ms);
    if (!std::isfinite(fraction))
        return;
    reached_seconds_ = seconds;
    progress_ = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
    NotifyProgress(progress_ * scale);
}

void CVideoTaskBase::NotifyProgress(float fraction)
{
    Notify([&](IVideoTaskCallback& callback) { callback.OnProgress(this, fraction); });
}

void CVideoTaskBase::EndRun()
{
    SetCallback(nullptr);
    shutdown(std::string_view(&kEncoderQuitKey, 1), kEncoderQuitGrace);
}
