/*
 * Tests the encoder's front end, which turns a task's command line into ffmpeg command lines.
 * ParseFrontCommandLine reads the task's arguments into FrontOptions: the input, the output, an
 * overwrite flag and the output options in ffmpeg's spelling. Its result, together with a parsed
 * Script and a ScriptInput that describes the probed source, feeds the Compose functions. They
 * build the argument vector for one ffmpeg run, for separate picture, sound and muxer runs, or for
 * cutting a stopped run's file. The progress helpers read ffmpeg's `-progress` lines and print the
 * task's own `time=` lines. Join and Split let each expected vector be written as one
 * space-separated string.
 */
#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "encoder/command_line.h"
#include "encoder/ffmpeg_args.h"
#include "encoder/progress_text.h"
#include "script/script_parser.h"

namespace {

using namespace encoder;

// Puts one space between arguments and none at either end. An empty vector gives "".
std::string Join(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

// Splits at every single space and keeps the empty pieces, so "a  b" gives "a", "", "b" and ""
// gives one empty string. Because no argument made this way can contain a space, cases with spaced
// paths or empty values pass a vector directly.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    // The `<=` lets a trailing space yield a final empty piece. The npos check below ends the loop
    // once the last piece is taken.
    while (start <= text.size()) {
        const size_t space = text.find(' ', start);
        // When no space is left, npos - start is huge, so substr takes the rest of the text.
        out.push_back(text.substr(start, space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    return out;
}

TEST(FrontCommandLine, TheTasksOptionsTranslateForFfmpeg)
{
    struct Case {
        const char* args;
        const char* translated;
        bool overwrite;
    };
    // Old option names are translated: -vcodec to -c:v, -b to -b:v, -acodec to -c:a, -ab to -b:a
    // and -vpre to -fpre, and 29.97 becomes 30000/1001. -i, -y and the output path are left out of
    // the output options. -y shows only as `overwrite`.
    const Case cases[] = {
        {"-i /p/{G}.tas -y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 -aspect 4:3 -acodec libmp3lame -ar 44100 "
         "-ab 128000 -ac 2 /o/a.avi",
         "-f avi -c:v mpeg4 -s 640x480 -b:v 1000000 -r 25 -aspect 4:3 -c:a libmp3lame -ar 44100 -b:a 128000 -ac 2",
         true},
        {"-i /p/{G}.tas -y -f mp4 -vcodec libx264 -s 1280x720 -b 2000000 -r 29.97 -vpre "
         "/p/ffpresets/libx264-ultrafast.ffpreset "
         "-aspect 16:9 -pix_fmt yuv420p -an /o/a.mp4",
         "-f mp4 -c:v libx264 -s 1280x720 -b:v 2000000 -r 30000/1001 -fpre /p/ffpresets/libx264-ultrafast.ffpreset "
         "-aspect 16:9 -pix_fmt yuv420p -an",
         true},
        {"-i /m/song.wav -vn -acodec libmp3lame -ar 44100 -ab 128000 -ac 2 /o/song.mp3",
         "-vn -c:a libmp3lame -ar 44100 -b:a 128000 -ac 2", false},
        {"-i /m/song.wav -vn -an /o/song.mp3", "-vn -an", false},
    };
    for (const Case& c : cases) {
        FrontOptions options;
        std::string message;
        ASSERT_TRUE(ParseFrontCommandLine(Split(c.args), options, message)) << message;
        EXPECT_EQ(Join(options.output_options), c.translated);
        EXPECT_EQ(options.overwrite, c.overwrite);
    }
    FrontOptions options;
    std::string message;
    ASSERT_TRUE(ParseFrontCommandLine({"-i", "/a b/in.tas", "-s", "", "-vpre", "/p/x.ffpreset", "/o/out file.avi"},
                                      options, message));
    EXPECT_EQ(options.input, "/a b/in.tas");
    EXPECT_EQ(options.output, "/o/out file.avi");
    EXPECT_EQ(options.preset_file, "/p/x.ffpreset");
    // The empty -s is dropped, while -vpre is kept both as -fpre and as `preset_file`.
    EXPECT_EQ(Join(options.output_options), "-fpre /p/x.ffpreset");  // an empty value leaves the setting alone
}

TEST(FrontCommandLine, NtscRatesAreExactFractions)
{
    struct Case {
        const char* given;
        const char* passed;
    };
    // Only the listed decimal spellings of NTSC rates become N*1000/1001. Whole numbers, other
    // decimals, fractions and even malformed or negative text pass through unchanged, and the
    // parse still succeeds.
    const Case cases[] = {
        {"29.97", "30000/1001"},
        {"29.970", "30000/1001"},
        {"23.98", "24000/1001"},
        {"23.976", "24000/1001"},
        {"59.94", "60000/1001"},
        {"59.940", "60000/1001"},
        {"47.95", "48000/1001"},
        {"119.88", "120000/1001"},
        {"25", "25"},
        {"25.000", "25.000"},
        {"30", "30"},
        {"29.5", "29.5"},
        {"12.5", "12.5"},
        {"30000/1001", "30000/1001"},
        {"2997/100", "2997/100"},
        {"abc", "abc"},
        {"29,97", "29,97"},
        {"-29.97", "-29.97"},
    };
    for (const Case& c : cases) {
        FrontOptions options;
        std::string message;
        ASSERT_TRUE(ParseFrontCommandLine({"-i", "/p/in.tas", "-r", c.given, "/o/out.avi"}, options, message))
            << message;
        EXPECT_EQ(Join(options.output_options), std::string("-r ") + c.passed) << c.given;
    }
}

TEST(FrontCommandLine, DiscFormatsGetTheirStandardsLimits)
{
    struct Case {
        const char* what;
        const char* args;  // between the input and the output
        const char* translated;
    };
    // -f dvd, vcd and svcd each append their format's limits. The GOP is 15 at 25 fps or with no
    // rate, and 18 at 29.97. A DVD bit rate of 9800000 raises -maxrate:v from 9000000 to 9800000.
    // VCD takes its -minrate:v from the given rate, for example 800000. Only the -f value selects
    // a disc: "-vcodec dvd" adds nothing.
    const Case cases[] = {
        {"DVD PAL", "-f dvd -vcodec mpeg2video -b 6000000 -r 25",
         "-f dvd -c:v mpeg2video -b:v 6000000 -r 25 -maxrate:v 9000000 -bufsize:v 1835008 -g 15 -packetsize 2048 "
         "-muxrate 10080000"},
        {"DVD NTSC", "-f dvd -vcodec mpeg2video -b 6000000 -r 29.97",
         "-f dvd -c:v mpeg2video -b:v 6000000 -r 30000/1001 -maxrate:v 9000000 -bufsize:v 1835008 -g 18 "
         "-packetsize 2048 -muxrate 10080000"},
        {"a bit rate above the maximum is kept", "-f dvd -b 9800000 -r 25",
         "-f dvd -b:v 9800000 -r 25 -maxrate:v 9800000 -bufsize:v 1835008 -g 15 -packetsize 2048 -muxrate 10080000"},
        {"VCD PAL", "-f vcd -vcodec mpeg1video -b 1150000 -r 25",
         "-f vcd -c:v mpeg1video -b:v 1150000 -r 25 -maxrate:v 1150000 -minrate:v 1150000 -bufsize:v 327680 -g 15 "
         "-packetsize 2324 -muxrate 1411200 -muxpreload 0.44"},
        {"VCD below the standard's rate", "-f vcd -b 800000 -r 29.97",
         "-f vcd -b:v 800000 -r 30000/1001 -maxrate:v 1150000 -minrate:v 800000 -bufsize:v 327680 -g 18 "
         "-packetsize 2324 -muxrate 1411200 -muxpreload 0.44"},
        {"SVCD NTSC", "-f svcd -vcodec mpeg2video -b 2000000 -r 29.97",
         "-f svcd -c:v mpeg2video -b:v 2000000 -r 30000/1001 -maxrate:v 2516000 -bufsize:v 1835008 -g 18 "
         "-scan_offset 1 -packetsize 2324"},
        {"no rate: the shorter GOP", "-f svcd -b 2000000",
         "-f svcd -b:v 2000000 -maxrate:v 2516000 -bufsize:v 1835008 -g 15 -packetsize 2324"},
        {"not a disc", "-f mpeg -vcodec mpeg2video -b 6000000 -r 25", "-f mpeg -c:v mpeg2video -b:v 6000000 -r 25"},
        {"the word alone is no format", "-vcodec dvd -b 6000000", "-c:v dvd -b:v 6000000"},
    };
    for (const Case& c : cases) {
        FrontOptions options;
        std::string message;
        ASSERT_TRUE(
            ParseFrontCommandLine(Split(std::string("-i /p/in.tas ") + c.args + " /o/out.vob"), options, message))
            << message;
        EXPECT_EQ(Join(options.output_options), c.translated) << c.what;
    }
}

TEST(FrontCommandLine, AnythingElseIsRefused)
{
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Each refusal must give exactly this message. An option that needs a value but ends the line,
    // or a second input or output, is refused even when the rest is valid.
    const Case cases[] = {
        {{}, "no input given (-i)"},
        {{"/o/a.avi"}, "no input given (-i)"},
        {{"-i", "/a.tas"}, "no output file given"},
        {{"-i", "/a.tas", "-vf", "scale=2:2", "/o/a.avi"}, "unknown option \"-vf\""},
        {{"-i", "/a.tas", "-threads", "4", "/o/a.avi"}, "unknown option \"-threads\""},
        {{"-i", "/a.tas", "/o/a.avi", "-b"}, "option \"-b\" needs a value"},
        {{"-i", "/a.tas", "-i", "/b.tas", "/o/a.avi"}, "more than one input"},
        {{"-i", "/a.tas", "/o/a.avi", "/o/b.avi"}, "more than one output file (\"/o/a.avi\", \"/o/b.avi\")"},
    };
    for (const Case& c : cases) {
        FrontOptions options;
        std::string message;
        EXPECT_FALSE(ParseFrontCommandLine(c.args, options, message));
        EXPECT_EQ(message, c.message);
    }
    // The .tas and .AVS paths both count as scripts, so the extension check ignores case.
    EXPECT_TRUE(IsScriptPath("/p/{A}.tas"));
    EXPECT_TRUE(IsScriptPath("/p/x.AVS"));
    EXPECT_FALSE(IsScriptPath("/p/x.wav"));
}

TEST(FfmpegArgs, ScriptAndDirectConversions)
{
    // Every composed conversion starts with this prefix, which makes ffmpeg quiet apart from
    // errors and sends its progress to standard output.
    const std::string head = "/usr/bin/ffmpeg -hide_banner -nostats -loglevel error -progress pipe:1 ";
    FrontOptions options;
    std::string message;
    ASSERT_TRUE(ParseFrontCommandLine(Split("-i /p/g.tas -y -f avi -vcodec mpeg4 -s 640x480 -b 1000000 -r 25 "
                                            "-acodec libmp3lame -ar 44100 -ab 128000 -ac 2 /o/a:b.avi"),
                                      options, message));
    Script script;
    // VobSub("/p/g.sub") adds the input file:/p/g.idx. Output paths also get "file:", so the colon
    // in "a:b.avi" stays part of the file name.
    ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\nVobSub(\"/p/g.sub\")\nTrim(0,99)\n", script, message));
    ScriptInput input;
    input.url = "file:/v/a.mp4";
    // The second argument of RequestFor says whether the source has sound. With false, no [aout]
    // is mapped, but the same output options follow.
    const std::string avi =
        "-f avi -c:v mpeg4 -s 640x480 -b:v 1000000 -r 25 -c:a libmp3lame -ar 44100 -b:a 128000 -ac 2";
    // The graph comes on descriptor 3; every output stream leaves it by its label.
    EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, RequestFor(options, true))),
              head + "-i file:/v/a.mp4 -i file:/p/g.idx -filter_complex_script pipe:3 -map [vout] -map [aout] " + avi +
                  " -y file:/o/a:b.avi");
    // AVI places its sound by the samples alone: the graph fills a late start and gaps with silence.
    EXPECT_TRUE(RequestFor(options, true).pad_sound);
    // A source without sound.
    EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, RequestFor(options, false))),
              head + "-i file:/v/a.mp4 -i file:/p/g.idx -filter_complex_script pipe:3 -map [vout] " + avi +
                  " -y file:/o/a:b.avi");
    // Sought to a trim's start: the subtitle input is shifted as far as the source.
    input.graph_inputs.seek = 41.98;
    // A seek of 41.98 s puts -ss before the source and -itsoffset -41.98 before the subtitle
    // input, so the subtitles keep their place against the picture.
    EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, RequestFor(options, true))),
              head +
                  "-ss 41.98 -i file:/v/a.mp4 -itsoffset -41.98 -i file:/p/g.idx -filter_complex_script pipe:3 "
                  "-map [vout] -map [aout] " +
                  avi + " -y file:/o/a:b.avi");
    // Reset so the following compositions run unsought.
    input.graph_inputs.seek = 0;

    // An audio-only output of a DVD: no video, no subtitle input, never overwrite.
    ASSERT_TRUE(ParseFrontCommandLine(Split("-i /p/g.tas -vn -acodec aac -ar 48000 -ab 96000 -ac 2 /o/a.m4a"), options,
                                      message));
    // AVI asks for padded sound, while this m4a output does not.
    EXPECT_FALSE(RequestFor(options, true).pad_sound);
    // input_options go before -i as they stand, and a "concat:" url gets no "file:" prefix. With
    // -vn there is no -map [vout] and no subtitle input. Without -y the output gets -n.
    input.input_options = {"-f", "mpeg", "-ifo_palette", "/d/VIDEO_TS/VTS_01_0.IFO"};
    input.url = "concat:/d/VIDEO_TS/VTS_01_1.VOB|/d/VIDEO_TS/VTS_01_2.VOB";
    EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, RequestFor(options, true))),
              head +
                  "-f mpeg -ifo_palette /d/VIDEO_TS/VTS_01_0.IFO -i concat:/d/VIDEO_TS/VTS_01_1.VOB|"
                  "/d/VIDEO_TS/VTS_01_2.VOB -filter_complex_script pipe:3 -map [aout] -vn -c:a aac -ar 48000 "
                  "-b:a 96000 -ac 2 -n file:/o/a.m4a");

    ASSERT_TRUE(
        ParseFrontCommandLine(Split("-i /m/song.flac -vn -acodec libmp3lame -ar 44100 -ab 128000 -ac 2 /o/s.mp3"),
                              options, message));
    // A direct conversion has no graph: one file input and the output options only.
    EXPECT_EQ(Join(ComposeDirectArgs("/usr/bin/ffmpeg", options)),
              head + "-i file:/m/song.flac -vn -c:a libmp3lame -ar 44100 -b:a 128000 -ac 2 -n file:/o/s.mp3");
}

// Every rate a task writes takes the side-by-side path, whole, decimal (the probe's "25.000") or NTSC, and
// the muxer is told the time base one ffmpeg's encoder has at that rate; a rate ffmpeg would read otherwise,
// or none, keeps one ffmpeg.
TEST(FfmpegArgs, EveryRateTheTasksWriteIsEncodedSideBySideWithItsTimeBase)
{
    struct Case {
        const char* rate;
        const char* time_base;  // empty: one ffmpeg
    };
    // An empty time base means one ffmpeg. Decimal rates are reduced to a fraction, so 12.5 gives
    // 2:25 and 14.985 (2997/200) gives 200:2997. "25." is accepted. Leading-dot, suffixed, comma,
    // negative, exponent, zero, over-precise and named rates are not.
    const Case cases[] = {
        {"25", "1:25"},
        {"25.000", "1:25"},
        {"30", "1:30"},
        {"30.000", "1:30"},
        {"29.970", "1001:30000"},
        {"23.976", "1001:24000"},
        {"59.94", "1001:60000"},
        {"12.5", "2:25"},
        {"14.985", "200:2997"},
        {"50/2", "2:50"},
        {"30000/1001", "1001:30000"},
        {"25.", "1:25"},
        {"0", ""},
        {"0.000", ""},
        {".5", ""},
        {"25fps", ""},
        {"2,5", ""},
        {"-25", ""},
        {"1e2", ""},
        {"25.0000001", ""},
        {"0.0000001", ""},
        {"original", ""},
    };
    Script script;
    std::string message;
    ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\n", script, message));
    ScriptInput input;
    input.url = "file:/v/a.mp4";
    input.graph_inputs.video = "0:0";
    input.graph_inputs.audio = "0:1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        FrontOptions options;
        ASSERT_TRUE(ParseFrontCommandLine(Split(std::string("-i /p/g.tas -y -f mp4 -vcodec libx264 -r ") + c.rate +
                                                " -acodec aac /o/a.mp4"),
                                          options, message));
        // Encoding apart and an expected time base must go together exactly.
        ASSERT_EQ(EncodesApart(options), *c.time_base != '\0');
        if (!EncodesApart(options))
            continue;
        const std::vector<FfmpegCommand> apart = ComposeApartCommands("/usr/bin/ffmpeg", options, input, *script.result,
                                                                      RequestFor(options, true));
        // Three commands: the picture encoder, the sound encoder, and at index 2 the muxer that
        // joins them.
        ASSERT_EQ(apart.size(), 3u);
        const std::string muxer = Join(apart[2].args);
        EXPECT_NE(muxer.find(std::string(" -time_base:v ") + c.time_base + " "), std::string::npos) << muxer;
        // FrameSeconds must equal the time base read as a fraction. For example, "1001:30000"
        // gives 1001 / 30000 = 0.0333667 s.
        const std::string base = c.time_base;
        const size_t colon = base.find(':');
        EXPECT_DOUBLE_EQ(FrameSeconds(options), static_cast<double>(std::stoll(base.substr(0, colon))) /
                                                    static_cast<double>(std::stoll(base.substr(colon + 1))));
    }
}

// The muxer of picture and sound encoded side by side gives an interlaced picture the field order one ffmpeg
// gives its encoder from the first picture, where the container records it.
TEST(FfmpegArgs, TheMuxerTellsAnInterlacedPicturesFieldOrder)
{
    struct Case {
        const char* command;  // the output options
        StreamInfo::Fields fields;
        const char* order;  // "-field_order:v"; empty for none
    };
    // Matroska is given "tb" or "bt" for a top- or bottom-first picture, and mov with mjpeg "tt".
    // Progressive or unknown fields give none, and so do mp4 and avi, whatever the fields.
    const Case cases[] = {
        {"-f matroska -vcodec libx264 -r 25 -acodec aac", StreamInfo::Fields::TopFirst, "tb"},
        {"-f matroska -vcodec libx264 -r 25 -acodec aac", StreamInfo::Fields::BottomFirst, "bt"},
        {"-f mov -vcodec mjpeg -r 25 -acodec aac", StreamInfo::Fields::TopFirst, "tt"},
        {"-f 3gp -vcodec mpeg4 -r 15 -acodec aac", StreamInfo::Fields::BottomFirst, "bt"},
        {"-f matroska -vcodec libx264 -r 25 -acodec aac", StreamInfo::Fields::Progressive, ""},
        {"-f matroska -vcodec libx264 -r 25 -acodec aac", StreamInfo::Fields::Unknown, ""},
        // Containers that record no field order.
        {"-f mp4 -vcodec libx264 -r 25 -acodec aac", StreamInfo::Fields::TopFirst, ""},
        {"-f avi -vcodec mpeg4 -r 25 -acodec libmp3lame", StreamInfo::Fields::TopFirst, ""},
    };
    Script script;
    std::string message;
    ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.ts\")\n", script, message));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(static_cast<int>(c.fields)));
        FrontOptions options;
        ASSERT_TRUE(
            ParseFrontCommandLine(Split(std::string("-i /p/g.tas -y ") + c.command + " /o/a.out"), options, message));
        ScriptInput input;
        input.url = "file:/v/a.ts";
        input.graph_inputs.video = "0:0";
        input.graph_inputs.audio = "0:1";
        input.fields = c.fields;
        EXPECT_EQ(ApartFieldOrder(options, input), c.order);
        const std::vector<FfmpegCommand> apart = ComposeApartCommands("/usr/bin/ffmpeg", options, input, *script.result,
                                                                      RequestFor(options, true));
        ASSERT_EQ(apart.size(), 3u);
        const std::string muxer = Join(apart[2].args);
        // The option is searched with spaces on both sides, so it must appear in the muxer exactly
        // when an order is expected.
        EXPECT_EQ(muxer.find(" -field_order:v " + std::string(c.order) + " ") != std::string::npos, *c.order != '\0')
            << muxer;
        // The picture encoder never gets -field_order. Only the muxer sets it.
        EXPECT_EQ(Join(apart[0].args).find("-field_order"), std::string::npos);
    }
}

// A stopped run's file is copied as it is but for data streams, each stream up to a number of its packets, into
// the output's format.
TEST(FfmpegArgs, TheCutOfAStoppedFileCopiesEachStreamUpToItsPackets)
{
    FrontOptions options;
    std::string message;
    ASSERT_TRUE(
        ParseFrontCommandLine(Split("-i /p/g.tas -y -f matroska -vcodec libx264 -r 25 -acodec aac -ab 128000 /o/a.mkv"),
                              options, message));
    // The fourth and fifth arguments are the numbers of video and sound packets to keep.
    // gte(n,301) drops every packet from index 301 on, so packets 0 to 300 remain. `-map -0:d`
    // leaves out data streams, and the format comes from the task's -f.
    EXPECT_EQ(Join(ComposeCutArgs("/usr/bin/ffmpeg", options, "/o/.a.part1.mkv", 301, 517, "/o/.a.part1-1.mkv")),
              "/usr/bin/ffmpeg -hide_banner -nostats -loglevel error -nostdin -copyts -i file:/o/.a.part1.mkv -map 0 "
              "-map -0:d -c copy -bsf:v noise=drop=gte(n\\,301) -bsf:a noise=drop=gte(n\\,517) -f matroska -y "
              "file:/o/.a.part1-1.mkv");
    // Without a video count no video filter is added, so the video stream is copied whole.
    EXPECT_EQ(Join(
                  ComposeCutArgs("/usr/bin/ffmpeg", options, "/o/.a.part1.mkv", std::nullopt, 40, "/o/.a.part1-1.mkv")),
              "/usr/bin/ffmpeg -hide_banner -nostats -loglevel error -nostdin -copyts -i file:/o/.a.part1.mkv -map 0 "
              "-map -0:d -c copy -bsf:a noise=drop=gte(n\\,40) -f matroska -y file:/o/.a.part1-1.mkv");
}

// Sought to a trim that starts on a key frame, the picture's input is sought just past the trim's first
// frame without dropping anything, its time counted from the exact seek's point half a frame before it; the
// sound comes from an input of its own, sought exactly; the subtitle input is shifted as far as both, after
// them.
TEST(FfmpegArgs, KeyFrameSeekOpensPictureAndSoundApart)
{
    FrontOptions options;
    std::string message;
    ASSERT_TRUE(ParseFrontCommandLine(Split("-i /p/g.tas -y -f avi -vcodec mpeg4 -r 25 -acodec libmp3lame /o/a.avi"),
                                      options, message));
    Script script;
    // At 25 fps, Trim(1050,0) starts at 1050 / 25 = 42.0 s. InputSeekFor gives 41.98 s, half a
    // frame before it.
    ASSERT_TRUE(ParseScript("DirectShowSource(\"/v/a.mp4\")\nVobSub(\"/p/g.sub\")\nTrim(1050,0)\n", script, message));
    ScriptInput input;
    input.url = "file:/v/a.mp4";
    input.graph_inputs.video = "0:0";
    input.graph_inputs.audio = "0:1";
    // Subtitle n is read from input n + 1. GraphInputsFor renumbers it as the separate picture and
    // sound inputs push it back.
    input.graph_inputs.extra_subtitle = [](size_t n) { return std::to_string(n + 1) + ":s:0"; };
    input.graph_inputs.frame_rate = 25;
    input.graph_inputs.seek = InputSeekFor(*script.result, 25);
    input.graph_inputs.key_frame_seek = true;
    const std::string head = "/usr/bin/ffmpeg -hide_banner -nostats -loglevel error -progress pipe:1 ";
    // The picture input seeks loosely to 42.02 s and is shifted by 0.04 s, so its time counts from
    // 41.98 s like the sound.
    const std::string picture = "-noaccurate_seek -ss 42.02 -itsoffset 0.04 -i file:/v/a.mp4 ";
    const std::string sound = "-ss 41.98 -i file:/v/a.mp4 ";
    const std::string subtitle = "-itsoffset -41.98 -i file:/p/g.idx ";
    const std::string tail = "-f avi -c:v mpeg4 -r 25 -c:a libmp3lame -y file:/o/a.avi";
    struct Case {
        bool video, audio;
        std::string args, audio_label, subtitle_label;
    };
    // With picture and sound the sound is input 1 and the subtitle input 2. With one stream only,
    // the subtitle is input 1, and the audio label stays "0:1".
    const Case cases[] = {
        {true, true, picture + sound + subtitle + "-filter_complex_script pipe:3 -map [vout] -map [aout] ", "1:1",
         "2:s:0"},
        {true, false, picture + subtitle + "-filter_complex_script pipe:3 -map [vout] ", "0:1", "1:s:0"},
        {false, true, sound + "-filter_complex_script pipe:3 -map [aout] ", "0:1", "1:s:0"},
    };
    for (const Case& c : cases) {
        GraphRequest request;
        request.video = c.video;
        request.audio = c.audio;
        EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, request)),
                  head + c.args + tail);
        const GraphInputs graph_inputs = GraphInputsFor(input, request);
        EXPECT_EQ(graph_inputs.video, "0:0");
        EXPECT_EQ(graph_inputs.audio, c.audio_label) << c.args;
        EXPECT_EQ(graph_inputs.extra_subtitle(0), c.subtitle_label) << c.args;
        EXPECT_EQ(graph_inputs.seek, input.graph_inputs.seek);
    }

    // Encoded apart, each encoder opens the input its stream needs.
    const std::vector<FfmpegCommand> apart = ComposeApartCommands("/usr/bin/ffmpeg", options, input, *script.result,
                                                                  RequestFor(options, true));
    ASSERT_EQ(apart.size(), 3u);
    const std::string quiet = "/usr/bin/ffmpeg -hide_banner -nostats -loglevel error ";
    // rfind(prefix, 0) == 0 checks that the arguments start with the prefix. The rest, such as the
    // output options, is not compared.
    EXPECT_EQ(Join(apart[0].args).rfind(quiet + picture + subtitle + "-filter_complex_script pipe:3 -map [vout] ", 0),
              0u)
        << Join(apart[0].args);
    EXPECT_EQ(Join(apart[1].args).rfind(quiet + sound + "-filter_complex_script pipe:3 -map [aout] ", 0), 0u)
        << Join(apart[1].args);

    // Sought exactly (the trim starts between key frames), or not sought: one input for everything, as the
    // probe labelled it.
    const std::string one = "-filter_complex_script pipe:3 -map [vout] -map [aout] ";
    // An exact seek (key_frame false) uses the sound's plain `-ss 41.98` input for both streams.
    // No seek uses unsought inputs even with key_frame set.
    for (const auto& [seek, key_frame, args] : {std::tuple{input.graph_inputs.seek, false, sound + subtitle + one},
                                                std::tuple{0.0, true, "-i file:/v/a.mp4 -i file:/p/g.idx " + one}}) {
        input.graph_inputs.seek = seek;
        input.graph_inputs.key_frame_seek = key_frame;
        EXPECT_EQ(Join(ComposeScriptArgs("/usr/bin/ffmpeg", options, input, *script.result, RequestFor(options, true))),
                  head + args + tail);
        const GraphInputs graph_inputs = GraphInputsFor(input, RequestFor(options, true));
        EXPECT_EQ(graph_inputs.audio, "0:1");
        EXPECT_EQ(graph_inputs.extra_subtitle(0), "1:s:0");
    }
}

// In a DVD title ffmpeg counts the time from the earliest start among the streams it reads: encoded apart,
// the picture's and the sound's graphs count theirs from where one ffmpeg reading both would.
TEST(FfmpegArgs, PartsCountTheTimeFromWhereOneFfmpegWould)
{
    FrontOptions options;
    std::string message;
    ASSERT_TRUE(ParseFrontCommandLine(Split("-i /p/g.tas -y -f avi -vcodec mpeg4 -r 25 -acodec libmp3lame /o/a.avi"),
                                      options, message));
    const GraphRequest run = RequestFor(options, true);
    ScriptInput input;
    // A DVD title set whose clock counts from the streams read. clock.start, the earliest start
    // but of a track not chosen, is not the base: the lags below count from 0.54.
    input.kind = ClipSource::Kind::DvdTitleSet;
    input.graph_inputs.video = "0:1";
    input.graph_inputs.audio = "0:3";
    input.graph_inputs.frame_rate = 25;
    input.clock.from_read_streams = true;
    input.clock.start = 0.5347;  // the first stream's, a track not chosen
    input.clock.video = 0.54;
    input.clock.audio = 6.5347;  // a track that starts 6 s late
    // The picture part's earliest start, 0.54, equals the whole run's earliest, min(0.54, 6.5347),
    // so its lag is 0. The sound part lags 6.5347 - 0.54 = 5.9947.
    EXPECT_EQ(ClockLag(input, VideoPart(run), run), 0.0);
    EXPECT_NEAR(ClockLag(input, SoundPart(run), run).value_or(-1), 5.9947, 1e-9);
    // The sound part's graph gets that lag as its clock_shift, while the whole run gets 0.
    EXPECT_EQ(GraphInputsFor(input, SoundPart(run), run).clock_shift, ClockLag(input, SoundPart(run), run));
    EXPECT_EQ(GraphInputsFor(input, run, run).clock_shift, 0.0);
    // A subpicture burnt in counts with the picture.
    input.clock.subtitle = 0.537;
    EXPECT_EQ(ClockLag(input, VideoPart(run), run), 0.0);
    // With the subtitle at 0.537 the run's earliest becomes 0.537. The picture part still lags 0,
    // because it reads the subtitle too. The sound part lags 6.5347 - 0.537 = 5.9977.
    EXPECT_NEAR(ClockLag(input, SoundPart(run), run).value_or(-1), 5.9977, 1e-9);
    // The chosen track's start beyond what the probe read: not foretold.
    input.clock.audio = std::numeric_limits<double>::quiet_NaN();
    // A NaN start for the chosen track gives no lag at all rather than a number.
    EXPECT_FALSE(ClockLag(input, SoundPart(run), run));
    // A container that counts from its own start.
    input.clock.from_read_streams = false;
    EXPECT_EQ(ClockLag(input, SoundPart(run), run), 0.0);
}

TEST(ProgressText, StatusLinesAndCleanMessages)
{
    // Only out_time_us is read, in microseconds, so 12500000 gives 12.5 s, and negative times are
    // kept. N/A and the other time keys give nothing.
    EXPECT_EQ(ProgressSeconds("out_time_us=12500000"), 12.5);
    EXPECT_EQ(ProgressSeconds("out_time_us=-23220"), -0.02322);
    EXPECT_FALSE(ProgressSeconds("out_time_us=N/A"));
    EXPECT_FALSE(ProgressSeconds("out_time_ms=12500000"));
    EXPECT_FALSE(ProgressSeconds("out_time=00:00:12.500000"));
    // Frame counts must be whole non-negative numbers with nothing after them.
    EXPECT_EQ(ProgressFrames("frame=250"), 250);
    EXPECT_EQ(ProgressFrames("frame=0"), 0);
    EXPECT_FALSE(ProgressFrames("frame=-1"));
    EXPECT_FALSE(ProgressFrames("frame=12x"));
    EXPECT_FALSE(ProgressFrames("fps=25.0"));
    // Times print with two decimals, so 3601.006 rounds to 3601.01. Negatives print as 0.00.
    EXPECT_EQ(StatusLine(12.5), "time=12.50\n");
    EXPECT_EQ(StatusLine(3601.006), "time=3601.01\n");
    EXPECT_EQ(StatusLine(-0.1), "time=0.00\n");
    EXPECT_EQ(StatusLine(0.07), "time=0.07\n");
    // A space is put before the '=' after each word ending in "time", while "frame=" stays as it
    // is. Tab and carriage return become spaces.
    EXPECT_EQ(CleanMessage("frame=1 time=00:00:03.00 start_time=0\tout_time=1\r"),
              "frame=1 time =00:00:03.00 start_time =0 out_time =1 ");

    LineSplitter lines;
    // Both '\r' and '\n' end a line, so "\r\n" yields "b=2" and then an empty line. The
    // unterminated "c" waits in the buffer.
    lines.Append("a=1\nb=2\r\nc");
    std::string line;
    std::vector<std::string> got;
    while (lines.Next(line))
        got.push_back(line);
    EXPECT_EQ(got, (std::vector<std::string>{"a=1", "b=2", ""}));
    lines.Append("=3");
    EXPECT_FALSE(lines.Next(line));
    EXPECT_EQ(lines.Rest(), "c=3");
}

TEST(ProgressText, NoTwoStatusLinesPrintTheSameTime)
{
    // A line is printed only when its two-decimal text is later than the last one printed. Equal
    // text such as 0 after -0.023 or 1.004 after 1.001 prints nothing, and so does an earlier time
    // such as 0.5.
    StatusLines lines;
    EXPECT_EQ(lines.Next(-0.02322), "time=0.00\n");  // ffmpeg starts below 0 when audio is primed
    EXPECT_EQ(lines.Next(0), std::nullopt);
    EXPECT_EQ(lines.Next(1.001), "time=1.00\n");
    EXPECT_EQ(lines.Next(1.001), std::nullopt);
    EXPECT_EQ(lines.Next(1.004), std::nullopt) << "a later position that prints as 1.00 too";
    EXPECT_EQ(lines.Next(0.5), std::nullopt);
    EXPECT_EQ(lines.Next(1.006), "time=1.01\n");
}

}  // namespace
