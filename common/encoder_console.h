#pragma once
// What the engine says to the running encoder and what it reads back.

#include <optional>
#include <string>
#include <string_view>

// Single keystrokes on the encoder's standard input, sent without a line end; the encoder front
// (encoder/encoder_process.cpp) reads the same names.
inline constexpr char kEncoderPauseKey = 'p';
inline constexpr char kEncoderResumeKey = 's';
inline constexpr char kEncoderQuitKey = 'q';

// The position in seconds that a status line reports after its first "time=": nothing when the
// line has no "time=", 0 when no number follows it.
std::optional<double> ParseStatusTime(const std::string& line);

// Lines of the encoder about its output file. It writes into a temporary file beside the output
// ("Writing: <path>", once it is made) and names the result only at the end ("Published: <path>":
// the output path, or a numbered one when a file took that name meanwhile).
inline constexpr std::string_view kWritingLinePrefix = "Writing: ";
inline constexpr std::string_view kPublishedLinePrefix = "Published: ";

// The encoder's last line after a run that ended by itself without an error message: it read its input
// to the end (or to the end of what was asked of it). Such a run converted all its source holds whatever
// progress the probed length gave, so its output is kept; an input that ends early with read errors never
// gets the line.
inline constexpr std::string_view kCompleteLine = "Complete: the input was read to its end without an error";

// The path a line gives after the prefix; nothing for any other line.
std::optional<std::string> ParsePathLine(const std::string& line, std::string_view prefix);
