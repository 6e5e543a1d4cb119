#pragma once
// Clips made with ffmpeg for the playback tests, a graph playing through the null audio output
// with a receiver for its notify messages, and waiting while the event loop serves them.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "playback/panel_player.h"
#include "playback/video_view.h"
#include "tests/playback/notify_receiver.h"
#include "tests/support/event_wait.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

// 3 s of a moving test picture, 320x240 at 25 frames per second, with a tone.
inline constexpr const char* kPictureAndTone =
    "-f lavfi -i testsrc=size=320x240:rate=25:duration=3 -f lavfi -i sine=frequency=440:sample_rate=44100:duration=3 "
    "-c:v mpeg4 -q:v 3 -c:a mp2 -b:a 128k";
// 2 s of a tone only.
inline constexpr const char* kToneAlone = "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 -c:a pcm_s16le";
// 2 s of solid red, 160x120.
inline constexpr const char* kSolidRed = "-f lavfi -i color=c=red:size=160x120:rate=25:duration=2 -c:v mpeg4 -q:v 1";

// Seconds in the graph's 100-nanosecond units.
constexpr int64_t Units(double seconds)
{
    return static_cast<int64_t>(seconds * 10'000'000.0);
}
// Generous: the machine may be loaded by other builds.
inline constexpr int kWaitMs = 30000;

// Serves events until done() holds or limit_ms has passed; whether it held.
inline bool ServeUntil(const std::function<bool()>& done, int limit_ms = kWaitMs)
{
    return ServeEventsUntil(done, limit_ms);
}

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest();
    ~PlaybackTest() override;

    // A clip in the test's folder, made once per test.
    std::string Clip(const std::string& name, const char* options);
    double PositionSeconds() const;
    // Serves events until the last seek has landed.
    bool Settle();

    TempDir dir_;
    std::unique_ptr<VideoView> view_;
    std::unique_ptr<PlaybackGraph> graph_;
    std::unique_ptr<GraphNotifyReceiver> receiver_;
};
