// The video as the view shows it, drawing on the UI thread without waiting, and tearing the
// player down while it plays.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>

#include "tests/playback/playback_fixture.h"

namespace {

struct MeanColour {
    double red = 0, green = 0, blue = 0;
};

MeanColour MeanOf(const QImage& image, const QRect& area)
{
    MeanColour mean;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            mean.red += qRed(pixel);
            mean.green += qGreen(pixel);
            mean.blue += qBlue(pixel);
        }
    const double count = static_cast<double>(area.width()) * area.height();
    return {mean.red / count, mean.green / count, mean.blue / count};
}

using PanelPlayerVideo = PlaybackTest;

TEST_F(PanelPlayerVideo, ASolidRedClipPaintsTheViewRed)
{
    view_->resize(160, 120);
    ASSERT_EQ(graph_->OpenFile(Clip("red.mkv", kSolidRed)), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return !view_->frame().isNull(); }));

    const QImage shown = view_->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(160, 120));
    const MeanColour mean = MeanOf(shown, shown.rect());
    EXPECT_NEAR(mean.red, 255, 12);
    EXPECT_NEAR(mean.green, 0, 12);
    EXPECT_NEAR(mean.blue, 0, 12);
}

TEST_F(PanelPlayerVideo, AWideViewLetterboxesThePicture)
{
    view_->resize(320, 120);  // the 4:3 picture is 160 wide at this height
    ASSERT_EQ(graph_->OpenFile(Clip("red.mkv", kSolidRed)), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return !view_->frame().isNull(); }));

    const QImage shown = view_->grab().toImage();
    ASSERT_EQ(shown.size(), QSize(320, 120));
    const MeanColour left = MeanOf(shown, QRect(0, 0, 70, 120));
    const MeanColour middle = MeanOf(shown, QRect(90, 0, 140, 120));
    const MeanColour right = MeanOf(shown, QRect(250, 0, 70, 120));
    EXPECT_LT(left.red + left.green + left.blue, 10);
    EXPECT_LT(right.red + right.green + right.blue, 10);
    EXPECT_NEAR(middle.red, 255, 12);
    EXPECT_NEAR(middle.green + middle.blue, 0, 20);

    // Resized back, the same frame fills the view.
    view_->resize(160, 120);
    const MeanColour whole = MeanOf(view_->grab().toImage(), QRect(0, 0, 160, 120));
    EXPECT_NEAR(whole.red, 255, 12);
}

TEST_F(PanelPlayerVideo, APictureStoredSidewaysIsShownUpright)
{
    // Stored 160x120, red left and blue right, tagged to be turned a quarter: upright it is 120x160
    // with one colour above the other, as the conversion writes it. Turned a second time, or not
    // at all, the colours would stand side by side.
    view_->resize(120, 160);
    const std::string stored =
        Clip("stored.mp4",
             "-f lavfi -i color=c=red:size=160x120:rate=25:duration=2,drawbox=x=80:y=0:w=80:h=120:color=blue:t=fill "
             "-c:v mpeg4 -q:v 1");
    // The tag survives only a copy: an encoding run consumes it.
    const std::string clip = Clip("sideways.mp4", ("-i " + stored + " -c copy -metadata:s:v:0 rotate=90").c_str());
    ASSERT_EQ(graph_->OpenFile(clip), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return !view_->frame().isNull(); }));
    // This container does not tell the size: the decoder's, turned upright.
    EXPECT_EQ(graph_->videoSize(), QSize(120, 160));

    const QImage shown = view_->grab().toImage();
    const MeanColour top = MeanOf(shown, QRect(10, 10, 100, 60));
    const MeanColour bottom = MeanOf(shown, QRect(10, 90, 100, 60));
    EXPECT_NEAR(top.blue, 255, 20);
    EXPECT_NEAR(top.red, 0, 20);
    EXPECT_NEAR(bottom.red, 255, 20);
    EXPECT_NEAR(bottom.blue, 0, 20);
}

TEST_F(PanelPlayerVideo, DrawingWhilePlayingDoesNotWaitForTheFramesTime)
{
    // Video timed to audio comes ahead of its display time; a draw that waited for that time
    // would hold the UI thread for most of every frame period. Answering the notify messages
    // (which draws every frame) must take a small part of the playing time.
    ASSERT_EQ(graph_->OpenFile(Clip("clip.mkv", kPictureAndTone)), S_OK);
    receiver_->SetAnswering(false);
    qint64 answeringNs = 0;
    QElapsedTimer answer;
    int frames = 0;
    QElapsedTimer playing;
    ASSERT_EQ(graph_->Run(), S_OK);
    playing.start();
    QImage last;
    ASSERT_TRUE(ServeUntil([&] {
        answer.start();
        graph_->HandleEvents(receiver_.get());
        answeringNs += answer.nsecsElapsed();
        if (view_->frame() != last) {
            last = view_->frame();
            ++frames;
        }
        return PositionSeconds() >= 2.5;
    }));
    const qint64 playingNs = playing.nsecsElapsed();
    EXPECT_GE(frames, 10);
    EXPECT_LT(answeringNs, playingNs / 2) << "drawing took " << answeringNs / 1e6 << " ms of " << playingNs / 1e6;
}

TEST_F(PanelPlayerVideo, APlayingGraphIsDestroyedCleanly)
{
    // The render context has to go before the player; the other way round mpv aborts or hangs.
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        VideoView view;
        view.resize(160, 120);
        view.show();
        auto graph = std::make_unique<PlaybackGraph>(&view);
        GraphNotifyReceiver receiver(*graph);
        ASSERT_EQ(graph->OpenFile(clip), S_OK);
        ASSERT_EQ(graph->Run(), S_OK);
        ASSERT_TRUE(ServeUntil([&] { return !view.frame().isNull(); }));
        receiver.SetAnswering(false);
        graph.reset();
        // Messages posted before the end find no graph to answer.
        ServeEventsFor(100);
        EXPECT_TRUE(view.frame().isNull());
    }
}

}  // namespace
