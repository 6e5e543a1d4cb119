// Running, pausing, seeking and the end of the file, on a clip played through the null audio
// output.

#include <gtest/gtest.h>

#include <QThread>
#include <vector>

#include "tests/playback/playback_fixture.h"

namespace {

class PanelPlayerPlay : public PlaybackTest {
protected:
    void SetUp() override
    {
        clip_ = Clip("clip.mkv", kPictureAndTone);
        ASSERT_EQ(graph_->OpenFile(clip_), S_OK);
    }

    std::string clip_;
};

TEST_F(PanelPlayerPlay, RunAdvancesAndPauseHolds)
{
    EXPECT_EQ(graph_->Pause(), VFW_E_WRONG_STATE);  // stopped
    ASSERT_EQ(graph_->Run(), S_OK);
    EXPECT_EQ(graph_->state(), PlaybackState::Running);
    EXPECT_EQ(graph_->Run(), VFW_E_WRONG_STATE);
    ASSERT_TRUE(ServeUntil([this] { return PositionSeconds() > 0.5; }));

    ASSERT_EQ(graph_->Pause(), S_OK);
    EXPECT_EQ(graph_->state(), PlaybackState::Paused);
    EXPECT_EQ(graph_->Pause(), VFW_E_WRONG_STATE);
    ServeEventsFor(200);  // the last position reports of the running player come in
    const double held = PositionSeconds();
    ServeEventsFor(500);
    EXPECT_NEAR(PositionSeconds(), held, 0.04);

    // Play from paused resumes where it held.
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([&] { return PositionSeconds() > held + 0.3; }));
    EXPECT_TRUE(receiver_->events().empty());
}

TEST_F(PanelPlayerPlay, SeeksLandWithin40MsInEveryState)
{
    const struct {
        const char* state;
        double target;
    } cases[] = {{"stopped", 1.5}, {"paused", 0.6}, {"stopped again", 2.48}, {"paused at the start", 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        const std::string state = c.state;
        if (state.rfind("paused", 0) == 0 && graph_->state() != PlaybackState::Paused) {
            ASSERT_EQ(graph_->Run(), S_OK);
            ASSERT_EQ(graph_->Pause(), S_OK);
        }
        if (state.rfind("stopped", 0) == 0) {
            ASSERT_EQ(graph_->Stop(), S_OK);
        }
        ASSERT_TRUE(Settle());

        ASSERT_EQ(graph_->SeekTo(Units(c.target)), S_OK);
        // Until it lands the position reads as asked.
        EXPECT_NEAR(PositionSeconds(), c.target, 1e-6);
        ASSERT_TRUE(Settle());
        EXPECT_NEAR(PositionSeconds(), c.target, 0.04);
    }
}

TEST_F(PanelPlayerPlay, OnlyTheLastSeeksLandingCounts)
{
    // Earlier seeks land while the UI thread is busy, so their replies, restarts and positions
    // are still queued when the last seek is asked for: none of them may pass for its landing.
    receiver_->SetAnswering(false);
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_EQ(graph_->Pause(), S_OK);
    for (double target : {0.4, 2.2, 0.9, 2.6}) {
        ASSERT_EQ(graph_->SeekTo(Units(target)), S_OK);
        QThread::msleep(150);
    }
    ASSERT_EQ(graph_->SeekTo(Units(1.2)), S_OK);
    std::vector<double> seen;
    ASSERT_TRUE(ServeUntil([&] {
        graph_->HandleEvents(receiver_.get());
        seen.push_back(PositionSeconds());
        return !graph_->seeking();
    }));
    // The frame shown once it has landed is the last seek's: the same a while later.
    const std::string landed = dir_.file("landed.png");
    ASSERT_EQ(graph_->SaveSnapshot(landed), S_OK);
    ServeEventsFor(300);
    graph_->HandleEvents(receiver_.get());
    seen.push_back(PositionSeconds());
    for (double position : seen)
        EXPECT_NEAR(position, 1.2, 0.04);
    const std::string later = dir_.file("later.png");
    ASSERT_EQ(graph_->SaveSnapshot(later), S_OK);
    EXPECT_EQ(ReadWholeFile(landed), ReadWholeFile(later));
}

TEST_F(PanelPlayerPlay, NegativeSeeksGoToTheStart)
{
    ASSERT_EQ(graph_->SeekTo(Units(2.0)), S_OK);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(graph_->SeekTo(-Units(1.0)), S_OK);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);
}

TEST_F(PanelPlayerPlay, TheEndCompletesOnceThenStopRewindsAndPlayGoesAgain)
{
    ASSERT_EQ(graph_->SeekTo(Units(2.5)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return receiver_->count(EC_COMPLETE) > 0; }));
    ServeEventsFor(300);
    EXPECT_EQ(receiver_->count(EC_COMPLETE), 1);
    EXPECT_EQ(receiver_->events().size(), 1u);
    EXPECT_NEAR(PositionSeconds(), 3.0, 0.1);

    // What the panel does on completion.
    ASSERT_EQ(graph_->Stop(), S_OK);
    EXPECT_EQ(graph_->state(), PlaybackState::Stopped);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);

    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return PositionSeconds() > 0.3; }));
    // And the end completes again.
    ASSERT_EQ(graph_->SeekTo(Units(2.7)), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return receiver_->count(EC_COMPLETE) == 2; }));
}

TEST_F(PanelPlayerPlay, PlayAfterTheEndReopensWithoutTheOldFilesNews)
{
    ASSERT_EQ(graph_->SeekTo(Units(2.6)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return receiver_->count(EC_COMPLETE) == 1; }));

    // The panel's Play from the stopped state opens the file again, this time a shorter one: its
    // duration and position are its own, and the ended file's news does not complete it.
    const std::string tone = Clip("tone.wav", kToneAlone);
    ASSERT_EQ(graph_->OpenFile(tone), S_OK);
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 2.0, 0.05);
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);
    ServeEventsFor(300);
    EXPECT_EQ(receiver_->count(EC_COMPLETE), 1);
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);

    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return PositionSeconds() > 0.3; }));
    ASSERT_EQ(graph_->OpenFile(clip_), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    ASSERT_TRUE(ServeUntil([this] { return PositionSeconds() > 0.3; }));
    EXPECT_EQ(receiver_->count(EC_COMPLETE), 1);
}

}  // namespace
