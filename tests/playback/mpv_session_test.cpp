// The mpv session both players keep, on the real libmpv: which entry's news is the loaded source's,
// and which seek's landing counts. Events are taken here the way the players take them.

#include "playback/mpv_session.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <algorithm>
#include <functional>
#include <vector>

#include "playback/mpv_core.h"
#include "tests/playback/playback_fixture.h"

namespace {

class MpvSessionTest : public ::testing::Test {
protected:
    MpvSessionTest() : session_([] {}, [] {}) {}

    void SetUp() override { ASSERT_TRUE(session_.Start("null")); }

    std::string Clip(const std::string& name, const char* options)
    {
        const std::string path = MakeMediaFixture(dir_, name, options);
        EXPECT_FALSE(path.empty()) << "ffmpeg could not make " << name;
        return path;
    }

    // Takes mpv's events until done() holds; false when it did not within the limit. Frames are taken
    // undrawn, and a started source counts as loaded once mpv has loaded it.
    bool TakeUntil(const std::function<bool()>& done, int limitMs = kWaitMs)
    {
        const QDeadlineTimer deadline(limitMs);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            MpvCore& core = *session_.core();
            if (core.FrameWaiting()) {
                QImage none;
                core.Render(none);
            }
            const mpv_event* event = core.NextEvent(0.02);
            if (!event)
                continue;
            const MpvNews news = session_.Take(*event);
            news_.push_back(news);
            if (event->event_id == MPV_EVENT_END_FILE)
                ++ends_;
            if (event->event_id == MPV_EVENT_COMMAND_REPLY)
                ++replies_;
            if (event->event_id == MPV_EVENT_FILE_LOADED && session_.started())
                session_.MarkLoaded();
            if (news == MpvNews::SeekLanded)
                landings_.push_back({session_.position(), replies_});
        }
        return true;
    }

    // Takes the frames mpv waits to have drawn, so that it goes on, but none of its events.
    void TakeFramesOnlyFor(int ms)
    {
        const QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (session_.core()->FrameWaiting()) {
                QImage none;
                session_.core()->Render(none);
            }
            QThread::msleep(5);
        }
    }

    bool Loaded()
    {
        return TakeUntil([this] { return session_.loaded(); });
    }

    int Count(MpvNews news) const { return static_cast<int>(std::count(news_.begin(), news_.end(), news)); }

    TempDir dir_;
    MpvSession session_;
    std::vector<MpvNews> news_;
    int ends_ = 0;
    int replies_ = 0;
    // Where each seek landed, and how many command replies had been taken by then.
    struct Landing {
        double position;
        int replies;
    };
    std::vector<Landing> landings_;
};

TEST_F(MpvSessionTest, ASourceReplacedBeforeItsNewsIsTakenLeavesNoneOfItToTheNext)
{
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    const std::string tone = Clip("tone.wav", kToneAlone);

    // The clip's reply, start and loading are queued, untaken, when the tone replaces it.
    ASSERT_TRUE(session_.Load(clip));
    QThread::msleep(400);
    ASSERT_TRUE(session_.Load(tone));
    ASSERT_TRUE(Loaded());
    ASSERT_TRUE(session_.AskDuration());
    ASSERT_TRUE(TakeUntil([this] { return !session_.asking(); }));
    EXPECT_EQ(ends_, 1);  // the clip's
    EXPECT_EQ(Count(MpvNews::EntryEnded), 0);
    EXPECT_NEAR(session_.duration(), 2.0, 0.05);

    // Unloaded, the tone's end is that of a source before too.
    session_.Unload();
    ASSERT_TRUE(TakeUntil([this] { return ends_ == 2; }));
    EXPECT_EQ(Count(MpvNews::EntryEnded), 0);
    EXPECT_FALSE(session_.started());
}

TEST_F(MpvSessionTest, ABrokenSourceEndsItsOwnEntry)
{
    ASSERT_TRUE(session_.Load(dir_.write("notes.avi", "These are notes, not a film.\n")));
    ASSERT_TRUE(TakeUntil([this] { return Count(MpvNews::EntryEnded) == 1; }));
    EXPECT_TRUE(session_.started());
    EXPECT_FALSE(session_.loaded());
}

TEST_F(MpvSessionTest, OnlyTheLastSeekLandsAndARefusedOneLeavesThePosition)
{
    const struct {
        const char* what;
        bool load;
        std::vector<double> targets;
        // Where the landing is; none when the seek is refused.
        std::vector<double> landings;
        double position;
    } cases[] = {
        {"a seek with nothing loaded yet", false, {1.0}, {}, 0.0},
        {"overtaken seeks", true, {0.4, 2.2, 1.2}, {1.2}, 1.2},
    };
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        landings_.clear();
        if (c.load) {
            ASSERT_TRUE(session_.Load(clip));
            ASSERT_TRUE(Loaded());
        }
        replies_ = 0;
        // The earlier seeks land while their news is left queued, so their replies and restarts are
        // still to be taken when the last is asked for.
        for (double target : c.targets) {
            ASSERT_TRUE(session_.SeekTo(target));
            TakeFramesOnlyFor(150);
        }
        // Until it lands, the position reads as the last one asked.
        std::vector<double> seen;
        ASSERT_TRUE(TakeUntil([&] {
            if (session_.seeking())
                seen.push_back(session_.position());
            return !session_.seeking();
        }));
        for (double position : seen)
            EXPECT_EQ(position, c.targets.back());
        // A landing counts only after the last seek's reply, which comes after the earlier ones'.
        ASSERT_EQ(landings_.size(), c.landings.size());
        for (size_t i = 0; i < c.landings.size(); ++i) {
            EXPECT_NEAR(landings_[i].position, c.landings[i], 0.04);
            EXPECT_EQ(landings_[i].replies, static_cast<int>(c.targets.size()));
        }
        EXPECT_NEAR(session_.position(), c.position, 0.04);
    }
}

TEST_F(MpvSessionTest, APositionAskedBeforeASeekIsNotTakenWhileTheSeekIsPending)
{
    // A source that mpv unloads at its end, so that a seek asked afterwards is refused.
    ASSERT_GE(mpv_set_property_string(session_.handle(), "keep-open", "no"), 0);
    ASSERT_TRUE(session_.Load(Clip("clip.mkv", kPictureAndTone)));
    ASSERT_TRUE(Loaded());

    // The position is asked for, then a seek: the answer tells the time before the seek and comes
    // while the seek is on its way. Until the seek lands the position reads as the one asked.
    ASSERT_TRUE(session_.AskPosition());
    ASSERT_TRUE(session_.SeekTo(2.6));
    std::vector<double> seen;
    ASSERT_TRUE(TakeUntil([&] {
        if (session_.seeking())
            seen.push_back(session_.position());
        return !session_.seeking() && !session_.asking();
    }));
    ASSERT_EQ(Count(MpvNews::ValueRead), 1);
    for (double position : seen)
        EXPECT_EQ(position, 2.6);
    ASSERT_EQ(landings_.size(), 1u);
    EXPECT_NEAR(session_.position(), 2.6, 0.04);

    // Played to its end, the source is unloaded; the position stays where it ended.
    ASSERT_GE(mpv_set_property_string(session_.handle(), "pause", "no"), 0);
    ASSERT_TRUE(TakeUntil([this] { return Count(MpvNews::EntryEnded) == 1; }));
    const double end = session_.position();
    EXPECT_GT(end, 2.6);

    // The same again with nothing to seek in: mpv answers that it has no position and refuses the
    // seek. Neither moves the position.
    ASSERT_TRUE(session_.AskPosition());
    ASSERT_TRUE(session_.SeekTo(1.0));
    ASSERT_TRUE(TakeUntil([&] { return !session_.seeking() && !session_.asking(); }));
    EXPECT_EQ(Count(MpvNews::ValueRead), 2);
    EXPECT_EQ(landings_.size(), 1u);
    EXPECT_EQ(session_.position(), end);
}

}  // namespace
