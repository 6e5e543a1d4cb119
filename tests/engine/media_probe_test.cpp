#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <vector>

#include "common/number_text.h"
#include "engine/media_probe.h"
#include "engine/probe_watch.h"
#include "engine/video_task_base.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/media_fixtures.h"

namespace {

TEST(MediaProbe, FrameRateText)
{
    struct Case {
        int num, den;
        const char* text;
    };
    const Case cases[] = {
        {25, 1, "25"},
        {50, 1, "50"},
        {60, 1, "30"},
        {51, 1, "25"},
        {24000, 1001, "23.98"},
        {30000, 1001, "29.97"},
        {60000, 1001, "29.97"},
        {50, 2, "25"},
        {25, 0, ""},
        {0, 0, ""},
        {0, 1, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FrameRateText(c.num, c.den), c.text) << c.num << "/" << c.den;
}

TEST(MediaProbe, PictureAsShown)
{
    struct Case {
        const char* what;
        int width, height, sar_num, sar_den;
        double rotation;
        int shown_width, shown_height, aspect_num, aspect_den;
    };
    const Case cases[] = {
        {"square pixels", 640, 480, 1, 1, 0, 640, 480, 4, 3},
        {"unknown sample aspect", 640, 480, 0, 1, 0, 640, 480, 4, 3},
        {"no sample aspect at all", 640, 480, 0, 0, 0, 640, 480, 4, 3},
        {"odd size, unknown sample aspect", 321, 241, 0, 1, 0, 321, 241, 321, 241},
        {"PAL 16:15", 720, 576, 16, 15, 0, 720, 576, 4, 3},
        {"PAL widescreen", 720, 576, 64, 45, 0, 720, 576, 16, 9},
        {"phone, turned left", 1920, 1080, 1, 1, 90, 1080, 1920, 9, 16},
        {"phone, turned right", 1920, 1080, 1, 1, -90, 1080, 1920, 9, 16},
        {"270 degrees", 1920, 1080, 0, 1, 270, 1080, 1920, 9, 16},
        {"upside down", 1920, 1080, 1, 1, 180, 1920, 1080, 16, 9},
        {"nearly a quarter turn", 640, 480, 1, 1, -89.99, 480, 640, 3, 4},
        {"anamorphic on its side", 720, 576, 16, 15, 90, 576, 720, 3, 4},
        {"no picture size", 0, 0, 0, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const DisplayedPicture p = ShowPicture(c.width, c.height, c.sar_num, c.sar_den, c.rotation);
        EXPECT_EQ(p.width, c.shown_width) << c.what;
        EXPECT_EQ(p.height, c.shown_height) << c.what;
        EXPECT_EQ(p.aspect_num, c.aspect_num) << c.what;
        EXPECT_EQ(p.aspect_den, c.aspect_den) << c.what;
    }
}

// The probed fields but the video bit rate, which the encoder's rate control decides.
std::string Probed(const ConversionProfile& p)
{
    return p.format + " | " + p.vcodec + " " + p.vresolution + " " + p.vframerate + " " + std::to_string(p.aspect_num) +
           ":" + std::to_string(p.aspect_den) + " | " + p.acodec + " " + std::to_string(p.abitrate) + " " +
           std::to_string(p.asamplerate) + " " + std::to_string(p.achannel);
}

TEST(MediaProbe, Fixtures)
{
    struct Case {
        const char* name;
        const char* options;
        int64_t duration;
        const char* probed;
        bool bit_rate;  // an unknown video bit rate stays empty, not "0"
    };
    const Case cases[] = {
        // The channel count is not probed: a fresh profile's 1 stays.
        {"clip.avi", kClipWithAudio, 2000, "avi | mpeg4 320x240 25.000 4:3 | mp2 128000 44100 1", true},
        {"tone.wav", kToneOnly, 1000, "wav |    0:0 | pcm_s16le 705600 44100 1", false},
        {"pal.avi", kNonSquarePixels, 1000, "avi | mpeg4 720x576 25.000 4:3 |  0 0 1", true},
        // FLV carries no sample aspect: square pixels, not a stretched 16:9.
        {"noaspect.flv", "-f lavfi -i testsrc=size=640x480:rate=25:duration=1 -c:v flv", 1000,
         "flv | flv 640x480 25.000 4:3 |  0 0 1", true},
        // Only the first video stream is described; Matroska's missing per-stream rate is made up
        // from the whole file's.
        {"two.mkv", kTwoVideoStreams, 1000, "matroska,webm | mpeg4 320x240 25.000 4:3 |  0 0 1", true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        const std::string path = MakeMediaFixture(dir, c.name, c.options);
        ASSERT_FALSE(path.empty()) << c.name;
        ConversionProfile p;
        int64_t duration = 0;
        ASSERT_TRUE(ProbeMediaFile(path, duration, p)) << c.name;
        EXPECT_NEAR(duration, c.duration, 60) << c.name;
        EXPECT_EQ(Probed(p), c.probed);
        EXPECT_EQ(!p.vbitrate.empty(), c.bit_rate) << c.name << " " << p.vbitrate;
        EXPECT_TRUE(IsAllDigits(p.vbitrate)) << c.name << " " << p.vbitrate;
        EXPECT_EQ(p.ext, "") << c.name;  // not the probe's to touch
        EXPECT_TRUE(p.audio_enabled) << c.name;
    }
}

// Program and transport streams whose clock jumps: the encoder closes the jumps up, so a measured
// length is what a conversion writes, while the headers' figure spans a jump or only the last piece.
TEST(MediaProbe, StreamsWhoseClockJumpsAreMeasuredAsTheyConvert)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        int64_t headers_ms;   // first to last timestamp
        int64_t measured_ms;  // what a conversion writes
    };
    const Case cases[] = {
        {"restart.vob", {kVobPiece12s, kVobPiece8s}, 8000, 20000},
        {"joined.ts", {kTsRecording3s, kTsRecording3sAt1000s}, 1003000, 6000},
        {"one.ts", {kTsRecording3s}, 3000, 3000},
        // Two copies of one recording: the clock steps back by 3 s, less than a jump but more than
        // the step back the encoder lets pass.
        {"copies.ts", {kTsRecording3s, kTsRecording3s}, 2960, 6000},
        // The sound starts 17 s after the picture has ended: its first packet jumps, and it follows
        // the picture's last packet.
        {"late sound.ts", {kTsSoundAfter20s}, 2960, 5880},
        // The last picture lasts its second, which the headers leave out.
        {"slides.ts", {kTsSlides3s}, 2000, 3000},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = MakeJoinedMediaFixture(dir, c.name, c.pieces);
        ASSERT_FALSE(path.empty());
        ConversionProfile headers, measured;
        int64_t headers_ms = 0, measured_ms = 0;
        ASSERT_TRUE(ProbeMediaFile(path, headers_ms, headers));
        ASSERT_TRUE(ProbeMediaFile(path, measured_ms, measured, StreamTiming::kMeasured));
        EXPECT_NEAR(headers_ms, c.headers_ms, 100);
        EXPECT_NEAR(measured_ms, c.measured_ms, 100);
        EXPECT_EQ(Probed(measured), Probed(headers));  // only the length differs
    }
}

// A watched measurement tells how far it has read, from another thread, and stops when abandoned.
std::atomic<int> g_measure_steps{0};
std::atomic<ProbeWatch*> g_step_watch{nullptr};
std::atomic<int> g_abandon_at{-1};
std::vector<double> g_progress_seen;  // on the measuring thread only

void WatchedStep()
{
    const int step = ++g_measure_steps;
    if (ProbeWatch* watch = g_step_watch.load()) {
        g_progress_seen.push_back(watch->progress());
        if (step == g_abandon_at)
            watch->Abandon();
    }
}

TEST(MediaProbe, AWatchedMeasurementTellsItsProgressAndStopsWhenAbandoned)
{
    TempDir dir;
    const std::string path = MakeJoinedMediaFixture(dir, "joined.ts", {kTsRecording3s, kTsRecording3sAt1000s});
    ASSERT_FALSE(path.empty());
    SetMeasureStepHook(WatchedStep);
    ProbeWatch watch;
    g_step_watch = &watch;
    g_measure_steps = 0;
    g_progress_seen.clear();
    EXPECT_EQ(watch.progress(), -1.0);
    ConversionProfile whole;
    int64_t whole_ms = 0;
    ASSERT_TRUE(ProbeMediaFile(path, whole_ms, whole, StreamTiming::kMeasured, &watch));
    EXPECT_NEAR(whole_ms, 6000, 100);
    const int packets = g_measure_steps;
    ASSERT_GT(packets, 20);
    EXPECT_EQ(g_progress_seen.front(), 0.0);
    EXPECT_TRUE(std::is_sorted(g_progress_seen.begin(), g_progress_seen.end()));
    EXPECT_NEAR(g_progress_seen[static_cast<size_t>(packets / 2)], 0.5, 0.25);
    EXPECT_EQ(watch.progress(), 1.0);

    // Abandoned halfway: no more is read, and the probe fails without a measured length.
    ProbeWatch abandoned;
    g_step_watch = &abandoned;
    g_measure_steps = 0;
    g_abandon_at = packets / 2;
    ConversionProfile part;
    int64_t part_ms = 0;
    EXPECT_FALSE(ProbeMediaFile(path, part_ms, part, StreamTiming::kMeasured, &abandoned));
    EXPECT_EQ(g_measure_steps, packets / 2);
    EXPECT_NE(part_ms, whole_ms);
    EXPECT_EQ(part.vcodec, whole.vcodec);  // what was found before stays

    SetMeasureStepHook(nullptr);
    g_step_watch = nullptr;
    g_abandon_at = -1;
}

TEST(MediaProbe, MatroskaVideoBitRateIsTheWholeFilesLessItsAudio)
{
    // Matroska gives no per-stream bit rate; the audio's alone would make a 400 kb/s video look
    // empty and its estimated output the size of its sound.
    TempDir dir;
    const std::string path = MakeMediaFixture(dir, "clip.mkv",
                                              "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i "
                                              "sine=frequency=440:sample_rate=44100:duration=3 "
                                              "-c:v libx264 -preset ultrafast -b:v 400k -c:a aac -b:a 128k");
    ASSERT_FALSE(path.empty());
    ConversionProfile source;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(path, duration, source));
    // An audio rate the file does not give either stays in the video's share.
    const int64_t video = ParseLeadingInt(source.vbitrate).value_or(0);
    EXPECT_GT(video, 200000) << source.vbitrate;
    EXPECT_LT(video, 400000 + (source.abitrate > 0 ? 100000 : 250000)) << source.vbitrate;

    // Output at the original rates: the estimate is about the source's size.
    const double megabytes = EstimateSize(source, duration);
    const double actual = static_cast<double>(std::filesystem::file_size(path)) / 1000000.0;
    EXPECT_NEAR(megabytes, actual, actual * 0.2) << megabytes << " MB estimated";
}

TEST(MediaProbe, RotatedVideoIsDescribedUpright)
{
    // A phone's portrait clip: the frames are stored lying down, the display matrix stands them up.
    TempDir dir;
    const std::string stored = MakeMediaFixture(dir, "stored.mp4",
                                                "-f lavfi -i testsrc=size=320x240:rate=25:duration=1 -c:v libx264 "
                                                "-preset ultrafast");
    ASSERT_FALSE(stored.empty());
    const std::string rotated = MakeMediaFixture(dir, "rotated.mp4",
                                                 "-i '" + stored + "' -c copy -metadata:s:v:0 rotate=90");
    ASSERT_FALSE(rotated.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(rotated, duration, p));
    EXPECT_EQ(p.vresolution, "240x320");
    EXPECT_EQ(p.aspect_num, 3);
    EXPECT_EQ(p.aspect_den, 4);
}

TEST(MediaProbe, VariableRateIsTheRateItRunsAtNotItsAverage)
{
    // 25 frames a second, then every third frame only: about 16.8 on average.
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "vfr.mp4",
                                              "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 "
                                              "-vf select='lt(n\\,25)+not(mod(n\\,3))' -fps_mode vfr "
                                              "-c:v libx264 -preset ultrafast");
    ASSERT_FALSE(clip.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(clip, duration, p));
    EXPECT_EQ(p.vframerate, "25");
}

TEST(MediaProbe, MusicWithItsCoverIsSoundAlone)
{
    TempDir dir;
    const std::string song = MakeMediaFixture(dir, "song.m4a",
                                              "-f lavfi -i sine=duration=1 -f lavfi -i color=c=red:size=300x300:d=1 "
                                              "-map 0 -map 1 -c:a aac -c:v mjpeg -frames:v 1 "
                                              "-disposition:v attached_pic");
    ASSERT_FALSE(song.empty());
    ConversionProfile p;
    int64_t duration = 0;
    ASSERT_TRUE(ProbeMediaFile(song, duration, p));
    EXPECT_EQ(p.vcodec, "");
    EXPECT_EQ(p.vresolution, "");
    EXPECT_EQ(p.acodec, "aac");
}

TEST(MediaProbe, LibrariesPrintNothing)
{
    // A file cut short before its index: FFmpeg would complain about it on the terminal.
    TempDir dir;
    const std::string whole = MakeMediaFixture(dir, "whole.mp4",
                                               "-f lavfi -i testsrc=size=320x240:rate=25:duration=2 -c:v mpeg4");
    ASSERT_FALSE(whole.empty());
    const std::string cut = dir.write("cut.mp4", ReadWholeFile(whole).substr(0, 20000));
    const std::string junk = dir.write("junk.mp3", std::string(3000, '\x7f'));
    ::testing::internal::CaptureStderr();
    for (const std::string& path : {cut, junk}) {
        ConversionProfile p;
        int64_t duration = 0;
        ProbeMediaFile(path, duration, p);
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(MediaProbe, NonAsciiNameWhateverTheProcessLocale)
{
    // The process runs under the "C" locale, as a program started without LANG does.
    std::setlocale(LC_ALL, "C");
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    const std::string renamed = dir.file("клип ü – 1.avi");
    std::filesystem::rename(clip, renamed);
    ConversionProfile p;
    int64_t duration = 0;
    EXPECT_TRUE(ProbeMediaFile(renamed, duration, p));
    EXPECT_EQ(p.vcodec, "mpeg4");
    EXPECT_EQ(p.vframerate, "25.000");  // from MediaInfoLib, which had to open the file as well
    EXPECT_NEAR(duration, 2000, 100);
}

TEST(MediaProbe, UnreadableFilesLeaveTheProfileUntouched)
{
    TempDir dir;
    std::string junk(4096, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>((i * 7919 + 13) % 251);
    const std::string paths[] = {dir.write("junk.avi", junk), dir.write("empty.mp4", ""), dir.file("missing.avi"),
                                 dir.path()};
    for (const auto& path : paths) {
        ConversionProfile p;
        p.vcodec = "keep";
        int64_t duration = 0;
        EXPECT_FALSE(ProbeMediaFile(path, duration, p)) << path;
        EXPECT_EQ(p.vcodec, "keep") << path;
        EXPECT_EQ(p.format, "") << path;
        EXPECT_EQ(duration, 0) << path;
    }
}

TEST(MediaProbe, OnlyRegularFilesAreOpened)
{
    // A FIFO named like a clip blocks whoever opens it for reading until a writer comes; devices
    // and sockets are no media files. All are refused without a wait, with nothing written.
    TempDir dir;
    const std::string fifo = dir.file("stream.mp4");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_symlink(fifo, dir.file("link to stream.mp4"));
    const std::string socket_path = dir.file("live.mp4");
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socket_path.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socket_path.c_str());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 1), 0);

    for (const std::string& path :
         {fifo, dir.file("link to stream.mp4"), socket_path, std::string("/dev/null"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        FifoGuard guard(fifo);
        ConversionProfile p;
        int64_t duration = 0;
        EXPECT_FALSE(ProbeMediaFile(path, duration, p));
        EXPECT_FALSE(guard.opened());
        EXPECT_EQ(p.format, "");
        EXPECT_EQ(duration, 0);
    }
    close(listener);

    // A link to a clip is still read.
    const std::string clip = MakeMediaFixture(dir, "clip.avi", kClipWithAudio);
    ASSERT_FALSE(clip.empty());
    std::filesystem::create_symlink(clip, dir.file("link to clip.avi"));
    ConversionProfile p;
    int64_t duration = 0;
    EXPECT_TRUE(ProbeMediaFile(dir.file("link to clip.avi"), duration, p));
    EXPECT_EQ(p.vcodec, "mpeg4");
}

}  // namespace
