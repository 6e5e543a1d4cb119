#pragma once
// The conversion task of an ordinary media file.

#include <string>
#include <vector>

#include "common/lum_log.h"
#include "engine/task_files.h"
#include "engine/video_task_base.h"

// The callback of a subtitle ripper. No ripper is ever made; the operations are kept for one.
class IVSFRipperCallback {
public:
    virtual ~IVSFRipperCallback() = default;
    virtual int32_t OnRipMessage(const std::string& message) = 0;
    virtual int32_t OnRipProgress(double fraction) = 0;
    virtual int32_t OnRipFinished(bool ok) = 0;
};

class CGeneralTask : public CVideoTaskBase, public IVSFRipperCallback, public CLumLog {
public:
    CGeneralTask();
    // Stops a running encoder and deletes the task's own temporary files.
    ~CGeneralTask() override;

    // Fails only when the watch abandoned the measurement of the source's length.
    bool Init(const std::string& source_path, IVideoTaskCallback* callback) override;
    void WatchInit(ProbeWatch* watch) override { init_watch_ = watch; }
    std::string GetScriptPath() const override { return files_.script_path; }
    void SetTrimStart(int64_t) override {}
    void SetTrimEnd(int64_t) override {}
    int64_t GetTrimStart() const override { return edit_.trim_start; }
    int64_t GetTrimEnd() const override { return edit_.trim_end; }
    void SetProfile(const ConversionProfile& profile) override;
    RipperSettings* GetRipperSettings() override { return &ripper_; }
    EditSettings* GetEditSettings() override { return &edit_; }
    bool Start() override;

    void on_output_line(const std::string& line) override;

    int32_t OnRipMessage(const std::string& message) override;
    int32_t OnRipProgress(double fraction) override;
    int32_t OnRipFinished(bool ok) override;

    // The track file: the number of audio tracks and the index of the selected one (0 when none),
    // two 32-bit little-endian integers.
    bool WriteAudioTrackFile();
    // The script from the edit settings, into the script path.
    bool CreateAvsFile();
    // The encoder's command: the script for a source with video, else the source itself.
    bool MakeFfmpegCmd(std::vector<std::string>& command) const;

    const std::string& GetAudioTrackPath() const { return files_.track_path; }
    const std::string& GetGuidText() const { return files_.guid(); }

private:
    bool HasVideo() const { return !source_profile_.vcodec.empty(); }
    bool GenerateFilePath(std::string& path, const std::string& extension);
    float ProgressScale() const { return ripper_.rip_subtitles ? 0.95f : 1.0f; }
    // A failed run that was not stopped on request is logged with its note or else the encoder's last
    // message; a short output that was kept, with its note.
    void OnRunEnded(const RunEnd& end) override;

    TaskFiles files_;
    RipperSettings ripper_;
    bool rip_done_ = false;
    EditSettings edit_;
    std::string encoder_message_;  // the last output line that was no status line; reader thread
    ProbeWatch* init_watch_ = nullptr;
};
