#pragma once
// The conversion task of a DVD-Video folder: title set 1, named by its information file
// (".../VIDEO_TS/VTS_01_0.IFO"), with a choice of its audio and subpicture streams.

#include <string>
#include <vector>

#include "engine/task_files.h"
#include "engine/video_task_base.h"

class CDvdTask : public CVideoTaskBase {
public:
    CDvdTask();
    // Stops a running encoder and deletes the task's own temporary files.
    ~CDvdTask() override;

    // False when the source is not a readable title set: no folder, no title VOB beside it, a disc
    // whose information files cannot be read, or no title of title set 1 in them.
    bool Init(const std::string& source_path, IVideoTaskCallback* callback) override;
    std::string GetScriptPath() const override { return files_.script_path; }
    void SetTrimStart(int64_t) override {}
    void SetTrimEnd(int64_t) override {}
    int64_t GetTrimStart() const override { return edit_.trim_start; }
    int64_t GetTrimEnd() const override { return edit_.trim_end; }
    void SetProfile(const ConversionProfile& profile) override;
    EditSettings* GetEditSettings() override { return &edit_; }
    // Writes the script and the track file and starts the encoder on the script. Nothing is logged.
    bool Start() override;

    void on_output_line(const std::string& line) override;

    // The title set's VOB files beside the information file (see FindFirstTitleSetVobs); false when
    // the source path has no folder.
    bool CollectVobFiles();
    // The audio and subpicture streams of title set 1's titles as the source's track choices (the
    // first of each selected) and their playing time, read through the information file's folder.
    bool LoadDvdStreams(int64_t& duration_ms);
    // Six 32-bit little-endian integers: 1, 0, the number of audio tracks, the selected one (0 when
    // none), the number of subtitle tracks, the selected one (-1 when none).
    bool WriteAudioTrackFile();
    // The script on the information file; the subtitle lines when a subtitle track is selected.
    bool CreateAvsFile();
    // The encoder's command: the script is always the input.
    bool MakeFfmpegCmd(std::vector<std::string>& command) const;

    const std::vector<std::string>& GetVobFiles() const { return vob_files_; }
    const std::string& GetAudioTrackPath() const { return files_.track_path; }
    const std::string& GetSubtitlePath() const { return files_.subtitle_path; }
    const std::string& GetGuidText() const { return files_.guid(); }

private:
    TaskFiles files_;
    std::vector<std::string> vob_files_;
    EditSettings edit_;
};
