#pragma once
// A task's edit record as the script writer takes it.

#include <cstdint>
#include <string>

#include "engine/conversion_profile.h"
#include "engine/edit_settings.h"
#include "engine/task_files.h"
#include "script/script_writer.h"

ScriptEdits ScriptEditsOf(const EditSettings& settings);

// Writes a task's conversion script to files.script_path: the source (its path, frame rate and length; its
// subtitles from files.subtitle_path when they are burnt in), the edits, and the output frame a crop is fitted
// into. False when the script cannot be made or written.
bool WriteTaskScript(const TaskFiles& files, const std::string& source_path, const ConversionProfile& source_profile,
                     const ConversionProfile& output_profile, const EditSettings& edit, int64_t duration_ms,
                     bool with_subtitles);
