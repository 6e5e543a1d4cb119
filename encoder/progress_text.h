#pragma once
// The console side of the encoder: ffmpeg's machine-readable progress read line by line, the status lines
// written for the conversion task, and messages that can never be taken for a status line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace encoder {

// Splits a byte stream into lines ended by CR or LF.
class LineSplitter {
public:
    void Append(std::string_view bytes) { pending_.append(bytes); }
    // The next complete line without its end; false when none is complete yet.
    bool Next(std::string& line);
    // What is left after the stream ended (a last line without an end).
    std::string Rest();

private:
    std::string pending_;
};

// Reads ffmpeg's "-progress" lines and answers the output position reached, in seconds, when a line gives
// it ("out_time_us=", microseconds; "N/A" and other keys give nothing).
std::optional<double> ProgressSeconds(std::string_view line);
// Whether the line is ffmpeg's last report of a run ("progress=end"): its output has got as far as it will.
bool IsProgressEnd(std::string_view line);
// The pictures a "-progress" report's "frame=" line says the video encoder has taken; nothing for any other line.
std::optional<int64_t> ProgressFrames(std::string_view line);

// "time=<seconds>" with two decimals and a line end, the same in every locale; below 0 prints 0.
std::string StatusLine(double seconds);

// The status lines of one run: a position gives a line only when the time it prints is later than the last
// line's. Positions closer than the printed hundredth would otherwise give two lines with the same time.
class StatusLines {
public:
    std::optional<std::string> Next(double seconds);

private:
    int64_t printed_ = -1;  // hundredths of a second in the last line
};

// A line that names a file for the task: the prefix, the path as it is, a line end.
std::string PathLine(std::string_view prefix, const std::string& path);

// One line of text fit to show the task: control characters become spaces and no "time=" is left in it.
std::string CleanMessage(std::string_view text);

// A message of the FFmpeg libraries without the addresses of the objects that gave it ("[dv @ 0x55d0c8] ..."
// as "[dv] ..."): the same message reads the same in every process.
std::string WithoutAddresses(std::string_view message);

}  // namespace encoder
