#include <gtest/gtest.h>

#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "encoder/command_line.h"
#include "encoder/encode_plan.h"
#include "encoder/source_probe.h"
#include "script/script_parser.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace encoder;

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

std::string Streams(const GraphRequest& request)
{
    std::string text = std::string(request.video ? "v" : "") + (request.audio ? "a" : "");
    if (text.empty())
        text = "-";
    if (request.pad_sound)
        text += "+pad";
    if (!request.always_route)
        text += "+unrouted";
    return text;
}

// Every field of a plan, in one line.
std::string Describe(const EncodePlan& plan)
{
    std::ostringstream out;
    out << (plan.probe_first ? "probe first" : "start first") << ", " << (plan.apart ? "apart" : "one ffmpeg")
        << ", takes " << Streams(plan.request) << ", graphs";
    for (const GraphRequest& graph : plan.graphs)
        out << ' ' << Streams(graph);
    out << ", seek " << plan.seek;
    if (plan.start_again)
        out << ", start again";
    if (plan.first_frames.picture)
        out << ", decodes the first picture";
    if (plan.first_frames.sound)
        out << ", decodes the first sound";
    if (plan.split.frames > 0)
        out << ", split after " << plan.split.frames << " pictures, the rest from " << std::setprecision(9)
            << plan.split.output_seek << " s";
    if (!plan.error.empty())
        out << ", error: " << plan.error;
    return out.str();
}

// What the probe found in the source.
struct Found {
    std::string video = "0:0";
    std::string audio = "0:1";
    bool seekable = true;
    bool key_frame = false;  // the trim's first frame is a key frame
    bool clock_from_read_streams = false;
    double audio_start = 0;
    StreamInfo::Fields fields = StreamInfo::Fields::Unknown;  // of the first picture
    double duration = 600;                                    // seconds; NaN when unknown
};

Found Silent()
{
    Found found;
    found.audio.clear();
    return found;
}

Found NoVideo()
{
    Found found;
    found.video.clear();
    return found;
}

Found KeyFrame()
{
    Found found;
    found.key_frame = true;
    return found;
}

Found Interlaced(StreamInfo::Fields fields)
{
    Found found;
    found.fields = fields;
    return found;
}

Found Lasting(double seconds)
{
    Found found;
    found.duration = seconds;
    return found;
}

Found NotSeekable()
{
    Found found;
    found.seekable = false;
    return found;
}

// A DVD title, whose clock starts at the earliest of the streams ffmpeg reads; the sound starts 6 s late, or
// beyond what the probe read (NaN).
Found DvdTitle(double audio_start)
{
    Found found;
    found.video = "0:1";
    found.audio = "0:3";
    found.clock_from_read_streams = true;
    found.audio_start = audio_start;
    return found;
}

Found ShortDvdTitle()
{
    Found found = DvdTitle(6.5);
    found.duration = 45;
    return found;
}

Found InterlacedDvdTitle()
{
    Found found = DvdTitle(6.5);
    found.fields = StreamInfo::Fields::TopFirst;
    return found;
}

// A media file whose clock, like a DVD title's, starts at the earliest of the streams read, the sound's start
// beyond what the probe read.
Found StreamClock()
{
    Found found = DvdTitle(std::numeric_limits<double>::quiet_NaN());
    found.video = "0:0";
    found.audio = "0:1";
    return found;
}

// The script and the options of the command the task gives, parsed.
void Parse(const std::string& text, const std::string& command, Script& script, FrontOptions& options)
{
    std::string message;
    ASSERT_TRUE(ParseScript(text, script, message)) << message;
    ASSERT_TRUE(ParseFrontCommandLine(Split("-i /p/g.tas -y " + command + " /o/a.out"), options, message)) << message;
}

ScriptInput Probed(const Found& found)
{
    ScriptInput input;
    input.graph_inputs.video = found.video;
    input.graph_inputs.audio = found.audio;
    input.graph_inputs.frame_rate = 25;
    input.graph_inputs.key_frame_seek = found.key_frame;
    input.seekable = found.seekable;
    input.clock.from_read_streams = found.clock_from_read_streams;
    input.clock.start = 0.5;
    input.clock.video = 0.54;
    input.clock.audio = found.audio_start;
    input.fields = found.fields;
    input.duration = found.duration;
    return input;
}

// The plan before the probe (what starts while the source is probed) and after it, for the script, the command
// the task gives and the source the probe finds.
TEST(EncodePlan, OneFfmpegOrApartProbeFirstSeekAndSilentSources)
{
    const std::string media = "DirectShowSource(\"/v/a.mp4\")\n";
    const std::string trimmed = media + "Trim(1050,0)\n";
    const std::string dvd = "DirectShowSource(\"/d/VTS_01_0.IFO\")\nTrim(1050,0)\n";
    const std::string mp4 = "-f mp4 -vcodec libx264 -r 25 -acodec aac";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::string start_one = "start first, one ffmpeg, takes va, graphs va, seek 0";
    const std::string apart_again = "start first, apart, takes va, graphs v a, seek 0, start again";
    const std::string start_apart = "start first, apart, takes va, graphs v a, seek 0";
    const std::string probe_one = "probe first, one ffmpeg, takes va, graphs va, seek 0";
    const std::string mkv = "-f matroska -vcodec libx264 -r 25 -acodec aac";
    const std::string fields = ", decodes the first picture";
    struct Case {
        const char* name;
        std::string script;
        std::string command;  // the output options the task gives
        Found found;
        std::string before;  // the plan before the probe
        std::string after;   // and once the source is probed
    };
    const Case cases[] = {
        // Rates: whole, decimal and NTSC ones go apart; no rate or one ffmpeg would round keeps one ffmpeg.
        {"rate 25", media, mp4, {}, start_one, apart_again},
        {"rate 25.000", media, "-f mp4 -vcodec libx264 -r 25.000 -acodec aac", {}, start_one, apart_again},
        {"rate 29.970", media, "-f mp4 -vcodec libx264 -r 29.970 -acodec aac", {}, start_one, apart_again},
        {"rate 30000/1001", media, "-f mp4 -vcodec libx264 -r 30000/1001 -acodec aac", {}, start_one, apart_again},
        {"no rate", media, "-f mp4 -vcodec libx264 -acodec aac", {}, start_one, start_one},
        {"rate rounded by ffmpeg", media, "-f mp4 -vcodec libx264 -r 25.0000001 -acodec aac", {}, start_one, start_one},
        // Apart where it pays: a costly picture encoder over a minute or more, which the probe tells. One ffmpeg
        // starts meanwhile and gives way to it; it goes on for a cheap encoder, a short or unmeasured source, or
        // a short trim of a long one.
        {"H.265", media, "-f matroska -vcodec libx265 -r 25 -acodec aac", {}, start_one + fields, apart_again + fields},
        {"a minute", media, mp4, Lasting(60), start_one, apart_again},
        {"under a minute", media, mp4, Lasting(59.9), start_one, start_one},
        {"length unknown", media, mp4, Lasting(nan), start_one, start_one},
        {"cheap encoder", media, "-f mp4 -vcodec mpeg4 -r 25 -acodec aac", {}, start_one, start_one},
        {"trim of 4 s", media + "Trim(0,100)\n", mp4, {}, start_one, start_one},
        {"trim of a minute", media + "Trim(0,1499)\n", mp4, {}, start_one, apart_again},
        {"trim to the end, 59 s left", trimmed, mp4, Lasting(42 + 59), probe_one,
         "probe first, one ffmpeg, takes va, graphs va, seek 41.98"},
        // Containers: those whose copy gives what one ffmpeg writes; AVI places sound by its samples.
        // Those that record the picture's field order decode the first picture for it; sound padded to the
        // picture's start decodes the first sound for its lead.
        {"matroska", media, mkv, {}, start_one + fields, apart_again + fields},
        {"webm", media, "-f webm -vcodec libvpx -r 25 -acodec libvorbis", {}, start_one + fields, apart_again + fields},
        {"webm, VP9",
         media,
         "-f webm -vcodec libvpx-vp9 -r 25 -acodec libvorbis",
         {},
         start_one + fields,
         apart_again + fields},
        {"avi",
         media,
         "-f avi -vcodec libx264 -r 25 -acodec libmp3lame",
         {},
         "start first, one ffmpeg, takes va+pad, graphs va+pad, seek 0, decodes the first sound",
         "start first, apart, takes va+pad, graphs v+pad a+pad, seek 0, start again, decodes the first sound"},
        {"avi, MPEG-4",
         media,
         "-f avi -vcodec mpeg4 -r 25 -acodec libmp3lame",
         {},
         "start first, one ffmpeg, takes va+pad, graphs va+pad, seek 0, decodes the first sound",
         "start first, one ffmpeg, takes va+pad, graphs va+pad, seek 0, decodes the first sound"},
        // An interlaced picture: the muxer, started after the probe, is told its field order where the
        // container records it. One ffmpeg tells its encoder itself.
        {"interlaced, matroska", media, mkv, Interlaced(StreamInfo::Fields::TopFirst), start_one + fields,
         apart_again + fields},
        {"bottom field first, matroska", media, mkv, Interlaced(StreamInfo::Fields::BottomFirst), start_one + fields,
         apart_again + fields},
        {"interlaced, mp4", media, mp4, Interlaced(StreamInfo::Fields::TopFirst), start_one, apart_again},
        {"interlaced, one ffmpeg", media, "-f mpeg -vcodec mpeg1video -r 25 -acodec mp2",
         Interlaced(StreamInfo::Fields::TopFirst), start_one, start_one},
        {"MPEG-1", media, "-f mpeg -vcodec mpeg1video -r 25 -acodec mp2", {}, start_one, start_one},
        {"VCD", media, "-f vcd -vcodec mpeg1video -b 1150000 -r 25 -acodec mp2", {}, start_one, start_one},
        {"asf", media, "-f asf -vcodec wmv2 -r 25 -acodec wmav2", {}, start_one, start_one},
        {"ogg", media, "-f ogg -vcodec libtheora -r 25 -acodec libvorbis", {}, start_one, start_one},
        // Video only, audio only.
        {"video only",
         media,
         mp4 + " -an",
         {},
         "start first, one ffmpeg, takes v, graphs v, seek 0",
         "start first, one ffmpeg, takes v, graphs v, seek 0"},
        {"audio only",
         media,
         mp4 + " -vn",
         {},
         "start first, one ffmpeg, takes a, graphs a, seek 0",
         "start first, one ffmpeg, takes a, graphs a, seek 0"},
        // A silent source: started again without an audio output, one ffmpeg; refused when only its sound is asked.
        {"silent source", media, mp4, Silent(), start_one,
         "start first, one ffmpeg, takes v, graphs v, seek 0, start again"},
        {"silent source, one ffmpeg", media, "-f mpeg -vcodec mpeg1video -r 25 -acodec mp2", Silent(), start_one,
         "start first, one ffmpeg, takes v, graphs v, seek 0, start again"},
        {"silent source, video only", media, mp4 + " -an", Silent(),
         "start first, one ffmpeg, takes v, graphs v, seek 0", "start first, one ffmpeg, takes v, graphs v, seek 0"},
        {"silent source, audio only", media, mp4 + " -vn", Silent(),
         "start first, one ffmpeg, takes a, graphs a, seek 0",
         "start first, one ffmpeg, takes a, graphs, seek 0, error: the source \"/v/a.mp4\" has no audio stream"},
        // A source without video: refused unless only its sound is asked.
        {"no video", media, mp4, NoVideo(), start_one,
         "start first, one ffmpeg, takes va, graphs, seek 0, error: the source \"/v/a.mp4\" has no video stream"},
        {"no video, audio only", media, mp4 + " -vn", NoVideo(), "start first, one ffmpeg, takes a, graphs a, seek 0",
         "start first, one ffmpeg, takes a, graphs a, seek 0"},
        // A trim past the first frame: probed first, sought half a frame before it, on a key frame or not.
        {"trim on a key frame", trimmed, mp4, KeyFrame(), probe_one,
         "probe first, apart, takes va, graphs v a, seek 41.98"},
        {"trim between key frames",
         trimmed,
         mp4,
         {},
         probe_one,
         "probe first, apart, takes va, graphs v a, seek 41.98"},
        {"trim, one ffmpeg", trimmed, "-f mpeg -vcodec mpeg1video -r 25 -acodec mp2", KeyFrame(), probe_one,
         "probe first, one ffmpeg, takes va, graphs va, seek 41.98"},
        {"trim of a source that cannot be sought", trimmed, mp4, NotSeekable(), probe_one,
         "probe first, apart, takes va, graphs v a, seek 0"},
        {"trim of a silent source", trimmed, mp4, Silent(), probe_one,
         "probe first, one ffmpeg, takes v, graphs v, seek 41.98"},
        // Sought, every input counts from the point sought to, whichever streams it reads.
        {"trim of a source counted from its streams", trimmed, mp4, StreamClock(), probe_one,
         "probe first, apart, takes va, graphs v a, seek 41.98"},
        {"source counted from its streams", media, mp4, StreamClock(), start_one, start_one},
        // A DVD title is not sought, and seldom short: where it may go apart it starts so while it is probed,
        // and starts again as one ffmpeg where it is short after all or a part's clock cannot be foretold; an
        // interlaced one starts again where the muxer records the field order.
        {"DVD title", dvd, mp4, DvdTitle(6.5), start_apart, start_apart},
        {"DVD title, short", dvd, mp4, ShortDvdTitle(), start_apart, start_one + ", start again"},
        {"DVD title, sound's start not found", dvd, mp4, DvdTitle(nan), start_apart, start_one + ", start again"},
        {"DVD title, interlaced, matroska", dvd, mkv, InterlacedDvdTitle(), start_apart + fields, apart_again + fields},
        {"DVD title, interlaced, mp4", dvd, mp4, InterlacedDvdTitle(), start_apart, start_apart},
        {"DVD title, cheap encoder", dvd, "-f avi -vcodec mpeg4 -r 25 -acodec libmp3lame", DvdTitle(6.5),
         "start first, one ffmpeg, takes va+pad, graphs va+pad, seek 0, decodes the first sound",
         "start first, one ffmpeg, takes va+pad, graphs va+pad, seek 0, decodes the first sound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        FrontOptions options;
        ASSERT_NO_FATAL_FAILURE(Parse(c.script, c.command, script, options));
        EXPECT_EQ(Describe(PlanEncode(*script.result, options, nullptr)), c.before);
        const ScriptInput probed = Probed(c.found);
        EXPECT_EQ(Describe(PlanEncode(*script.result, options, &probed)), c.after);
    }
}

// A long side-by-side run's picture is encoded in two parts at once where the second can take up exactly at
// the first's end: the source at the output's rate, untrimmed at its start, its first picture clearly inside
// the grid's first frame (ffmpeg doubles one that lies half a frame or more in), a clock the probe found, and
// x264 with the tasks' presets, which reorders no pictures. The second part keeps the picture at frame `frames`
// of the first part's grid, starting a quarter of a frame before it. A DVD title, which otherwise starts side by
// side while it is probed, waits for the probe where its picture may split.
TEST(EncodePlan, SplitsALongPictureWhereItsPartsJoinExactly)
{
    TempDir folder;
    const std::string ultrafast = folder.file("ultrafast.ffpreset");
    const std::string medium = folder.file("medium.ffpreset");
    folder.write("ultrafast.ffpreset", "preset=ultrafast\n");
    folder.write("medium.ffpreset", "preset=medium\n");
    const std::string media = "DirectShowSource(\"/v/a.mp4\")\n";
    const std::string dvd = "DirectShowSource(\"/d/VTS_01_0.IFO\")\n";
    const std::string mp4 = "-f mp4 -vcodec libx264 -r 25 -vpre " + ultrafast + " -acodec aac";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::string script;
        std::string command;
        double video_start;  // where the picture starts; the source at 0.5 s
        double rate;         // the source's frame rate
        double duration;
        std::string split;                               // what the plan says of the split; empty for none
        std::string before = "start first, one ffmpeg";  // the plan before the probe
    };
    const Case cases[] = {
        {"first picture at the start", media, mp4, 0.5, 25, 600, "split after 7500 pictures, the rest from 299.99 s"},
        {"a fifth of a frame in", media, mp4, 0.508, 25, 600, "split after 7500 pictures, the rest from 299.998 s"},
        // A first picture doubled: the picture at frame 7500 is the source's 7499th.
        {"seven tenths of a frame in", media, mp4, 0.528, 25, 600,
         "split after 7500 pictures, the rest from 299.978 s"},
        {"half a frame in", media, mp4, 0.52, 25, 600, ""},
        {"a whole frame in", media, mp4, 0.54, 25, 600, ""},
        {"picture's start not found", media, mp4, nan, 25, 600, ""},
        {"a minute", media, mp4, 0.5, 25, 60, "split after 750 pictures, the rest from 29.99 s"},
        {"under a minute", media, mp4, 0.5, 25, 59, ""},
        {"NTSC", media, "-f mp4 -vcodec libx264 -r 29.970 -vpre " + ultrafast + " -acodec aac", 0.5, 29.97, 600,
         "split after 8991 pictures, the rest from 299.991358 s"},
        {"another rate than the source's", media, "-f mp4 -vcodec libx264 -r 30 -vpre " + ultrafast + " -acodec aac",
         0.5, 25, 600, ""},
        // A reordering encoder's second part would start with packets whose decoding times it leaves open.
        {"x264 with B-frames", media, "-f mp4 -vcodec libx264 -r 25 -vpre " + medium + " -acodec aac", 0.5, 25, 600,
         ""},
        {"x264 without presets", media, "-f mp4 -vcodec libx264 -r 25 -acodec aac", 0.5, 25, 600, ""},
        {"x265", media, "-f matroska -vcodec libx265 -r 25 -acodec aac", 0.5, 25, 600, ""},
        {"trim to an end", media + "Trim(0,9999)\n", mp4, 0.5, 25, 600,
         "split after 5000 pictures, the rest from 199.99 s"},
        {"trim from a later start", media + "Trim(1050,0)\n", mp4, 0.5, 25, 600, "", "probe first, one ffmpeg"},
        {"further input", media + "VobSub(\"/v/a.sub\")\n", mp4, 0.5, 25, 600, ""},
        {"cheap encoder: one ffmpeg", media, "-f mp4 -vcodec mpeg4 -r 25 -acodec aac", 0.5, 25, 600, ""},
        {"DVD title", dvd, mp4, 0.5, 25, 600, "split after 7500 pictures, the rest from 299.99 s",
         "probe first, apart"},
        {"DVD title, not on the grid", dvd, mp4, 0.52, 25, 600, "", "probe first, apart"},
        {"DVD title, x264 with B-frames", dvd, "-f mp4 -vcodec libx264 -r 25 -vpre " + medium + " -acodec aac", 0.5, 25,
         600, "", "start first, apart"},
        {"DVD title, trim from a later start", dvd + "Trim(1050,0)\n", mp4, 0.5, 25, 600, "", "start first, apart"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Script script;
        FrontOptions options;
        ASSERT_NO_FATAL_FAILURE(Parse(c.script, c.command, script, options));
        EXPECT_EQ(Describe(PlanEncode(*script.result, options, nullptr)).rfind(c.before, 0), 0u)
            << Describe(PlanEncode(*script.result, options, nullptr));
        Found found;
        found.duration = c.duration;
        ScriptInput probed = Probed(found);
        probed.clock.video = c.video_start;
        probed.graph_inputs.frame_rate = c.rate;
        const std::string plan = Describe(PlanEncode(*script.result, options, &probed));
        const size_t at = plan.find("split after");
        EXPECT_EQ(at == std::string::npos ? std::string() : plan.substr(at), c.split) << plan;
        if (!c.split.empty()) {
            EXPECT_NE(plan.find("graphs v a v"), std::string::npos) << plan;
        }
    }
}

}  // namespace
