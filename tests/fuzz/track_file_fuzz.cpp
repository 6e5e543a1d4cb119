// The audio-track file beside a script: any bytes give a selection within the file's counts or a message.

#include "script/track_file.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    encoder::TrackSelection selection;
    std::string message;
    if (encoder::DecodeTrackFile(std::string(AsText(data, size)), selection, message)) {
        FUZZ_CHECK(!selection.audio || *selection.audio >= 0);
        FUZZ_CHECK(!selection.subtitle || *selection.subtitle >= 0);
    } else {
        FUZZ_CHECK(!message.empty());
    }
    return 0;
}
