// The encoder's console: the engine's reading of status lines, and the front's reading of ffmpeg's progress
// and the lines it writes, on any output.

#include <cmath>
#include <cstring>

#include "common/encoder_console.h"
#include "encoder/progress_text.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text = AsText(data, size);

    // ffmpeg's output in pieces of up to 16 bytes, as a pipe may deliver it.
    encoder::LineSplitter splitter;
    std::string line;
    for (size_t at = 0; at < size; at += 16) {
        splitter.Append(text.substr(at, 16));
        while (splitter.Next(line)) {
            FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
            if (const auto seconds = encoder::ProgressSeconds(line))
                FUZZ_CHECK(std::isfinite(*seconds));
            ParseStatusTime(line);
        }
    }
    FUZZ_CHECK(splitter.Rest().find_first_of("\r\n") == std::string::npos);

    // A message the front prints is never read as progress; a status line reads back as its time.
    const std::string message = encoder::CleanMessage(text);
    FUZZ_CHECK(!ParseStatusTime(message));
    FUZZ_CHECK(message.find_first_of("\r\n") == std::string::npos);
    if (size >= 8) {
        double seconds = 0;
        std::memcpy(&seconds, data, sizeof seconds);
        const std::string status = encoder::StatusLine(seconds);
        const auto read = ParseStatusTime(status);
        FUZZ_CHECK(read && *read >= 0);
        if (seconds >= 0 && seconds < 1e15)
            FUZZ_CHECK(std::fabs(*read - seconds) <= 0.005 + seconds * 1e-15);
    }
    return 0;
}
