// What a whole conversion through the media-file task and the real encoder program shows and concludes: the
// progress and the verdict follow the output the run made, for sources shorter than a status line's step,
// sources ffmpeg grumbles about, sound that outlasts the picture, stopped runs and lengths the container
// misstates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "engine/video_task.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;
using Event = CallbackRecorder::Event;

constexpr auto kRunLimit = std::chrono::milliseconds(180s);

std::string Dump(const std::vector<Event>& events)
{
    std::ostringstream out;
    for (const Event& e : events)
        out << e << "; ";
    return out.str();
}

// The last progress a status line gave (before the 1.0 that closes a successful run).
float LastStatusProgress(const std::vector<Event>& events)
{
    std::vector<float> values;
    for (const Event& e : events)
        if (e.kind == "progress")
            values.push_back(e.value);
    if (!events.empty() && events.back() == Event{"finished", 1} && !values.empty())
        values.pop_back();
    return values.empty() ? 0.0f : values.back();
}

// The checksum of an Ogg page (CRC-32, polynomial 0x04c11db7, no reflection), its own field taken as zero.
uint32_t OggChecksum(const std::string& page)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t byte = i >= 22 && i < 26 ? 0 : static_cast<uint8_t>(page[i]);
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Overwrites bytes in the body of every page after the three header pages and the last, with a fixed
// sequence, and gives each page its checksum again. False when the bytes are no Ogg stream.
bool GarbleOggPages(std::string& bytes, int per_page)
{
    std::vector<std::pair<size_t, size_t>> pages;  // offset, size
    for (size_t at = 0; at < bytes.size();) {
        if (bytes.compare(at, 4, "OggS") != 0 || at + 27 > bytes.size())
            return false;
        const size_t segments = static_cast<uint8_t>(bytes[at + 26]);
        size_t size = 27 + segments;
        for (size_t i = 0; i < segments && at + 27 + i < bytes.size(); ++i)
            size += static_cast<uint8_t>(bytes[at + 27 + i]);
        pages.emplace_back(at, size);
        at += size;
    }
    uint32_t noise = 12345;
    for (size_t p = 3; p + 1 < pages.size(); ++p) {
        const auto [at, size] = pages[p];
        const size_t body = 27 + static_cast<uint8_t>(bytes[at + 26]);
        if (size <= body || at + size > bytes.size())
            return false;
        for (int i = 0; i < per_page; ++i) {
            noise = noise * 1103515245u + 12345u;
            bytes[at + body + (noise >> 8) % (size - body)] = static_cast<char>(noise >> 24);
        }
        const uint32_t crc = OggChecksum(bytes.substr(at, size));
        for (int i = 0; i < 4; ++i)
            bytes[at + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xff);
    }
    return pages.size() > 4;
}

class RunVerdict : public ShippedConversionSuite<> {
protected:
    static std::string Source(const std::string& name) { return sources_->file(name); }

    static std::string MakeGrumbledDvFrame()
    {
        const std::string path = sources_->file("underrun.dv");
        return MakeOldBackupDvFrame(path) ? path : "";
    }

    // What ffmpeg says while it opens a file.
    static std::string OpeningMessages(const std::string& path)
    {
        return Capture("ffprobe -v warning " + ShellQuote(path) + " 2>&1");
    }
};

// Sources shorter than the step between status lines (a single picture, a few, a third of a second), and one
// ffmpeg grumbles about while opening it, are converted whole: the run shows its end and succeeds, and the
// file stays.
TEST_F(RunVerdict, ShortSourcesAreConvertedWholeAndKept)
{
    const std::string grumbled = MakeGrumbledDvFrame();
    ASSERT_FALSE(grumbled.empty());
    const std::string said = OpeningMessages(grumbled);
    ASSERT_NE(said.find("Detected timecode is invalid"), std::string::npos) << said;
    ASSERT_NE(said.find("low score"), std::string::npos) << said;
    struct ShortSource {
        std::string path;
        int frames;
    };
    const ShortSource sources[] = {
        {grumbled, 1},
        {MakeMediaFixture(*sources_, "frame.dv", "-f lavfi -i testsrc=size=720x576:rate=25 -frames:v 1 -target pal-dv"),
         1},
        {MakeMediaFixture(*sources_, "frame.mkv", "-f lavfi -i testsrc=size=320x240:rate=25 -frames:v 1 -c:v mpeg4"),
         1},
        {MakeMediaFixture(*sources_, "three.mp4", "-f lavfi -i testsrc=size=320x240:rate=25 -frames:v 3 -c:v mpeg4"),
         3},
        {MakeMediaFixture(*sources_, "third.mkv",
                          "-f lavfi -i testsrc=size=320x240:rate=25:duration=0.3 -f lavfi -i sine=duration=0.3 "
                          "-c:v mpeg4 -c:a mp2"),
         8},
    };
    for (const ShortSource& source : sources) {
        ASSERT_FALSE(source.path.empty());
        for (const char* format : {"MP4 H.264", "MKV H.264", "WMV", "AVI"}) {
            SCOPED_TRACE(std::filesystem::path(source.path).filename().string() + " to " + format);
            CallbackRecorder recorder;
            auto task = Prepare(source.path, format, &recorder);
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
            const std::vector<Event> events = recorder.events();
            EXPECT_EQ(events.back(), (Event{"finished", 1})) << Dump(events);
            EXPECT_GE(LastStatusProgress(events), 0.99f) << Dump(events);
            EXPECT_EQ(task->GetRunNote(), "");
            const MediaFacts facts = Probe(task->GetOutputPath());
            EXPECT_TRUE(facts.readable) << task->GetOutputPath();
            EXPECT_EQ(facts.video_frames, source.frames);
        }
    }
    EXPECT_EQ(run_.Log(), "");
}

// Sound that goes on after the picture has ended: the output holds all of it, and the progress and the verdict
// follow the sound to its end rather than stopping where the picture did, by one ffmpeg and side by side (a
// minute's picture to H.264).
TEST_F(RunVerdict, SoundLongerThanThePictureIsFollowedToItsEnd)
{
    struct Case {
        const char* name;
        int picture, sound;  // seconds
        std::vector<const char*> formats;
    };
    const Case cases[] = {{"long-sound.mkv", 20, 30, {"MP4 H.264", "MKV H.264", "AVI", "MOV", "3GP"}},
                          {"longer-sound.mkv", 61, 70, {"MP4 H.264"}}};
    for (const Case& c : cases) {
        const std::string source = MakeMediaFixture(*sources_, c.name,
                                                    "-f lavfi -i testsrc=size=160x120:rate=25:duration=" +
                                                        std::to_string(c.picture) +
                                                        " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                                        std::to_string(c.sound) + " -c:v mpeg4 -c:a mp2");
        ASSERT_FALSE(source.empty());
        for (const char* format : c.formats) {
            SCOPED_TRACE(std::string(c.name) + " to " + format);
            CallbackRecorder recorder;
            auto task = Prepare(source, format, &recorder);
            ASSERT_NEAR(task->GetDuration(), c.sound * 1000, 100);
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
            const std::vector<Event> events = recorder.events();
            EXPECT_EQ(events.back(), (Event{"finished", 1})) << Dump(events);
            EXPECT_GE(LastStatusProgress(events), 0.99f) << Dump(events);
            EXPECT_EQ(task->GetRunNote(), "");
            const auto sound = StreamEnd(task->GetOutputPath(), "a");
            ASSERT_TRUE(sound);
            EXPECT_NEAR(*sound, c.sound, 0.2);
        }
    }
    EXPECT_EQ(run_.Log(), "");
}

// A stopped run keeps what it showed. Side by side (a minute's source), the time shown follows the encoder
// that lags, so the file, whose streams are cut to end together, is no shorter than the last time shown. One
// ffmpeg (ten seconds) reports its furthest stream, the sound, while the picture encoder holds pictures back:
// it shows the pictures taken, which the stop keeps. Either stream lags here (its encoder reads at the clip's
// pace, as on a machine that starves it; one ffmpeg reads both at that pace), the other races ahead.
TEST_F(RunVerdict, AStoppedRunKeepsWhatItShowed)
{
    struct Case {
        const char* name;
        double seconds;
    };
    for (const Case& c : {Case{"minute.mp4", 61}, Case{"ten.mp4", 10}}) {
        const std::string source = MakeMediaFixture(*sources_, c.name,
                                                    "-f lavfi -i testsrc=size=320x240:rate=25:duration=" +
                                                        std::to_string(c.seconds) +
                                                        " -f lavfi -i sine=frequency=440:sample_rate=44100:duration=" +
                                                        std::to_string(c.seconds) + " -c:v mpeg4 -c:a aac");
        ASSERT_FALSE(source.empty());
        for (const char* lagging : {"aout", "vout"}) {
            SCOPED_TRACE(std::string(c.name) + ", " + lagging + " lags");
            const std::string fake =
                sources_->write(std::string("lagging-") + lagging + "-ffmpeg",
                                std::string("#!/bin/sh\ncase \" $* \" in *'[") + lagging +
                                    "]'*) exec /usr/bin/ffmpeg -re \"$@\";; esac\nexec /usr/bin/ffmpeg \"$@\"\n");
            chmod(fake.c_str(), 0755);
            setenv("QVC_FFMPEG", fake.c_str(), 1);
            CallbackRecorder recorder;
            auto task = Prepare(source, "MP4 H.264", &recorder);
            ASSERT_TRUE(task->Start());
            // Past the share below which a stop counts as no result.
            ASSERT_TRUE(
                recorder.WaitFor([](const std::vector<Event>& e) { return LastStatusProgress(e) > 0.12f; }, 60s));
            ASSERT_TRUE(task->Stop());
            ASSERT_TRUE(recorder.WaitFinished(60s));
            const std::vector<Event> events = recorder.events();
            EXPECT_EQ(events.back(), (Event{"finished", 1})) << Dump(events);
            const double shown = LastStatusProgress(events) * c.seconds;
            const auto picture = StreamEnd(task->GetOutputPath(), "v");
            const auto sound = StreamEnd(task->GetOutputPath(), "a");
            ASSERT_TRUE(picture && sound);
            const double kept = std::min(*picture, *sound);
            EXPECT_GE(kept, shown - 0.1) << "shown " << shown << " s, kept " << kept << " s";
            EXPECT_LT(kept, c.seconds - 1) << "the stop came after the lagging encoder's end";
        }
    }
}

// An Ogg Vorbis file whose pages were garbled (their checksums made good again, so every page is read): ffmpeg
// meets thousands of packets it cannot decode, and those it can start the clock again and again. The
// length measured from the clock runs far past what the file holds; the task takes the container's, which
// is what the conversion gives, and keeps the result.
TEST_F(RunVerdict, AGarbledOggIsMeasuredAsLongAsItsSound)
{
    const std::string source = MakeMediaFixture(*sources_, "garbled.ogg",
                                                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8.3 "
                                                "-c:a libvorbis -page_duration 100000");
    ASSERT_FALSE(source.empty());
    std::string bytes = ReadWholeFile(source);
    ASSERT_TRUE(GarbleOggPages(bytes, 30));
    std::ofstream(source, std::ios::binary | std::ios::trunc) << bytes;
    const std::string said = Capture("ffmpeg -nostdin -v error -i " + ShellQuote(source) + " -f null - 2>&1");
    ASSERT_NE(said.find("Invalid packet"), std::string::npos) << said.substr(0, 500);

    for (const char* format : {"MP3", "OGG Vorbis"}) {
        SCOPED_TRACE(format);
        CallbackRecorder recorder;
        auto task = Prepare(source, format, &recorder);
        EXPECT_NEAR(task->GetDuration(), 8300, 300);
        ASSERT_TRUE(task->Start());
        ASSERT_TRUE(recorder.WaitFinished(kRunLimit));
        const std::vector<Event> events = recorder.events();
        EXPECT_EQ(events.back(), (Event{"finished", 1})) << Dump(events);
        EXPECT_EQ(task->GetRunNote(), "");
        EXPECT_TRUE(Probe(task->GetOutputPath()).readable);
    }
}

}  // namespace
