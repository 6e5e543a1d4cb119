// What a conversion through the media-file task and the real encoder program carries where it must carry what
// Debian's ffmpeg alone writes, given the same source and the options the task writes: an interlaced source's
// field order, and an AVI's picture slots and sound where the sound's decoder times its first sound late.
// Sources are made at test time.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/encoder_command.h"
#include "engine/video_task.h"
#include "tests/encoder/front_path.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRunLimit = std::chrono::milliseconds(300s);

// Options for the ffmpeg that makes each source, before its name.
std::string SourceOptions(const std::string& name)
{
    // Interlaced-coded pictures, top or bottom field first.
    const std::string tff = " -vf setfield=tff -flags +ildct+ilme -x264-params tff=1 ";
    if (name == "tff.ts")
        return "-f lavfi -i testsrc2=size=320x240:rate=25:duration=1 -f lavfi -i sine=duration=1" + tff +
               "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a mp2 -f mpegts";
    // Long enough for a costly picture encoder's run to go side by side.
    if (name == "tff_minute.ts")
        return "-f lavfi -i testsrc2=size=320x240:rate=25:duration=61 -f lavfi -i sine=duration=61" + tff +
               "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a mp2 -f mpegts";
    if (name == "bff_minute.mpg")
        return "-f lavfi -i testsrc2=size=720x576:rate=25:duration=61 -f lavfi -i sine=duration=61 -vf setfield=bff "
               "-flags +ildct+ilme -top 0 -c:v mpeg2video -c:a mp2 -f vob";
    if (name == "tff_silent.ts")
        return "-f lavfi -i testsrc2=size=320x240:rate=25:duration=1" + tff +
               "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -f mpegts";
    if (name == "bff.mpg")
        return "-f lavfi -i testsrc2=size=720x576:rate=25:duration=1 -f lavfi -i sine=duration=1 -vf setfield=bff "
               "-flags +ildct+ilme -top 0 -c:v mpeg2video -c:a mp2 -f vob";
    // 12 pictures a second, black but for a white one at 2 s, Cinepak; a beep at 2 s in Vorbis, whose decoder
    // gives nothing for the first packet and times the sound that opens the stream by the second.
    const auto marked = [](const char* rate) {
        return std::string(
                   "-f lavfi -i \"color=black:s=160x120:r=12:d=4,drawbox=c=white:t=fill:enable='eq(n\\,24)'"
                   "[out0];aevalsrc='0.5*sin(2*PI*1000*t)*between(t\\,2\\,2.1)':s=") +
               rate + ":d=4[out1]\" -c:v cinepak -c:a libvorbis";
    };
    if (name == "vorbis8k.mkv")
        return marked("8000");
    if (name == "vorbis22k.mkv")
        return marked("22050");
    // The same marks, the sound (AAC) starting half a second after the picture.
    if (name == "late.mkv")
        return "-f lavfi -i \"color=black:s=160x120:r=12:d=4,drawbox=c=white:t=fill:enable='eq(n\\,24)'[out0];"
               "aevalsrc='0.5*sin(2*PI*1000*t)*between(t\\,1.5\\,1.6)':s=44100:d=3.5,asetpts=PTS+0.5/TB[out1]\" "
               "-c:v cinepak -c:a aac";
    return "";
}

// The options the task gives its encoder for the profile, as Debian's ffmpeg reads them (the x264 presets
// file is the program folder's, which it takes by name only).
std::string PlainOptions(const ConversionProfile& profile)
{
    const std::vector<std::string> options = MakeCodecOptions(profile);
    std::string text;
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "-vpre") {
            ++i;
            continue;
        }
        text += " " + ShellQuote(options[i]);
    }
    return text;
}

std::string FieldOrder(const std::string& path)
{
    return ProbeEntry(Capture("ffprobe -v error -select_streams v:0 -show_streams " + ShellQuote(path)), "field_order");
}

// The presentation times of the first video stream's packets, in its time base.
std::vector<std::string> PictureSlots(const std::string& path)
{
    const std::string text = Capture("ffprobe -v error -select_streams v:0 -show_entries packet=pts -of csv=p=0 " +
                                     ShellQuote(path));
    std::vector<std::string> slots;
    size_t from = 0;
    for (size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        slots.push_back(text.substr(from, end - from));
    return slots;
}

class PlainMatchConversion : public ShippedConversionSuite<> {
protected:
    static std::string MakeSource(const std::string& name)
    {
        const TempDir& s = *sources_;
        if (std::filesystem::exists(s.file(name)))
            return s.file(name);
        return MakeMediaFixture(s, name, SourceOptions(name));
    }

    // The source converted by the task to the format; the output's path, empty when the run failed.
    std::string Convert(const std::string& source, const std::string& format, ConversionProfile& profile)
    {
        CallbackRecorder recorder;
        auto task = Prepare(source, format, &recorder);
        if (!task || !task->Start() || !recorder.WaitFinished(kRunLimit) ||
            recorder.events().back() != CallbackRecorder::Event{"finished", 1}) {
            ADD_FAILURE() << source << " to " << format << ": " << run_.Log();
            return "";
        }
        profile = task->GetProfile();
        return task->GetOutputPath();
    }

    // The source converted by Debian's ffmpeg alone with the options the task wrote.
    std::string ConvertPlain(const std::string& source, const ConversionProfile& profile, const std::string& name)
    {
        const std::string path = run_.out().file(name);
        if (!RunFfmpeg("-i " + ShellQuote(source) + PlainOptions(profile) + " " + ShellQuote(path))) {
            ADD_FAILURE() << "plain ffmpeg failed on " << source;
            return "";
        }
        return path;
    }
};

struct FieldCase {
    const char* source;
    const char* format;
    const char* field_order;  // what plain ffmpeg writes
    double seconds;           // the source's length
    bool apart;               // its picture and sound are encoded side by side
};

void PrintTo(const FieldCase& c, std::ostream* out)
{
    *out << c.source << " to " << c.format;
}

class FieldOrderConversion : public PlainMatchConversion, public ::testing::WithParamInterface<FieldCase> {};

// An interlaced source's output is marked interlaced with the field order plain ffmpeg gives it, so that
// players deinterlace it: by the muxer of picture and sound encoded side by side, and by one ffmpeg.
TEST_P(FieldOrderConversion, CarriesTheFieldOrderPlainFfmpegWrites)
{
    const FieldCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    ConversionProfile profile;
    const std::string ours = Convert(source, c.format, profile);
    ASSERT_FALSE(ours.empty());
    EXPECT_EQ(FrontEncodesApart(MakeEncoderCommand("/p/x.tas", profile, "/o/x"), c.seconds), c.apart);
    const std::string plain = ConvertPlain(source, profile, std::string("plain.") + profile.ext);
    ASSERT_FALSE(plain.empty());
    std::printf("%s to %s: field order %s, plain ffmpeg's %s\n", c.source, c.format, FieldOrder(ours).c_str(),
                FieldOrder(plain).c_str());
    EXPECT_EQ(FieldOrder(plain), c.field_order);
    EXPECT_EQ(FieldOrder(ours), FieldOrder(plain));
}

INSTANTIATE_TEST_SUITE_P(Interlaced, FieldOrderConversion,
                         ::testing::Values(
                             // Picture and sound side by side: the muxer is told the field order.
                             FieldCase{"tff_minute.ts", "MKV H.264", "tb", 61, true},
                             FieldCase{"bff_minute.mpg", "MKV H.264", "bt", 61, true},
                             // Short, or without sound: one ffmpeg.
                             FieldCase{"tff.ts", "MKV H.264", "tb", 1, false},
                             FieldCase{"bff.mpg", "MKV H.264", "bt", 1, false},
                             FieldCase{"tff_silent.ts", "MKV H.264", "tb", 1, false}),
                         [](const ::testing::TestParamInfo<FieldCase>& row) {
                             std::string name = std::string(row.param.source) + "_" + row.param.format;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

struct AviCase {
    const char* source;
    // Whether the sound plays where plain ffmpeg's does; else with its picture, where plain ffmpeg's, which
    // AVI places by its samples alone, plays early.
    bool sound_as_plain;
};

void PrintTo(const AviCase& c, std::ostream* out)
{
    *out << c.source;
}

class AviTimingConversion : public PlainMatchConversion, public ::testing::WithParamInterface<AviCase> {};

// To AVI (one ffmpeg: MPEG-4 is a cheap encoder), the pictures fill the slots plain ffmpeg's fill (no empty
// slot after the first), also where the sound is padded to start with its picture. Sound whose decoder times
// its first sound a packet late (Vorbis) plays where plain ffmpeg's does, not later by the decoder's lead.
TEST_P(AviTimingConversion, PicturesAndSoundWherePlainFfmpegPutsThem)
{
    const AviCase& c = GetParam();
    const std::string source = MakeSource(c.source);
    ASSERT_FALSE(source.empty()) << c.source;
    ConversionProfile profile;
    const std::string ours = Convert(source, "AVI", profile);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(FrontEncodesApart(MakeEncoderCommand("/p/x.tas", profile, "/o/x.avi"), 4));
    const std::string plain = ConvertPlain(source, profile, "plain.avi");
    ASSERT_FALSE(plain.empty());

    const std::vector<std::string> slots = PictureSlots(ours);
    const std::vector<std::string> plain_slots = PictureSlots(plain);
    ASSERT_GE(plain_slots.size(), 3u);
    std::printf("%s: %zu pictures, the first at %s %s %s; plain ffmpeg's %zu at %s %s %s\n", c.source, slots.size(),
                slots.size() > 2 ? slots[0].c_str() : "", slots.size() > 2 ? slots[1].c_str() : "",
                slots.size() > 2 ? slots[2].c_str() : "", plain_slots.size(), plain_slots[0].c_str(),
                plain_slots[1].c_str(), plain_slots[2].c_str());
    EXPECT_EQ(slots, plain_slots);

    const PlayedMarks played = FindPlayedMarks(ours);
    const PlayedMarks plain_played = FindPlayedMarks(plain);
    ASSERT_EQ(plain_played.flashes.size(), 1u);
    ASSERT_EQ(plain_played.sounds.size(), 1u);
    ASSERT_EQ(played.flashes.size(), 1u);
    ASSERT_EQ(played.sounds.size(), 1u);
    std::printf("%s: flash at %.3f s, beep at %.3f s; plain ffmpeg's at %.3f s and %.3f s\n", c.source,
                played.flashes[0], played.sounds[0], plain_played.flashes[0], plain_played.sounds[0]);
    EXPECT_NEAR(played.flashes[0], plain_played.flashes[0], 0.001);
    if (c.sound_as_plain)
        EXPECT_NEAR(played.sounds[0], plain_played.sounds[0], 0.02);
    else
        EXPECT_NEAR(played.sounds[0], played.flashes[0], 1.0 / 12);
}

INSTANTIATE_TEST_SUITE_P(SoundStarts, AviTimingConversion,
                         ::testing::Values(AviCase{"vorbis8k.mkv", true}, AviCase{"vorbis22k.mkv", true},
                                           AviCase{"late.mkv", false}),
                         [](const ::testing::TestParamInfo<AviCase>& row) {
                             std::string name = row.param.source;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

}  // namespace
