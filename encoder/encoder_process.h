#pragma once
// Runs ffmpeg as a child and keeps the console protocol: status lines "time=<seconds>" as the output
// advances, and single keystrokes on standard input ('p' pause, 's' resume, 'q' or end of input stop).

#include <string>
#include <vector>

namespace encoder {

struct RunSettings {
    std::string output_path;  // removed after a failed run when the run created it
    int keys_fd = 0;          // where keystrokes arrive
    int status_fd = 1;        // where status lines go
    int stop_grace_ms = 10000;  // after 'q', how long ffmpeg may take to finish before it is interrupted
};

// Runs the argument vector (program first). Returns the exit status for the encoder program: 0 for a
// complete run or one stopped on request, otherwise 1 after one line on standard error.
int RunEncoder(const std::vector<std::string>& args, const RunSettings& settings);

// Writes one line "Error: <message>" to standard error.
void ReportError(const std::string& message);

}  // namespace encoder
