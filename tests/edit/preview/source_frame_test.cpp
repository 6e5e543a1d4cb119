// The picture a player shows at a position, decoded from the file: the right frame from far after
// a key frame, in files whose timestamps start late and whose seeks land late; clean failures; and
// a preview graph run over it in-process.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/frame.h>
}

#include <QImage>
#include <atomic>
#include <string>

#include "edit/preview/frame_filter.h"
#include "edit/preview/source_frame.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

// 4 s at 25 frames per second, one key frame: frame N is a flat grey of luma (N * 37) mod 256.
constexpr const char* kGreyPerFrame =
    "-f lavfi -i color=c=black:size=64x48:rate=25:duration=4,geq=lum='mod(N*37\\,256)':cb=128:cr=128 "
    "-c:v libx264 -preset veryfast -g 250 -pix_fmt yuv420p";

// Samples the luma byte at the centre of plane 0: row height / 2 times the row stride, plus column
// width / 2. For the 64x48 clip that is row 24, column 32. Every frame is one flat grey, so this
// one sample stands for the whole picture.
int Luma(const AVFrame& frame)
{
    return frame.data[0][(frame.height / 2) * frame.linesize[0] + frame.width / 2];
}

// Each test makes its media clips in this temporary directory.
class SourceFrameTest : public ::testing::Test {
protected:
    TempDir dir_;
};

TEST_F(SourceFrameTest, TheFrameShownAtAPositionIsTheLastOneNotAfterIt)
{
    struct Case {
        const char* container;
        double seconds;  // counted from the file's start time
        int frame;
    };
    // At 25 frames per second a frame lasts 0.04 s, so the expected frame is floor(seconds * 25).
    // For example, 0.035 still shows frame 0, 0.04 shows frame 1, and 2.33 gives 58.25, so frame
    // 58, whose luma is 58 * 37 mod 256 = 98. At 60 s, past the end of the 4 s clip, the last
    // frame 99 is shown.
    const Case cases[] = {
        {"mp4", 0, 0},     {"mp4", 0.035, 0}, {"mp4", 0.04, 1}, {"mp4", 2.33, 58}, {"mp4", 3.96, 99}, {"mp4", 60, 99},
        {"mkv", 2.33, 58}, {"ts", 0.04, 1},   {"ts", 1.45, 36}, {"ts", 1.68, 42},  {"ts", 3.5, 87},
    };
    std::atomic<bool> cancel{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.container) + " at " + std::to_string(c.seconds));
        // The clip is made again for each case, in that case's container, so the same frames are
        // checked in mp4, mkv and ts.
        const std::string clip = MakeMediaFixture(dir_, std::string("grey.") + c.container, kGreyPerFrame);
        ASSERT_FALSE(clip.empty());
        std::string message;
        const SourceFrame frame = DecodeSourceFrame(clip, 0, c.seconds, cancel, message);
        ASSERT_TRUE(frame) << message;
        EXPECT_EQ(message, "");
        // The tolerance of 3 allows for the rounding of lossy encoding around the exact grey.
        EXPECT_NEAR(Luma(*frame), (c.frame * 37) % 256, 3);
        // Untagged small YUV is read as BT.601 of limited range, as mpv reads it.
        EXPECT_EQ(frame->colorspace, AVCOL_SPC_BT470BG);
        EXPECT_EQ(frame->color_range, AVCOL_RANGE_MPEG);
    }
}

TEST_F(SourceFrameTest, WhatCannotBeDecodedFailsWithAMessage)
{
    const std::string clip = MakeMediaFixture(dir_, "grey.mp4", kGreyPerFrame);
    const std::string tone = MakeMediaFixture(dir_, "tone.wav", "-f lavfi -i sine=duration=1 -c:a pcm_s16le");
    ASSERT_FALSE(clip.empty());
    ASSERT_FALSE(tone.empty());
    struct Case {
        const char* name;
        std::string path;
        int stream;
        bool cancelled;
        // Cases that give no position use 1.0 s. That is inside the 4 s clip, so only the named
        // cause can make the decode fail.
        double seconds = 1.0;
    };
    const Case cases[] = {
        {"missing file", dir_.file("none.mp4"), 0, false},
        {"not media", dir_.write("notes.mp4", "not a video"), 0, false},
        {"no such stream", clip, 5, false},
        {"not a video stream", tone, 0, false},
        {"cancelled", clip, 0, true},
        {"no position", clip, 0, false, std::nan("")},
        {"endless position", clip, 0, false, std::numeric_limits<double>::infinity()},
        {"position far past any file", clip, 0, false, 1e300},
    };
    // Each case must return an empty frame and a message. An infinite position or 1e300 fails
    // here, while 60 s in the test above gives the last frame.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancel{c.cancelled};
        std::string message;
        EXPECT_FALSE(DecodeSourceFrame(c.path, c.stream, c.seconds, cancel, message));
        EXPECT_NE(message, "");
    }
}

TEST_F(SourceFrameTest, APreviewGraphRunsOverThePictureOrFailsCleanly)
{
    const std::string clip = MakeMediaFixture(dir_, "grey.mp4", kGreyPerFrame);
    ASSERT_FALSE(clip.empty());
    std::atomic<bool> cancel{false};
    std::string message;
    // Frame 5 is at 0.2 s, and its luma is 5 * 37 = 185.
    const SourceFrame frame = DecodeSourceFrame(clip, 0, 0.2, cancel, message);  // frame 5: luma 185
    ASSERT_TRUE(frame) << message;

    QImage picture;
    // The graph splits the frame into two 30x20 branches and lowers luma by 100 in the right one.
    // It turns both to bgr0 and stacks them side by side, so the expected picture is 60x20.
    ASSERT_TRUE(FilterFrame(*frame,
                            "split=2[a][b];[a]scale=w=30:h=20,format=bgr0[l];[b]scale=w=30:h=20,"
                            "lutyuv=y=val-100,format=bgr0[r];[l][r]hstack=inputs=2",
                            picture, message))
        << message;
    ASSERT_EQ(picture.size(), QSize(60, 20));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    const QRgb left = picture.pixel(10, 10);
    const QRgb right = picture.pixel(40, 10);
    EXPECT_EQ(qAlpha(left), 255);
    // Limited-range luma is spread to full range: (185 - 16) * 255 / 219 = 196 on the left, and
    // (85 - 16) * 255 / 219 = 80 on the right.
    EXPECT_NEAR(qGray(left), (185 - 16) * 255 / 219, 4);
    EXPECT_NEAR(qGray(right), (85 - 16) * 255 / 219, 4);

    // `picture` still holds the 60x20 result from above. Each bad graph must therefore also clear
    // it, not only return false with a message.
    const char* bad[] = {"", "nosuchfilter", "scale=w=30:h=20", "split=2[a][b]", "movie=filename=/none.png"};
    for (const char* graph : bad) {
        SCOPED_TRACE(graph);
        EXPECT_FALSE(FilterFrame(*frame, graph, picture, message));
        EXPECT_NE(message, "");
        EXPECT_TRUE(picture.isNull());
    }
}

}  // namespace
