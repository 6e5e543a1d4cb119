#pragma once
// Runs ffmpeg as a child and keeps the console protocol: status lines "time=<seconds>" as the output
// advances, and single keystrokes on standard input (kEncoderPauseKey, kEncoderResumeKey and
// kEncoderQuitKey of encoder_console.h). An input that ends without the quit key means the program
// that started the run is gone: ffmpeg is ended and the run fails.
//
// A run may also be several ffmpeg processes at once: encoders whose standard output feeds a last one that
// writes the output; the encoders report the progress. They pause, resume, stop and fail together.

#include <memory>
#include <string>
#include <vector>

namespace encoder {

struct RunSettings {
    int keys_fd = 0;            // where keystrokes arrive
    int status_fd = 1;          // where status lines go
    int stop_grace_ms = 10000;  // after the quit key, how long ffmpeg may take to finish before it is interrupted
    std::string failure = "encoding failed";  // what the error line of a failed run says first
    // The file the run's last command writes. A stop of a run of several commands reaches each encoder once it
    // has begun its stream (FfmpegCommand::report_fd), or once the muxer has begun this file (every encoder has
    // then), within the grace.
    std::string output;
};

// One ffmpeg of a run.
struct FfmpegCommand {
    std::vector<std::string> args;  // program first
    int graph_fd = -1;              // >= 0: reads on that descriptor what SendGraphs gives it
    // >= 0: its standard output is the run's last command's descriptor feeds_fd (an encoder feeding the muxer);
    // -1: its standard output goes where the run's progress is read (the last command, or the only one).
    int feeds_fd = -1;
    bool takes_quit_key = true;  // a stop reaches it as ffmpeg's own quit key
    int progress_fd = -1;        // >= 0: that descriptor too goes where the run's progress is read
    // It reports where its output has got ("-progress"); the run's position follows every such command.
    bool reports_progress = true;
    // > 0: one ffmpeg encoding a picture, at pictures this many seconds long, beside a sound. ffmpeg reports
    // the furthest of its streams, mostly the sound, while the picture encoder still holds pictures back; a stop
    // keeps the pictures it has taken and cuts the sound to them, so its position is no further than those.
    double picture_seconds = 0;
    // >= 0: it encodes the rest of that command's picture, which ends at progress_offset seconds: its stream
    // follows the other's into the muxer's feed (StreamJoin), and it counts toward the run's position once the
    // other has come to its end. A stop before then ends it unheard, and the file ends with the first part.
    int continues = -1;
    double progress_offset = 0;  // seconds added to the positions it reports
};

class EncoderProcess {
public:
    explicit EncoderProcess(RunSettings settings);
    ~EncoderProcess();
    EncoderProcess(const EncoderProcess&) = delete;
    EncoderProcess& operator=(const EncoderProcess&) = delete;

    // Starts the argument vector (program first). With graph_fd >= 0 the child reads on that descriptor
    // what SendGraph writes.
    bool Start(const std::vector<std::string>& args, int graph_fd, std::string& message);
    // Starts the commands of one run, the last one reading what the others feed it; when one cannot start,
    // none runs.
    bool Start(const std::vector<FfmpegCommand>& commands, std::string& message);
    // Gives ffmpeg its filtergraph and ends that input.
    void SendGraph(const std::string& text);
    // The same for the commands that read a graph, one text each, in command order.
    void SendGraphs(const std::vector<std::string>& texts);
    // Error lines ffmpeg gives while it opens the source (SourceInfo::opening_errors): before Finish. They tell
    // of the source's header, not of a read that failed, so they do not keep the run from being Complete.
    void ExpectOpeningErrors(const std::vector<std::string>& lines);
    // Ends an ffmpeg that has not begun its work yet (it still waits for its graph).
    void Abandon();
    // Follows the run to its end and returns the program's exit status: 0 for a complete run or one
    // stopped on request; otherwise 1 after one line on standard error. A command that fails ends the
    // others at once.
    int Finish();
    // After Finish: ffmpeg ended by itself with status 0, without a stop and without printing an
    // error, so it read its input to the end (or finished what the graph asked) cleanly.
    bool Complete() const;
    // After Finish: the run ended on the quit key (not abandoned).
    bool Stopped() const;
    // After Finish: a status line for a position the run's own reports fell short of (the end of its last
    // picture, which ffmpeg does not count); nothing when the run has shown as much already.
    void ReportReached(double seconds);
    // The position the last status line showed, in seconds; 0 before any.
    double Shown() const;
    // After Finish of a stopped run: the command (by its place in Start's list) was still at work when the
    // quit key came, so its stream ends where the stop found it rather than where its input ends.
    bool StoppedAtWork(size_t command) const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes one line "Error: <message>" to standard error.
void ReportError(const std::string& message);
// Writes a whole line to standard output, where the status lines go.
void WriteStatus(const std::string& line);

}  // namespace encoder
