#pragma once
// A conversion item whose encoder is a script, for the windows that run tasks. Start answers from
// a list; the test plays the encoder's reader thread (progress, the end of the run), each call on
// a thread of its own, with the callback held the way the engine holds it: SetCallback waits for
// a call under way, and once it returns the old callback hears nothing more.

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video_task.h"

class ScriptedTask : public IVideoTask {
public:
    explicit ScriptedTask(std::string source_path, std::string output_path = {});

    bool Init(const std::string& source_path, IVideoTaskCallback* callback) override;
    void MakeOutputFilePath(const std::string& folder, const std::vector<std::string>& names_in_use) override;
    void SetOutputPath(const std::string& path) override { output_path_ = path; }
    std::string GetSourcePath() const override { return source_path_; }
    std::string GetOutputPath() const override { return output_path_; }
    std::string GetWritingPath() const override { return writingPath.empty() ? output_path_ : writingPath; }
    std::string GetScriptPath() const override { return {}; }
    void SetFormat(const std::string&, const std::string&, const std::string&, const std::string&,
                   const std::string&) override
    {}
    std::string GetFormatName() const override { return {}; }
    ConversionProfile& GetOutputSettings() override { return profile_; }
    void SetTrimStart(int64_t) override {}
    void SetTrimEnd(int64_t) override {}
    int64_t GetTrimStart() const override { return 0; }
    int64_t GetTrimEnd() const override { return 0; }
    int64_t GetDuration() const override { return 0; }
    double EstimateOutputSize() const override { return estimate; }
    ConversionProfile& GetSourceProfile() override { return profile_; }
    ConversionProfile& GetProfile() override { return profile_; }
    void SetProfile(const ConversionProfile& profile) override { profile_ = profile; }
    void ResolveOriginalSettings() override {}
    TaskOptions& GetOptions() override { return options_; }
    void SetOptions(const TaskOptions& options) override { options_ = options; }
    RipperSettings* GetRipperSettings() override { return nullptr; }
    EditSettings* GetEditSettings() override { return nullptr; }
    void SetCallback(IVideoTaskCallback* callback) override;
    // Takes the next scripted answer (true once they run out); a start leaves the task running.
    bool Start() override;
    // As the engine's: the pause and resume keys ('p', 's') are recorded in keys.
    bool PauseResume() override;
    // As the engine's: the quit key ('q') is recorded; the run only ends when the test ends it.
    bool Stop() override;
    bool Running() const override { return running_; }
    std::string GetRunNote() const override { return runNote; }
    std::string GetFailureReason() const override { return failureReason; }
    void SetState(TaskState state) override { state_ = state; }
    TaskState GetState() const override { return state_; }

    IVideoTaskCallback* callback() const;

    // The reader thread reports progress.
    void Report(float fraction);
    // The encoder has ended: no longer running, then (on success progress 1.0 and) the end.
    void End(bool success);
    // Plays a reader thread that reports progress again and again until stop is set (run it on a
    // thread of the test's own); counts the calls that found a callback.
    void ReportUntil(const std::atomic<bool>& stop, std::atomic<int>& delivered);

    std::deque<bool> startAnswers;
    int starts = 0;
    std::string keys;
    double estimate = 0;
    std::string runNote;
    std::string failureReason;
    // Output paths handed out by MakeOutputFilePath, in turn; what it was asked with.
    std::deque<std::string> freshOutputs;
    // The file the run writes, as the encoder named it; the output path when empty.
    std::string writingPath;
    std::string folderSeen;
    std::vector<std::string> namesSeen;

private:
    template <typename Call>
    void OnReaderThread(Call call);

    std::string source_path_;
    std::string output_path_;
    ConversionProfile profile_;
    TaskOptions options_;
    std::atomic<bool> running_{false};
    std::atomic<TaskState> state_{kTaskWaiting};
    mutable std::recursive_mutex callback_mutex_;
    IVideoTaskCallback* callback_ = nullptr;
};
