// The encoder front's filter-graph builder, on every script the reader accepts, for the kinds of source
// and output it meets.

#include "script/ffmpeg_filter_graph.h"
#include "script/script_parser.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the source and the output; the rest is the script.
    const uint8_t choice = data[0];
    encoder::Script script;
    std::string message;
    if (!encoder::ParseScript(AsText(data + 1, size - 1), script, message))
        return 0;

    encoder::GraphInputs inputs;
    inputs.video = "0:0";
    if (choice & 1)
        inputs.audio = "0:1";
    if (choice & 2)
        inputs.dvd_subtitle = "0:2";
    if (choice & 4)
        inputs.extra_subtitle = [](size_t n) { return std::to_string(n + 1) + ":s:0"; };
    inputs.frame_rate = (choice & 8) ? 29.97 : 0;
    if (choice & 16) {
        inputs.width = 640;
        inputs.height = 480;
    }
    encoder::GraphRequest request;
    request.audio = !(choice & 32);
    request.video = !(choice & 64);
    request.always_route = choice & 128;

    encoder::FilterGraph graph;
    const bool sane = encoder::CheckGraphSize(*script.result, message);
    const bool built = encoder::BuildFilterGraph(*script.result, inputs, request, graph, message);
    FUZZ_CHECK(sane || !built);
    if (!built) {
        FUZZ_CHECK(!message.empty() && graph.text.empty());
        return 0;
    }
    // Each requested output leaves through its label exactly once, and only when it is filtered.
    FUZZ_CHECK(Count(graph.text, "[" + request.video_out + "]") == (graph.video_filtered ? 1u : 0u));
    FUZZ_CHECK(Count(graph.text, "[" + request.audio_out + "]") == (graph.audio_filtered ? 1u : 0u));
    FUZZ_CHECK(!graph.video_filtered || request.video);
    FUZZ_CHECK(!graph.audio_filtered || (request.audio && !inputs.audio.empty()));
    FUZZ_CHECK(graph.text.empty() == (!graph.video_filtered && !graph.audio_filtered));
    if (request.video)
        FUZZ_CHECK(graph.extra_inputs == encoder::ExtraInputsOf(*script.result));
    return 0;
}
