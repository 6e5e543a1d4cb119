#pragma once
// Which way the encoder program runs a task's command: one ffmpeg, or picture and sound encoded side by side.

#include <string>
#include <vector>

// Whether the encoder program encodes the picture and the sound of a script with sound side by side for the
// command (the program first, as the tasks build it) over a run that converts seconds of its source; false when
// it refuses the command.
bool FrontEncodesApart(const std::vector<std::string>& command, double seconds);
