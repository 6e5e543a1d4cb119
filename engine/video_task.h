#pragma once
// A conversion item: one source (a media file or a DVD-Video folder), its output format and
// profile, its output path, its edits, and the encoder run that converts it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/conversion_profile.h"
#include "engine/edit_settings.h"

enum TaskState : int32_t {
    kTaskWaiting = 0,
    kTaskRunning = 1,
    kTaskPaused = 2,
    kTaskStopped = 3,
    kTaskFinished = 4,
    kTaskError = 5,
};

// The text under which the progress list shows a state ("Waitting", "Running", "Paused",
// "Stoped", "Finished", "Error!"); an empty text for a code outside the table.
const char* TaskStateText(int32_t state);

class IVideoTask;
class ProbeWatch;

// Hears about a task's run. Both operations are called on the task's encoder reader thread, so
// an implementation hands its window work to the UI thread without waiting for it (post, never
// block): the UI thread may be waiting in SetCallback for the call to end.
class IVideoTaskCallback {
public:
    virtual ~IVideoTaskCallback() = default;
    // Progress of the run, 0 to 1.
    virtual void OnProgress(IVideoTask* task, float fraction) = 0;
    // The run has ended; called once per run.
    virtual void OnFinished(IVideoTask* task, bool success) = 0;
    // Never called by the engine.
    virtual void OnMessage(int32_t, int32_t) {}
};

// An option block that the task keeps and hands out; nothing reads it.
struct TaskOptions {
    int32_t value = 1;
    std::array<bool, 4> flags = {true, true, true, true};
    std::array<std::string, 3> texts;
};

// Settings for a subtitle ripper. Only the flag is read: when set, a run's progress is scaled
// into the last 95 %, after the rip.
struct RipperSettings {
    int32_t rip_subtitles = 0;
};

class IVideoTask {
public:
    virtual ~IVideoTask() = default;

    // Stores the source and the callback and probes the source. A media-file task always succeeds;
    // one whose source cannot be read keeps what the probe found. Init may be called on another
    // thread than the task's later calls (it takes seconds when the probe reads a large file whole).
    virtual bool Init(const std::string& source_path, IVideoTaskCallback* callback) = 0;
    // The watch the next Init's probe reports to and may be stopped by (Init then fails); it must
    // outlive Init. A task whose probe never reads a file whole ignores it.
    virtual void WatchInit(ProbeWatch*) {}
    // Names the output after the source with the output extension in folder, numbered "(n)" until
    // it is neither in names_in_use nor an existing file. An empty folder gives "<source>.<ext>".
    virtual void MakeOutputFilePath(const std::string& folder, const std::vector<std::string>& names_in_use) = 0;
    virtual void SetOutputPath(const std::string& path) = 0;
    virtual std::string GetSourcePath() const = 0;
    virtual std::string GetOutputPath() const = 0;
    // The file the conversion is writing: a temporary file beside the output while the encoder
    // runs, the output path otherwise.
    virtual std::string GetWritingPath() const = 0;
    // The task's conversion script, which the edit dialog also uses for its preview.
    virtual std::string GetScriptPath() const = 0;
    // Stores the format's name and sets the output profile's format, ext, vcodec and acodec.
    virtual void SetFormat(const std::string& name, const std::string& format, const std::string& ext,
                           const std::string& vcodec, const std::string& acodec) = 0;
    virtual std::string GetFormatName() const = 0;
    // The output profile (the same object as GetProfile).
    virtual ConversionProfile& GetOutputSettings() = 0;
    virtual void SetTrimStart(int64_t ms) = 0;  // no effect: the trim lives in the edit settings
    virtual void SetTrimEnd(int64_t ms) = 0;
    virtual int64_t GetTrimStart() const = 0;
    virtual int64_t GetTrimEnd() const = 0;
    // The source's playing time in milliseconds.
    virtual int64_t GetDuration() const = 0;
    // Expected output size in megabytes (1000000 bytes) from the output bit rates and the span.
    virtual double EstimateOutputSize() const = 0;
    virtual ConversionProfile& GetSourceProfile() = 0;
    virtual ConversionProfile& GetProfile() = 0;
    virtual void SetProfile(const ConversionProfile& profile) = 0;
    // Replaces output vresolution, vbitrate and vframerate texts "original" by the source's.
    virtual void ResolveOriginalSettings() = 0;
    virtual TaskOptions& GetOptions() = 0;
    virtual void SetOptions(const TaskOptions& options) = 0;
    virtual RipperSettings* GetRipperSettings() = 0;
    // Always a record; its owner is null when the task cannot be edited (no video).
    virtual EditSettings* GetEditSettings() = 0;
    // Replaces the callback (null allowed). Once it returns, the old callback hears nothing more.
    virtual void SetCallback(IVideoTaskCallback* callback) = 0;
    // Writes the script and starts the encoder; false (and logged) when that fails. An output name
    // that a file took since it was made is first made unique again in its folder. The encoder
    // writes a temporary file beside the output and names the result at the end: the output path,
    // or the next free numbered one if a file took it meanwhile (GetOutputPath then tells).
    virtual bool Start() = 0;
    // Running: sends the pause key, Paused. Paused: sends the resume key, Running. Waiting or
    // Stopped: false, nothing sent.
    virtual bool PauseResume() = 0;
    // Sends the quit key and sets Stopped; false when already stopped or never started.
    virtual bool Stop() = 0;
    // Whether the task's encoder process runs.
    virtual bool Running() const = 0;
    // After a run that was not stopped and converted clearly less than the span the item shows: how
    // much it converted, and whether the output was kept. Empty after a whole run, a stop or an encoder
    // error, and until the first run ends.
    virtual std::string GetRunNote() const = 0;
    // After a run that failed without a stop on request, or a start that failed: why, in one line (the
    // encoder's own words where it gave some). Empty after any other run and until the first one ends.
    virtual std::string GetFailureReason() const = 0;
    virtual void SetState(TaskState state) = 0;
    virtual TaskState GetState() const = 0;
};
