#pragma once
// A task's edit record as the script writer takes it.

#include "engine/edit_settings.h"
#include "script/script_writer.h"

ScriptEdits ScriptEditsOf(const EditSettings& settings);
