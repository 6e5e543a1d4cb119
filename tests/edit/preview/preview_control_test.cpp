// The preview's playback: states, seeking, the end, other sources after one another, volume, graph
// changes coalesced and failures reported, and closing at any moment.

#include <QRegularExpression>
#include <cmath>
#include <cstdio>

#include "edit/geometry/preview_mapping.h"
#include "playback/dvd_source.h"
#include "tests/edit/preview/preview_fixture.h"
#include "tests/encoder/dvd_disc_maker.h"

namespace {

// The whole preview pane, at the origin. It is the display area when source rectangles are mapped
// into the output view and when the mean brightness of the view is taken.
const QRect kPane(0, 0, kPaneWidth, kPaneHeight);

// Serves events until the player's time reaches the given microseconds, and gives up after the
// preview wait. Returns whether that time was reached.
bool Played(CPreviewPlayer& player, int64_t microseconds)
{
    return ServeEventsUntil([&] { return player.PT_GetCurentTime() >= microseconds; }, kPreviewWaitMs);
}

TEST_F(PreviewTest, AFailedGraphIsReportedAndItsPicturesAreWrittenAnew)
{
    image_->Enable(true);
    image_->SetCropArea(0, 0, 320, 240);
    image_->SetImage(Picture("mark.png", {40, 40}, Qt::green));
    image_->SetRect(200, 80, 80, 80);
    ASSERT_TRUE(StartPaused(Clip("moving.mp4", kMoving))) << player_->LastError();
    ASSERT_EQ(player_->LastError(), "");

    // The picture files go (a cleaner of the temporary folder); mpv builds the graph again at a seek
    // and drops it when it fails.
    const QString graph = QString::fromStdString(player_->AppliedGraph());
    // Captures each filename= value in the applied graph that ends in .png, stopping at a comma,
    // semicolon or bracket. These are the picture files mpv reads.
    const auto files = QRegularExpression("filename=([^,;\\[]+\\.png)").globalMatch(graph);
    int removed = 0;
    // std::remove returns 0 when it deletes a file, so each picture actually deleted adds 1 to
    // removed.
    for (auto it = files; it.hasNext();)
        removed += std::remove(it.next().captured(1).toStdString().c_str()) == 0;
    // If no file was deleted, the rebuild below could not fail, and the failure path would go
    // untested.
    ASSERT_GT(removed, 0) << graph.toStdString();
    // The seek makes mpv rebuild the graph. The rebuild fails because the pictures are gone.
    player_->PT_SetPosEx(1'000'000);
    ASSERT_TRUE(ServeEventsUntil([&] { return notify_.Has(PREVIEW_FAILED); }, kPreviewWaitMs));
    // A failed graph leaves the pause state as it was, and the source view still holds a full-pane
    // frame.
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PAUSED);
    EXPECT_EQ(sourceView_.frame().size(), QSize(kPaneWidth, kPaneHeight));

    // Written anew under fresh names, the watermark shows again.
    const QRect place = *MapSourceRectToDisplay(QRect(0, 0, 320, 240), kPane, QRect(200, 80, 80, 80));
    EXPECT_TRUE(ServeEventsUntil(
        [&] {
            return !outputView_.frame().isNull() &&
                   AllNear(outputView_.frame(), place.adjusted(3, 3, -3, -3), Qt::green, 40);
        },
        kPreviewWaitMs));
    EXPECT_EQ(player_->LastError(), "");
    // The rewritten pictures have fresh names, so the new graph text differs from the old one.
    EXPECT_NE(player_->AppliedGraph(), graph.toStdString());
}

TEST_F(PreviewTest, WatermarkPicturesThatCannotBeShownAreReportedAndTheRestShows)
{
    struct Case {
        const char* name;
        std::string picture;
        QRect rect;
    };
    // One case is text saved under a .png name. The other is a real picture laid over a rectangle
    // 20000 wide.
    const Case cases[] = {
        {"not a picture", dir_.write("notes.png", "not a picture"), {10, 10, 40, 40}},
        {"too large", Picture("big.png", {20, 20}, Qt::green), {0, 0, 20000, 40}},
    };
    effect_->Enable(true);
    effect_->SetBrightness(40);
    image_->Enable(true);
    image_->SetCropArea(0, 0, 320, 240);
    ASSERT_TRUE(StartPaused(Clip("grey.mp4", kGrey)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        image_->SetImage(c.picture);
        image_->SetRect(c.rect.x(), c.rect.y(), c.rect.width(), c.rect.height());
        ASSERT_TRUE(ServeEventsUntil([&] { return !player_->EditsPending(); }, kPreviewWaitMs));
        EXPECT_NE(player_->LastError(), "");
        // The watermark's picture source is left out of the graph. The brightness of 40 from the
        // effect filter is still applied, which is the rest of the graph that shows.
        EXPECT_EQ(player_->AppliedGraph().find("movie="), std::string::npos);
        EXPECT_TRUE(GraphHasBrightness(player_->AppliedGraph(), 40)) << player_->AppliedGraph();
    }
}

TEST_F(PreviewTest, PlayPauseStopAndTheEnd)
{
    const std::string clip = Clip("short.mp4", kShort);
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_STOPPED);
    // Pause and Stop on a player that plays nothing leave it stopped.
    player_->PT_Pause();  // harmless while nothing plays
    player_->PT_Stop();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_STOPPED);

    ASSERT_EQ(Start(clip), 0) << player_->LastError();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);  // at once, while the source loads
    ASSERT_TRUE(WaitShown());
    player_->PT_Pause();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PAUSED);
    const int64_t pausedAt = player_->PT_GetCurentTime();
    // 300 ms of events while paused must not move the current time.
    ServeEventsFor(300);
    EXPECT_EQ(player_->PT_GetCurentTime(), pausedAt);
    // A second Pause resumes playing.
    player_->PT_Pause();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);
    // The short clip lasts about 1 s, within 0.1 s.
    EXPECT_NEAR(player_->PT_GetTotalTime(), 1'000'000, 100'000);
    EXPECT_EQ(player_->PT_GetStartTime(), 0);

    // The end: stopped, told, and the last picture stays.
    ASSERT_TRUE(ServeEventsUntil([&] { return player_->PT_PlayState() == PLAYSTATE_STOPPED; }, kPreviewWaitMs));
    ASSERT_TRUE(ServeEventsUntil([&] { return notify_.Has(PREVIEW_ENDED); }, kPreviewWaitMs));
    EXPECT_FALSE(notify_.Has(PREVIEW_FAILED));
    EXPECT_FALSE(outputView_.frame().isNull());
    // At the end, Pause does not start playing again.
    player_->PT_Pause();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_STOPPED);

    // Played again from the start; Stop hands the views empty pictures.
    ASSERT_EQ(Start(clip), 0);
    ASSERT_TRUE(WaitFresh());
    // Below 0.9 s, so the second Start played from the beginning and not from where the clip
    // ended.
    EXPECT_LT(player_->PT_GetCurentTime(), 900'000);
    player_->PT_Stop();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_STOPPED);
    EXPECT_TRUE(sourceView_.frame().isNull());
    EXPECT_TRUE(outputView_.frame().isNull());
    // The views stay empty after Stop. No late picture arrives.
    ServeEventsFor(300);
    EXPECT_TRUE(outputView_.frame().isNull());
    EXPECT_EQ(player_->LastError(), "");
}

TEST_F(PreviewTest, SeeksLandWithinAFrame)
{
    ASSERT_TRUE(StartPaused(Clip("moving.mp4", kMoving))) << player_->LastError();
    // The targets go forward, then back, then forward again, so a backward seek is covered too.
    for (int64_t target : {2'300'000, 700'000, 3'520'000}) {
        player_->PT_SetPosEx(target);
        // During the seek, the current time already reports the target.
        EXPECT_EQ(player_->PT_GetCurentTime(), target);  // while it seeks
        ASSERT_TRUE(ServeEventsUntil([&] { return !player_->Seeking(); }, kPreviewWaitMs));
        // 40 000 µs is one frame's length at 25 frames a second.
        EXPECT_NEAR(player_->PT_GetCurentTime(), target, 40'000);
    }
    // While playing too.
    player_->PT_Pause();
    player_->PT_SetPosEx(1'000'000);
    ASSERT_TRUE(ServeEventsUntil([&] { return !player_->Seeking(); }, kPreviewWaitMs));
    EXPECT_NEAR(player_->PT_GetCurentTime(), 1'000'000, 40'000);
    // After the seek, playing carries on past 1.2 s.
    EXPECT_TRUE(Played(*player_, 1'200'000));
}

TEST_F(PreviewTest, FiftyQuickChangesSettleOnTheLastOne)
{
    ASSERT_TRUE(StartPaused(Clip("grey.mp4", kGrey))) << player_->LastError();
    const double before = Mean(outputView_.frame(), kPane, 3);
    const int builds = player_->GraphBuilds();
    effect_->Enable(true);
    // Fifty brightness changes, each followed by 5 ms of events, so a rebuild cannot finish before
    // the next change comes.
    for (int i = 1; i <= 50; ++i) {
        effect_->SetBrightness(static_cast<float>(i));
        ServeEventsFor(5);
    }
    ASSERT_TRUE(ServeEventsUntil([&] { return !player_->EditsPending(); }, kPreviewWaitMs));
    // Coalesced: far fewer rebuilds than changes, the last one with the last value.
    EXPECT_LT(player_->GraphBuilds() - builds, 25);
    EXPECT_TRUE(GraphHasBrightness(player_->AppliedGraph(), 50)) << player_->AppliedGraph();
    ASSERT_TRUE(WaitFresh(0));
    const double after = Mean(outputView_.frame(), kPane, 3);
    // A brightness of 50 lifts the mean of the grey output by more than 40.
    EXPECT_GT(after, before + 40);
    // Nothing further comes once settled.
    const int64_t shown = player_->FramesShown();
    ServeEventsFor(500);
    EXPECT_EQ(player_->FramesShown(), shown);
    EXPECT_NEAR(Mean(outputView_.frame(), kPane, 3), after, 1);
}

TEST_F(PreviewTest, ASourceWithoutVideoPlaysAfterOneWithVideo)
{
    crop_->Enable(true);
    // The crop keeps the right half of a 320 x 240 frame: 160 wide from x = 160.
    crop_->SetRect(160, 0, 160, 240);
    ASSERT_TRUE(StartPaused(Clip("redblue.mp4", kRedBlue))) << player_->LastError();
    EXPECT_NE(player_->AppliedGraph(), "");

    ASSERT_EQ(Start(Clip("tone.wav", kToneAlone)), 0) << player_->LastError();
    ASSERT_TRUE(Played(*player_, 500'000)) << player_->LastError();
    EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_PLAYING);
    // An audio-only source gets no graph, and both views stay empty.
    EXPECT_EQ(player_->AppliedGraph(), "");
    EXPECT_TRUE(sourceView_.frame().isNull());
    EXPECT_TRUE(outputView_.frame().isNull());
    EXPECT_FALSE(notify_.Has(PREVIEW_FAILED));
    EXPECT_EQ(player_->LastError(), "");

    // And video again, of another size: the graph follows the new frame.
    ASSERT_TRUE(StartPaused(Clip("moving.mp4", kMoving))) << player_->LastError();
    // The crop still set on the filter returns in the graph built for the next video source.
    EXPECT_NE(player_->AppliedGraph().find("crop=w=160:h=240:x=160:y=0"), std::string::npos);
    EXPECT_EQ(outputView_.frame().size(), QSize(kPaneWidth, kPaneHeight));
}

TEST_F(PreviewTest, SourcesThatCannotPlayAreRefusedWithAReason)
{
    struct Case {
        const char* name;
        std::string script;
        bool refusedAtOnce;
    };
    const std::string notMedia = dir_.write("notes.avi", "this is not a video");
    // A script file whose only line ends in a doubled carriage return.
    const std::string unreadable = dir_.write("bad.tas", "Blur(3)\r\r\n");
    const Case cases[] = {
        {"missing script", dir_.file("none.tas"), true},
        {"bad script", unreadable, true},
        {"missing source", Script(dir_.file("none.avi"), "missing.tas"), true},
        {"not media", Script(notMedia, "notmedia.tas"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A negative result means the source was refused before playing. Zero means playing
        // started, and the failure comes later as PREVIEW_FAILED.
        const int result = player_->PT_Play(c.script, &notify_);
        if (c.refusedAtOnce) {
            EXPECT_LT(result, 0);
        } else {
            EXPECT_EQ(result, 0);
            EXPECT_TRUE(ServeEventsUntil([&] { return notify_.Has(PREVIEW_FAILED); }, kPreviewWaitMs));
        }
        // Either way, a reason is left and the player ends stopped.
        EXPECT_NE(player_->LastError(), "");
        EXPECT_EQ(player_->PT_PlayState(), PLAYSTATE_STOPPED);
    }
}

TEST_F(PreviewTest, VolumeSoundsLinearAndIsKeptForEveryStart)
{
    struct Case {
        int volume;
        double percent;  // mpv's, whose amplitude is (percent / 100) cubed
    };
    // Each amplitude v / 100 becomes 100 times its cube root. For example, 400 gives 100 × cbrt(4)
    // = 158.74 and 50 gives 79.37. 800 lands on the same value as 400, so 400 is the top, and -5
    // lands at 0.
    const Case cases[] = {{0, 0}, {100, 100}, {400, 158.74}, {800, 158.74}, {-5, 0}, {50, 79.37}};
    ASSERT_EQ(Start(Clip("moving.mp4", kMoving)), 0);
    ASSERT_TRUE(WaitShown());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        player_->PT_SetVolume(c.volume);
        EXPECT_NEAR(player_->MpvVolume(), c.percent, 0.01);
    }
    // Set while stopped, applied at the next start.
    player_->PT_Stop();
    player_->PT_SetVolume(25);
    ASSERT_EQ(Start(Clip("moving.mp4", kMoving)), 0);
    ASSERT_TRUE(WaitShown());
    // 25 maps to 100 × cbrt(0.25), about 63.0.
    EXPECT_NEAR(player_->MpvVolume(), 100 * std::cbrt(0.25), 0.01);
}

TEST_F(PreviewTest, ClosingWhileTheSourceLoadsIsSafe)
{
    const std::string clip = Clip("moving.mp4", kMoving);
    // The player is closed after 0, 1 and 20 ms of served events, which are moments while the
    // source may still be loading.
    for (int served : {0, 1, 20}) {
        ASSERT_EQ(Start(clip), 0);
        ServeEventsFor(served);
        player_.reset();
        ServeEventsFor(50);  // nothing queued for the player may arrive now
        // A fresh player takes the place of the destroyed one for the next round and for the rest
        // of the test.
        player_ = std::make_unique<CPreviewPlayer>("null");
    }
}

TEST_F(PreviewTest, GraphsAndFiltersMayGoBeforeThePlayer)
{
    effect_->Enable(true);
    effect_->SetBrightness(30);
    ASSERT_TRUE(StartPaused(Clip("moving.mp4", kMoving)));
    // The dialog's order while the player still plays, then a change and more pictures.
    DestoryGraph(sourceGraph_);
    DestoryGraph(outputGraph_);
    sourceGraph_ = outputGraph_ = nullptr;
    player_->PT_Pause();
    // Without its graphs, the player still produces frames, and it takes a later brightness change
    // and Stop.
    EXPECT_TRUE(WaitFresh(3));
    effect_->SetBrightness(60);
    ServeEventsFor(100);
    player_->PT_Stop();
}

TEST_F(PreviewTest, FiltersMayGoBeforeTheirGraphs)
{
    effect_->Enable(true);
    ASSERT_TRUE(StartPaused(Clip("moving.mp4", kMoving)));
    // The filters are destroyed while their graphs remain. The rebuild that follows keeps neither
    // filter's part.
    DestoryFilter(effect_);
    DestoryFilter(cropFrame_);
    effect_ = cropFrame_ = nullptr;
    ServeEventsFor(100);
    EXPECT_TRUE(ServeEventsUntil([&] { return !player_->EditsPending(); }, kPreviewWaitMs));
    EXPECT_EQ(player_->AppliedGraph().find("lutyuv"), std::string::npos);
    EXPECT_EQ(player_->AppliedGraph().find("eq="), std::string::npos);
}

TEST_F(PreviewTest, ADvdTitleSetPlaysItsCellsOnceThroughTheLookUp)
{
    // A "play all" disc: a 3 s and an 8 s clip stored once, a title each, then both.
    const std::string disc = MakePlayAllDvdDisc(dir_, "disc", ThreeAndEightSecondClips(), {{0}, {1}, {0, 1}});
    ASSERT_FALSE(disc.empty()) << "the DVD tools could not make the disc";
    const std::string ifo = disc + "/VIDEO_TS/VTS_01_0.IFO";

    // With no lookup set, the player cannot tell what the title set file holds, so Start refuses
    // it.
    EXPECT_LT(Start(ifo), 0);  // what to play is not known
    EXPECT_NE(player_->LastError(), "");

    std::string asked;
    // Records the path the player asks about and answers with that title set's source.
    player_->SetDvdSourceLookup([&asked](const std::string& path) {
        asked = path;
        return DvdTitleSetSource(path);
    });
    ASSERT_TRUE(StartPaused(ifo)) << player_->LastError();
    EXPECT_EQ(asked, ifo);
    // What the conversion reads: both clips once, not the first title alone.
    EXPECT_NEAR(player_->PT_GetTotalTime(), 11'000'000, 300'000);
    EXPECT_EQ(outputView_.frame().size(), QSize(kPaneWidth, kPaneHeight));
    EXPECT_EQ(player_->LastError(), "");
}

}  // namespace
