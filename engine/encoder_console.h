#pragma once
// What the engine says to the running encoder and what it reads back.

#include <optional>
#include <string>

// Single keystrokes on the encoder's standard input, sent without a line end.
inline constexpr char kEncoderPauseKey = 'p';
inline constexpr char kEncoderResumeKey = 's';
inline constexpr char kEncoderQuitKey = 'q';

// The position in seconds that a status line reports after its first "time=": nothing when the
// line has no "time=", 0 when no number follows it.
std::optional<double> ParseStatusTime(const std::string& line);
