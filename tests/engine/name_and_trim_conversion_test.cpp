// Whole conversions through the media-file task and the real encoder program of sources that used to
// come out wrong: a length that is no whole number of seconds, a source whose probed length falls short
// of its real one, a user's trim ending inside a second, a name with double quotes, and MPEG streams
// whose clock jumps. Each goes to a shipped H.264 MP4 format and to the shipped AVI format; ffprobe
// checks the results. And sound that starts late or has a gap, which must play with its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <string>
#include <thread>

#include "common/app_path.h"
#include "common/log_file.h"
#include "encoder/source_probe.h"
#include "engine/catalogue_xml.h"
#include "engine/encoder_command.h"
#include "engine/format_catalogue.h"
#include "engine/video_task.h"
#include "tests/encoder/front_fixture.h"
#include "tests/encoder/front_path.h"
#include "tests/encoder/media_tools.h"
#include "tests/engine/shipped_run_fixture.h"
#include "tests/engine/task_callback_recorder.h"
#include "tests/support/media_fixtures.h"

namespace {

using namespace std::chrono_literals;

constexpr double kFrameRate = 25;
constexpr double kFrame = 1 / kFrameRate;
constexpr double kSlack = 0.04;  // what the containers add to a stream's length (audio frames, padding)

// Frames the decoder finds in the first video stream, over the frame rate: a length no header estimates.
double DecodedSeconds(const std::string& path)
{
    return Probe(path).video_frames / kFrameRate;
}

// Writes seconds into the Duration element of a Matroska file's segment information (an 8-byte float in
// milliseconds, as ffmpeg writes it): a header that promises more than the file holds.
bool SetMatroskaDuration(const std::string& path, double seconds)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string head(4096, '\0');
    file.read(head.data(), static_cast<std::streamsize>(head.size()));
    const size_t at = head.find("\x44\x89\x88");
    if (at == std::string::npos)
        return false;
    const double ms = seconds * 1000;
    uint64_t bits;
    std::memcpy(&bits, &ms, sizeof bits);
    char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<char>(bits >> (56 - 8 * i));
    file.clear();
    file.seekp(static_cast<std::streamoff>(at + 3));
    file.write(bytes, sizeof bytes);
    return static_cast<bool>(file);
}

float HighestProgress(const std::vector<CallbackRecorder::Event>& events)
{
    float highest = 0;
    for (const auto& e : events)
        if (e.kind == "progress")
            highest = std::max(highest, e.value);
    return highest;
}

class NameAndTrimConversion : public ShippedConversionSuite<> {
protected:
    static void SetUpTestSuite()
    {
        ShippedConversionSuite::SetUpTestSuite();
        if (HasFatalFailure())
            return;
        const TempDir& c = *sources_;
        const std::string clip =
            "-f lavfi -i testsrc=size=320x240:rate=25:duration=4.92 -f lavfi -i sine=frequency=440:duration=4.92 "
            "-c:v mpeg4 -q:v 4 -c:a aac";
        ASSERT_FALSE(MakeMediaFixture(c, "clip.mp4", clip).empty());
        ASSERT_FALSE(MakeMediaFixture(c, "Tom \"Live\".mp4", clip).empty());
        // A raw H.264 stream: no container states its length, and the probe's estimate is short of it.
        ASSERT_FALSE(
            MakeMediaFixture(c, "raw.h264", "-f lavfi -i testsrc=size=320x240:rate=25:duration=4.92 -c:v libx264")
                .empty());

        ASSERT_FALSE(MakeJoinedMediaFixture(c, "restart.vob", {kVobPiece12s, kVobPiece8s}).empty());
        ASSERT_FALSE(MakeJoinedMediaFixture(c, "joined.ts", {kTsRecording3s, kTsRecording3sAt1000s}).empty());
        // Twenty seconds whose index comes first, cut after about one: the data end early with read errors.
        const std::string cut = MakeMediaFixture(
            c, "cut.mp4",
            "-f lavfi -i testsrc=size=320x240:rate=25:duration=20 -f lavfi -i sine=frequency=440:duration=20 "
            "-c:v mpeg4 -q:v 4 -c:a aac -movflags +faststart");
        ASSERT_FALSE(cut.empty());
        std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 20);
        // Ten seconds whose header says sixty.
        const std::string liar = MakeMediaFixture(c, "liar.mkv",
                                                  "-f lavfi -i testsrc=size=320x240:rate=25:duration=10 -f lavfi -i "
                                                  "sine=frequency=440:duration=10 -c:v mpeg4 -q:v 4 -c:a aac");
        ASSERT_FALSE(liar.empty());
        ASSERT_TRUE(SetMatroskaDuration(liar, 60));

        // 8 s of black pictures with a white one at each mark and a beep at each mark, a key frame every 2 s:
        // the sound starting 2.96 s after the picture (marks at 4 and 6 s), or with a 1.5 s gap from 3 s
        // (marks at 2.4 and 6 s; the time from 3 s on is moved on).
        const std::string keys = " -c:v libx264 -g 50 -keyint_min 50 -sc_threshold 0 -bf 0 -c:a aac";
        ASSERT_FALSE(MakeMediaFixture(c, "late.mkv",
                                      "-f lavfi -i \"color=black:s=160x120:r=25:d=8,drawbox=c=white:t=fill:"
                                      "enable='eq(n\\,100)+eq(n\\,150)'[out0];aevalsrc='0.5*sin(2*PI*1000*t)*"
                                      "(between(t\\,1.04\\,1.14)+between(t\\,3.04\\,3.14))':s=44100:d=5.04,"
                                      "asetpts=PTS+2.96/TB[out1]\"" +
                                          keys)
                         .empty());
        // The same as an MPEG transport stream, whose clock may start over: ffmpeg counts its time from the
        // earliest of the streams it reads.
        ASSERT_FALSE(MakeMediaFixture(c, "late.ts",
                                      "-f lavfi -i \"color=black:s=160x120:r=25:d=8,drawbox=c=white:t=fill:"
                                      "enable='eq(n\\,100)+eq(n\\,150)'[out0];aevalsrc='0.5*sin(2*PI*1000*t)*"
                                      "(between(t\\,1.04\\,1.14)+between(t\\,3.04\\,3.14))':s=44100:d=5.04,"
                                      "asetpts=PTS+2.96/TB[out1]\"" +
                                          keys)
                         .empty());
        ASSERT_FALSE(MakeMediaFixture(c, "gap.mp4",
                                      "-f lavfi -i \"color=black:s=160x120:r=25:d=8,drawbox=c=white:t=fill:"
                                      "enable='eq(n\\,60)+eq(n\\,150)'[out0];aevalsrc='0.5*sin(2*PI*1000*t)*"
                                      "(between(t\\,2.4\\,2.5)+between(t\\,4.5\\,4.6))':s=44100:d=6.5,"
                                      "asetpts=PTS+gte(T\\,3)*1.5/TB[out1]\"" +
                                          keys)
                         .empty());
    }
    static std::string Clip(const std::string& name) { return sources_->file(name); }

    // A task on the source with a shipped format applied as the main window applies it.
};

TEST_F(NameAndTrimConversion, ComesOutWholeAndAsLongAsAsked)
{
    struct Case {
        const char* what;
        const char* source;
        int64_t trim_start, trim_end;  // ms; -1: as the task set it (untouched)
        double from, to;               // the source seconds the output must hold
        bool avi_only;
    };
    const Case cases[] = {
        {"4.92 s, untouched", "clip.mp4", -1, -1, 0, 4.92, false},
        // The probe says 4.80 s. (Only to AVI: a raw stream's guessed timestamps make the H.264 encoder
        // repeat frames, which is no matter of length.)
        {"probed length short of the real one, untouched", "raw.h264", -1, -1, 0, 4.92, true},
        {"a trim from inside a frame to inside a second", "clip.mp4", 1010, 3010, 1.0, 3.04, false},
        {"a trim to the probed end", "clip.mp4", 2000, -1, 2.0, 4.92, false},
        {"a name with double quotes", "Tom \"Live\".mp4", -1, -1, 0, 4.92, false},
    };
    const struct {
        const char* name;
        const char* video_codec;
    } formats[] = {{"MP4 H.264", "h264"}, {"AVI", "mpeg4"}};

    for (const Case& c : cases) {
        const double source_seconds = DecodedSeconds(Clip(c.source));
        ASSERT_NEAR(source_seconds, 4.92, 1e-9) << c.source;
        for (const auto& format : formats) {
            if (c.avi_only && std::string(format.name) != "AVI")
                continue;
            SCOPED_TRACE(std::string(c.what) + " to " + format.name);
            CallbackRecorder recorder;
            auto task = Prepare(Clip(c.source), format.name, &recorder);
            EditSettings& edit = *task->GetEditSettings();
            ASSERT_EQ(edit.owner, task.get());
            if (c.trim_start >= 0)
                edit.trim_start = c.trim_start;
            if (c.trim_end >= 0)
                edit.trim_end = c.trim_end;
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFinished(180s));
            EXPECT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1}));

            // A whole run is a plain success: no note, and the progress runs to 1 and never past it.
            EXPECT_EQ(recorder.events().end()[-2], (CallbackRecorder::Event{"progress", 1.0f}));
            EXPECT_LE(HighestProgress(recorder.events()), 1.0f);
            EXPECT_EQ(task->GetRunNote(), "");
            const MediaFacts facts = Probe(task->GetOutputPath());
            ASSERT_TRUE(facts.readable) << task->GetOutputPath();
            EXPECT_EQ(facts.video_codec, format.video_codec);
            const double wanted = c.to - c.from;
            // Never shorter than asked, at most a frame longer, give or take what the container adds.
            EXPECT_NEAR(facts.video_frames / kFrameRate, wanted, kFrame / 2 + 1e-9) << facts.video_frames;
            EXPECT_LE(std::abs(facts.duration - wanted), kFrame + kSlack) << facts.duration;
        }
    }
}

// A VOB whose clock starts again and two recordings joined with a clock jump of 1000 s: the list's
// length is what the conversion writes, the progress runs to its end and the good result stays. A file
// cut short still fails and leaves nothing.
TEST_F(NameAndTrimConversion, StreamsWhoseClockJumpsAreTimedAsTheyConvert)
{
    struct Case {
        const char* what;
        const char* source;
        double seconds;  // what the conversion writes
        bool success;
    };
    const Case cases[] = {
        {"a VOB whose clock starts again after 12 s", "restart.vob", 20.0, true},
        {"two 3 s recordings joined, the clock jumping by 1000 s", "joined.ts", 6.0, true},
        {"an MP4 of 20 s cut after about one", "cut.mp4", 0, false},
    };
    for (const Case& c : cases) {
        for (const char* format : {"MP4 H.264", "AVI"}) {
            SCOPED_TRACE(std::string(c.what) + " to " + format);
            CallbackRecorder recorder;
            auto task = Prepare(Clip(c.source), format, &recorder);
            if (c.success) {
                EXPECT_NEAR(task->GetDuration(), c.seconds * 1000, 100);
            }
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFinished(180s));
            const auto events = recorder.events();
            EXPECT_EQ(events.back(), (CallbackRecorder::Event{"finished", c.success ? 1.0f : 0.0f}));
            const std::string output = task->GetOutputPath();
            if (!c.success) {
                EXPECT_TRUE(std::filesystem::is_empty(run_.out().path())) << "the failed run left " << output;
                continue;
            }
            // The encoder's own positions (the task's 1.0 at the end left out) run up to the end.
            float reached = 0;
            for (size_t i = 0; i + 2 < events.size(); ++i)
                reached = std::max(reached, events[i].value);
            EXPECT_NEAR(reached, 1.0, 0.05);
            const MediaFacts facts = Probe(output);
            ASSERT_TRUE(facts.readable) << output;
            EXPECT_NEAR(facts.duration, c.seconds, 0.1);
            std::filesystem::remove(output);
        }
    }
}

// What the item shows is ten seconds longer than the file, or the trim lies past the file's end: a run that
// converts clearly less than the item's span is no plain success. With nothing to see or hear it fails and
// leaves nothing; with what the whole source holds it is kept with a note that says how much it holds.
TEST_F(NameAndTrimConversion, ShortOrEmptyOutputsAreNoPlainSuccess)
{
    struct Case {
        const char* what;
        int64_t trim_start, trim_end;  // ms; -1: as the task set it (untouched)
        bool kept;
        double seconds;  // what a kept output holds
        const char* note;
    };
    const Case cases[] = {
        {"trimmed past the real end", 20000, 30000, false, 0, ""},
        {"untouched", -1, -1, true, 10.0,
         "only 10\\.0. s of the 60\\.00 s to convert were converted: the source holds no more; the output was kept"},
        {"trimmed across the real end", 5000, 30000, true, 5.0,
         "only 5\\.0. s of the 25\\.00 s to convert were converted: the source holds no more; the output was kept"},
    };
    for (const Case& c : cases) {
        for (const char* format : {"MP4 H.264", "AVI"}) {
            SCOPED_TRACE(std::string(c.what) + " to " + format);
            CallbackRecorder recorder;
            auto task = Prepare(Clip("liar.mkv"), format, &recorder);
            ASSERT_NEAR(task->GetDuration(), 60000, 100);
            EditSettings& edit = *task->GetEditSettings();
            if (c.trim_start >= 0)
                edit.trim_start = c.trim_start;
            if (c.trim_end >= 0)
                edit.trim_end = c.trim_end;
            ASSERT_TRUE(task->Start());
            ASSERT_TRUE(recorder.WaitFinished(180s));
            const auto events = recorder.events();
            EXPECT_EQ(events.back(), (CallbackRecorder::Event{"finished", c.kept ? 1.0f : 0.0f}));
            // The progress shows how much of the span was converted.
            const double span = static_cast<double>(task->GetTrimEnd() - task->GetTrimStart()) / 1000;
            EXPECT_NEAR(HighestProgress(events), c.seconds / span, 0.01);
            EXPECT_TRUE(std::regex_match(task->GetRunNote(), std::regex(c.note))) << task->GetRunNote();
            if (!c.kept) {
                EXPECT_EQ(FolderNames(run_.out().path()), std::vector<std::string>{});
                EXPECT_NE(run_.Log().find("nothing was converted: the output holds no picture and no sound"),
                          std::string::npos)
                    << run_.Log();
                continue;
            }
            EXPECT_NE(run_.Log().find(task->GetRunNote()), std::string::npos);
            const std::string output = task->GetOutputPath();
            const MediaFacts facts = Probe(output);
            ASSERT_TRUE(facts.readable) << output;
            // What the source holds, give or take the frame the encoder may repeat at its end.
            EXPECT_NEAR(facts.video_frames / kFrameRate, c.seconds, kFrame + 1e-9);
            std::filesystem::remove(output);
        }
    }
}

// Cancel stops an item that has only just started (the progress dialog clears its callback and stops it):
// the quit key may come before a frame was written. A stopped run keeps what it converted, but a file with
// no picture and no sound is never left.
TEST_F(NameAndTrimConversion, AStopAsTheItemStartsLeavesNoEmptyFile)
{
    for (const char* format : {"MP4 H.264", "AVI"}) {
        SCOPED_TRACE(format);
        CallbackRecorder recorder;
        auto task = Prepare(Clip("clip.mp4"), format, &recorder);
        ASSERT_TRUE(task->Start());
        task->SetCallback(nullptr);
        EXPECT_TRUE(task->Stop());
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (task->Running() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(20ms);
        ASSERT_FALSE(task->Running());
        EXPECT_EQ(task->GetState(), kTaskStopped);
        EXPECT_TRUE(recorder.events().empty());
        // Nothing, or what was converted before the stop took: picture and sound both.
        for (const std::string& name : FolderNames(run_.out().path())) {
            const MediaFacts facts = Probe(run_.out().file(name));
            EXPECT_TRUE(facts.readable) << name;
            EXPECT_GT(facts.video_frames, 0) << name;
            EXPECT_GT(facts.audio_duration, 0) << name;
            std::filesystem::remove(run_.out().file(name));
        }
        EXPECT_EQ(task->GetRunNote(), "");
    }
}

// Sound that starts 2.96 s after the picture (in Matroska, and in an MPEG transport stream, whose clock may
// start over), and sound with a 1.5 s gap (in MP4): each beep plays with its picture (within a frame) whether
// the item is trimmed or not, also from a trim whose first frame is a key frame (the picture's input then
// sought to it apart from the sound's), in MP4, Matroska, AVI (which places the sound by its samples alone) and
// MPEG-1. Runs this short are encoded by one ffmpeg in every container.
TEST_F(NameAndTrimConversion, SoundKeepsItsPlaceAgainstThePicture)
{
    struct Source {
        const char* name;
        std::vector<double> marks;  // source seconds of each white picture and its beep
        bool seekable;              // a trim from a key frame seeks the picture's input to it
    };
    const Source sources[] = {{"late.mkv", {4.0, 6.0}, true},
                              {"gap.mp4", {2.4, 6.0}, true},
                              {"late.ts", {4.0, 6.0}, false}};
    struct Trim {
        const char* what;
        int64_t start, end;  // ms; -1: untouched
        bool key_frame;      // the first frame is a key frame
    };
    const Trim trims[] = {
        {"untrimmed", -1, -1, false},
        {"trimmed from 1 s, between key frames", 1000, 7000, false},
        {"trimmed from the key frame at 2 s", 2000, 7000, true},
    };
    for (const Source& source : sources) {
        for (const Trim& trim : trims) {
            if (trim.start > 0) {
                encoder::ProbeOptions options;
                options.seek_frame = trim.start * 25 / 1000;
                encoder::SourceInfo info;
                std::string message;
                ASSERT_TRUE(encoder::ProbeSource(Clip(source.name), options, info, message)) << message;
                ASSERT_EQ(info.streams.at(0).key_frame_at_seek, trim.key_frame && source.seekable)
                    << source.name << " " << trim.what;
            }
            for (const char* format : {"MP4 H.264", "MKV H.264", "AVI", "MPEG-1"}) {
                CallbackRecorder recorder;
                auto task = Prepare(Clip(source.name), format, &recorder);
                const bool apart = FrontEncodesApart(MakeEncoderCommand("/p/x.tas", task->GetProfile(), "/o/x"),
                                                     task->GetDuration() / 1000.0);
                SCOPED_TRACE(std::string(source.name) + " " + trim.what + " to " + format + " at the rate " +
                             task->GetProfile().vframerate + (apart ? ", side by side" : ", one ffmpeg"));
                ASSERT_FALSE(apart);
                EditSettings& edit = *task->GetEditSettings();
                if (trim.start >= 0) {
                    edit.trim_start = trim.start;
                    edit.trim_end = trim.end;
                }
                ASSERT_TRUE(task->Start());
                ASSERT_TRUE(recorder.WaitFinished(180s));
                EXPECT_EQ(recorder.events().back(), (CallbackRecorder::Event{"finished", 1}));

                const PlayedMarks played = FindPlayedMarks(task->GetOutputPath());
                const double from = trim.start > 0 ? static_cast<double>(trim.start) / 1000 : 0;
                ASSERT_EQ(played.flashes.size(), source.marks.size());
                ASSERT_EQ(played.sounds.size(), source.marks.size());
                for (size_t i = 0; i < source.marks.size(); ++i) {
                    // The picture where the trim puts it, give or take what a container adds at the start.
                    EXPECT_NEAR(played.flashes[i] - played.first_frame, source.marks[i] - from, 2 * kFrame + 0.005)
                        << i;
                    EXPECT_NEAR(played.sounds[i], played.flashes[i], kFrame) << "the sound of mark " << i;
                }
                std::filesystem::remove(task->GetOutputPath());
            }
        }
    }
}

}  // namespace
