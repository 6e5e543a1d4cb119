/*
 * Builds each playback test's view, graph and notify receiver, and gives the tests clips, the
 * position in seconds and a wait for the last seek to land.
 */
#include "tests/playback/playback_fixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

PlaybackTest::PlaybackTest()
{
    PlaybackGraph::SetDefaultAudioOutput("null");
    view_ = std::make_unique<VideoView>();
    view_->resize(320, 240);
    view_->show();
    graph_ = std::make_unique<PlaybackGraph>(view_.get());
    receiver_ = std::make_unique<GraphNotifyReceiver>(*graph_);
}

PlaybackTest::~PlaybackTest()
{
    // The graph goes first, before the receiver built on it and the view it was given.
    graph_.reset();
    receiver_.reset();
    view_.reset();
}

std::string PlaybackTest::Clip(const std::string& name, const char* options)
{
    const std::string path = MakeMediaFixture(dir_, name, options);
    EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
    return path;
}

double PlaybackTest::PositionSeconds() const
{
    // The graph counts in 100-nanosecond units, so 25'000'000 reads as 2.5 s; the -1 start shows a
    // failed call, already reported, as a small negative position.
    int64_t position = -1;
    EXPECT_EQ(graph_->GetCurrentPosition(&position), S_OK);
    return position / 10'000'000.0;
}

bool PlaybackTest::Settle()
{
    return ServeUntil([this] { return !graph_->seeking(); });
}
