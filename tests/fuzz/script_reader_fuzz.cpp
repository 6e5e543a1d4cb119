// The encoder front's script reader: any bytes give a clip or one line of message.

#include "script/script_parser.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    encoder::Script script;
    std::string message;
    if (encoder::ParseScript(AsText(data, size), script, message)) {
        FUZZ_CHECK(script.result && script.result->source);
        FUZZ_CHECK(script.result->source->kind != encoder::ClipSource::Kind::Image);
        FUZZ_CHECK(script.result->picture_depth <= encoder::kMaxNesting);
    } else {
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(message.find_first_of("\r\n") == std::string::npos);
    }
    return 0;
}
