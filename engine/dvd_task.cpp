#include "engine/dvd_task.h"

#include <algorithm>
#include <fstream>

#include "common/app_path.h"
#include "common/encoder_console.h"
#include "engine/dvd_folder.h"
#include "engine/dvd_title_info.h"
#include "engine/encoder_command.h"
#include "engine/media_probe.h"
#include "engine/script_edits.h"
#include "script/track_file.h"

namespace {

std::vector<TrackChoice> Choices(const std::vector<std::string>& labels)
{
    std::vector<TrackChoice> choices;
    for (const std::string& label : labels)
        choices.push_back(TrackChoice{0, label});
    if (!choices.empty())
        choices.front().selected = 1;
    return choices;
}

// VTS_01_0.VOB holds the title set's menus, not its title.
bool IsMenuVob(const std::string& path)
{
    std::string name;
    return GetFileName(path, name) && name.size() == 12 && name[7] == '0';
}

}  // namespace

CDvdTask::CDvdTask() = default;

CDvdTask::~CDvdTask()
{
    // Before any member goes: the reader thread uses them until the run has ended.
    EndRun();
}

bool CDvdTask::Init(const std::string& source_path, IVideoTaskCallback* callback)
{
    CVideoTaskBase::Init(source_path, callback);
    files_.GenerateFilePath(files_.script_path, ".tas");
    if (!CollectVobFiles())
        return false;
    files_.GenerateFilePath(files_.subtitle_path, ".sub");
    files_.GenerateFilePath(files_.track_path, encoder::kTrackFileExtension);

    // The title is what is converted, so it is what is described: a menu VOB alone is no title.
    const auto title_vob = std::find_if_not(vob_files_.begin(), vob_files_.end(), IsMenuVob);
    if (title_vob == vob_files_.end())
        return false;
    source_profile_ = ConversionProfile();
    int64_t probed_ms = 0;
    ProbeMediaFile(*title_vob, probed_ms, source_profile_);  // title set 1's playing time follows

    int64_t duration = 0;
    if (!LoadDvdStreams(duration))
        return false;
    duration_ms_ = duration;
    SetProfile(source_profile_);
    output_profile_.size_from_source = true;  // until a format or the user sets one
    InitEditSettings(*this, edit_);
    SetState(kTaskWaiting);
    return true;
}

bool CDvdTask::CollectVobFiles()
{
    vob_files_.clear();
    std::string folder;
    if (!GetFileDir(source_path_, folder))
        return false;
    vob_files_ = FindFirstTitleSetVobs(folder);
    return true;
}

bool CDvdTask::LoadDvdStreams(int64_t& duration_ms)
{
    // The disc is opened through the folder that holds the information file: the reader finds
    // VIDEO_TS above it only when that name is in upper or lower case.
    std::string folder;
    if (!GetFileDir(source_path_, folder))
        return false;
    std::vector<std::string> audio, subtitles;
    std::string message;
    if (!ReadTitleSetStreamsAndLength(folder, audio, subtitles, duration_ms, message))
        return false;
    source_profile_.audio_tracks = Choices(audio);
    source_profile_.subtitle_tracks = Choices(subtitles);
    return true;
}

void CDvdTask::SetProfile(const ConversionProfile& profile)
{
    CVideoTaskBase::SetProfile(profile);
    WriteAudioTrackFile();
}

bool CDvdTask::WriteAudioTrackFile()
{
    encoder::TrackFileFields fields;
    fields.dvd = true;
    fields.audio_count = static_cast<int32_t>(output_profile_.audio_tracks.size());
    fields.audio = FirstSelectedTrack(output_profile_.audio_tracks, 0);
    fields.subtitle_count = static_cast<int32_t>(output_profile_.subtitle_tracks.size());
    fields.subtitle = FirstSelectedTrack(output_profile_.subtitle_tracks, -1);
    return encoder::WriteTrackFile(files_.track_path, fields);
}

bool CDvdTask::CreateAvsFile()
{
    return WriteTaskScript(files_, source_path_, source_profile_, output_profile_, edit_, GetDuration(),
                           FirstSelectedTrack(output_profile_.subtitle_tracks, -1) >= 0);
}

bool CDvdTask::MakeFfmpegCmd(std::vector<std::string>& command) const
{
    command = MakeEncoderCommand(files_.script_path, CroppedOutputProfile(output_profile_, source_profile_, edit_),
                                 GetOutputPath());
    return true;
}

bool CDvdTask::Start()
{
    if (Running())
        return false;
    RenewOutputPath();
    if (!CreateAvsFile())
        return false;
    WriteAudioTrackFile();
    std::vector<std::string> command;
    return MakeFfmpegCmd(command) && StartEncoder(command);
}

void CDvdTask::on_output_line(const std::string& line)
{
    if (TakeOutputFileLine(line))
        return;
    // The edit settings always hold the trim (the whole title at least): no fall-back to the duration.
    // The encoder may read a little past the span's end; the progress shown stays whole.
    if (const auto seconds = ParseStatusTime(line)) {
        const int64_t span_ms = GetTrimEnd() - GetTrimStart();
        ReportPosition(std::min(*seconds, static_cast<double>(span_ms) / 1000.0), span_ms, 1.0f);
    }
}
