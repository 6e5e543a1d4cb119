#pragma once
// The temporary files of one task in the program folder, named after a GUID drawn for the task:
// the script ".tas", the subtitles ".sub" (with ".idx") and the audio-track file ".ast".

#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion_profile.h"

// A random (version 4) GUID in registry form: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::string NewGuidText();

// Deletes every task file in the folder: a regular file named "{GUID}" (in NewGuidText's form)
// with ".tas", ".ast", ".sub" or ".idx". Only for a folder no running task uses: what a killed
// session left behind (the application decides when, through its instance lock).
void DeleteLeftTaskFiles(const std::string& folder);

// The index of the first selected track, none when no track is selected.
int32_t FirstSelectedTrack(const std::vector<TrackChoice>& tracks, int32_t none);

class TaskFiles {
public:
    TaskFiles();
    // Deletes the task's own files; other tasks' files stay.
    ~TaskFiles();
    TaskFiles(const TaskFiles&) = delete;
    TaskFiles& operator=(const TaskFiles&) = delete;

    // "<program folder>/<GUID><extension>"; false (path untouched) when the folder is unknown.
    bool GenerateFilePath(std::string& path, const std::string& extension) const;

    const std::string& guid() const { return guid_; }

    std::string script_path;
    std::string subtitle_path;
    std::string track_path;

private:
    std::string guid_;
};
