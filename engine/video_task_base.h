#pragma once
// What both task kinds share: paths, format, profiles, duration, state, callback, the unique
// output path, the size estimate, run control and the judgement at the end of a run.

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "common/output_name.h"
#include "engine/process.h"
#include "engine/video_task.h"

class CVideoTaskBase : public IVideoTask, public lumcore::Process {
public:
    ~CVideoTaskBase() override;

    bool Init(const std::string& source_path, IVideoTaskCallback* callback) override;
    void MakeOutputFilePath(const std::string& folder, const std::vector<std::string>& names_in_use) override;
    void SetOutputPath(const std::string& path) override;
    std::string GetSourcePath() const override { return source_path_; }
    std::string GetOutputPath() const override;
    std::string GetWritingPath() const override;
    std::string GetScriptPath() const override { return "error call"; }
    void SetFormat(const std::string& name, const std::string& format, const std::string& ext,
                   const std::string& vcodec, const std::string& acodec) override;
    std::string GetFormatName() const override { return format_name_; }
    ConversionProfile& GetOutputSettings() override { return output_profile_; }
    int64_t GetDuration() const override { return duration_ms_; }
    double EstimateOutputSize() const override;
    ConversionProfile& GetSourceProfile() override { return source_profile_; }
    ConversionProfile& GetProfile() override { return output_profile_; }
    void SetProfile(const ConversionProfile& profile) override { output_profile_ = profile; }
    void ResolveOriginalSettings() override;
    TaskOptions& GetOptions() override { return options_; }
    void SetOptions(const TaskOptions& options) override { options_ = options; }
    RipperSettings* GetRipperSettings() override { return nullptr; }
    EditSettings* GetEditSettings() override { return nullptr; }
    void SetCallback(IVideoTaskCallback* callback) override;
    bool PauseResume() override;
    bool Stop() override;
    bool Running() const override { return running(); }
    std::string GetRunNote() const override;
    std::string GetFailureReason() const override;
    void SetState(TaskState state) override { state_ = state; }
    TaskState GetState() const override { return state_; }

    // The run has ended: judged (JudgeRun), then the result is kept or removed and the callback hears
    // the verdict. A failed run that was not stopped on request leaves no output behind.
    void on_finished() final;

protected:
    // The verdict on a run that has ended.
    struct RunEnd {
        bool success = false;  // what the callback hears
        bool whole = false;    // a plain success: reported with progress 1.0 first
        std::string note;      // GetRunNote's text
    };
    // The encoder must have exited by itself with status 0 (for a span that is not known, that is
    // all). An output clearly shorter than the span is no plain success: it is kept, with a note, when
    // the encoder read its whole input cleanly (the source holds less than its length tells), and
    // fails otherwise (the rest could not be read). Any other run succeeds when the encoder read its
    // whole input cleanly or the progress reached 0.1; so does a stop on request, which keeps its output.
    RunEnd JudgeRun() const;
    // Hears the verdict after the run's files are settled and before the callback does (reader thread).
    virtual void OnRunEnded(const RunEnd&) {}
    // Why the run or the start failed, for GetFailureReason; a new run starts without one.
    void SetFailureReason(const std::string& reason);
    // A run never writes over a file: an output name that a file took since it was made is made
    // again, unique in its folder.
    void RenewOutputPath();
    // Starts a run of the encoder: the progress starts again from 0.
    bool StartEncoder(const std::vector<std::string>& argv);
    // Takes the encoder's lines about its output file (its temporary file, the name of the result,
    // that the run read all its input cleanly); false for any other line.
    bool TakeOutputFileLine(const std::string& line);
    // Turns a status line's position (seconds) into progress over a span of the source (ms) and
    // reports it, scaled. The progress never passes 1: the streams may end a little past the span.
    void ReportPosition(double seconds, int64_t span_ms, float scale);
    // The span of the source a run covers (ms): the trim, or the whole duration without one.
    int64_t SourceSpan() const;
    // Passes a fraction to the callback, if there is one.
    void NotifyProgress(float fraction);
    // Stops a running encoder and waits for the end of its run; its callback hears nothing more.
    // The destructor of every task kind calls it first.
    void EndRun();

    std::string format_name_;
    ConversionProfile source_profile_;
    ConversionProfile output_profile_;
    TaskOptions options_;
    int64_t duration_ms_ = 0;
    std::string source_path_;

private:
    template <typename Call>
    void Notify(Call call);
    // Removes what the run that has just ended left: its temporary file and, when it failed without
    // a stop on request, the result it published.
    void CleanUpRun(bool success);

    // The paths change on the reader thread while other threads read them.
    mutable std::mutex paths_mutex_;
    std::string output_path_;
    std::string part_path_;   // the file the running encoder writes, until it publishes it
    bool published_ = false;  // this run gave its result the output path

    std::string run_note_;        // under paths_mutex_
    std::string failure_reason_;  // under paths_mutex_

    std::atomic<bool> complete_{false};  // this run's encoder read its whole input cleanly
    std::atomic<float> progress_{0.0f};
    std::atomic<double> reached_seconds_{0.0};  // the last position the encoder reported
    std::atomic<TaskState> state_{kTaskWaiting};
    std::recursive_mutex callback_mutex_;  // held while the callback runs
    IVideoTaskCallback* callback_ = nullptr;
};

// "matroska" is written as "mkv"; any other format text is its own extension.
std::string FormatToExtension(const std::string& format);

// Megabytes of an output profile's streams over a span of the source in ms (whole seconds).
double EstimateSize(const ConversionProfile& output, int64_t span_ms);

// Binds a task's edit record to the probed task: its owner, the source frame size and a trim over the
// whole duration.
void InitEditSettings(IVideoTask& task, EditSettings& settings);

// How long destruction lets the encoder end on its quit key before killing it.
inline constexpr std::chrono::milliseconds kEncoderQuitGrace{3000};
