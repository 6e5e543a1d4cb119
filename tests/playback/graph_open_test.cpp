// Opening files: streams, duration and capabilities; what does not open; DVD title sets; the
// notify message.

#include <gtest/gtest.h>

#include <cmath>

#include "playback/dvd_source.h"
#include "tests/playback/playback_fixture.h"

namespace {

using GraphOpen = PlaybackTest;

TEST_F(GraphOpen, AClipOpensStoppedAtItsStartWithItsStreamsAndDuration)
{
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    ASSERT_EQ(graph_->OpenFile(clip), S_OK);

    EXPECT_EQ(graph_->state(), PlaybackState::Stopped);
    EXPECT_TRUE(graph_->hasAudio());
    EXPECT_TRUE(graph_->hasVideo());
    EXPECT_EQ(graph_->videoSize(), QSize(320, 240));
    // Masking with both flags checks that these two are set while allowing any other capability
    // the graph reports.
    const uint32_t seekAndDuration = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
    EXPECT_EQ(graph_->seekingCapabilities() & seekAndDuration, seekAndDuration);
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    // Dividing by 1e7 turns the graph's time units into seconds, so a 3 s clip reads as 30,000,000
    // units.
    EXPECT_NEAR(duration / 1e7, 3.0, 0.05);
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);
}

TEST_F(GraphOpen, WhatDoesNotOpenLeavesTheGraphClosed)
{
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    const std::string notMedia = dir_.write("notes.avi", "These are notes, not a film.\n");
    const std::string empty = dir_.write("empty.mp4", "");
    const std::string subtitles = dir_.write("words.srt", "1\n00:00:00,000 --> 00:00:02,000\nHello\n\n");
    const struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"a missing file", dir_.file("missing.avi")},
        {"text named like a film", notMedia},
        {"an empty file", empty},
        {"subtitles alone", subtitles},
        {"no path", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each failure follows an open file, which the failed open closes.
        ASSERT_EQ(graph_->OpenFile(clip), S_OK);
        ASSERT_EQ(graph_->Run(), S_OK);

        // FAILED checks only that the result is an error, since each case may fail with a
        // different code.
        EXPECT_TRUE(FAILED(graph_->OpenFile(c.path)));
        EXPECT_EQ(graph_->state(), PlaybackState::Closed);
        EXPECT_EQ(graph_->seekingCapabilities(), 0u);
        EXPECT_FALSE(graph_->hasAudio());
        EXPECT_FALSE(graph_->hasVideo());
        EXPECT_EQ(graph_->Run(), VFW_E_WRONG_STATE);
        int64_t position = 0;
        EXPECT_EQ(graph_->GetCurrentPosition(&position), E_UNEXPECTED);
        EXPECT_EQ(graph_->SeekTo(0), E_UNEXPECTED);
        // The clip was running before the failed open, so a null frame shows the view was cleared
        // and not left on its last picture.
        EXPECT_TRUE(view_->frame().isNull());
    }
    // The graph still opens after all that.
    EXPECT_EQ(graph_->OpenFile(clip), S_OK);
}

TEST_F(GraphOpen, AToneHasAudioButNoVideo)
{
    ASSERT_EQ(graph_->OpenFile(Clip("tone.wav", kToneAlone)), S_OK);
    EXPECT_TRUE(graph_->hasAudio());
    EXPECT_FALSE(graph_->hasVideo());
    // With no video stream the size is empty rather than some default picture size.
    EXPECT_TRUE(graph_->videoSize().isEmpty());
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 2.0, 0.05);
}

TEST_F(GraphOpen, ResultsForMissingArgumentsAndAClosedGraph)
{
    int64_t value = 0;
    // The null check comes first: E_POINTER is returned even though no player exists yet, while a
    // real receiver gets E_UNEXPECTED.
    EXPECT_EQ(graph_->HandleEvents(nullptr), E_POINTER);
    EXPECT_EQ(graph_->HandleEvents(receiver_.get()), E_UNEXPECTED);  // no player made yet
    EXPECT_EQ(graph_->GetCurrentPosition(nullptr), E_POINTER);
    EXPECT_EQ(graph_->GetDuration(&value), E_UNEXPECTED);
    EXPECT_EQ(graph_->Pause(), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->Stop(), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->SaveSnapshot(dir_.file("x.png")), E_UNEXPECTED);
    // Both values lie just outside the accepted range, one above 0 and one below -10000, and are
    // refused even with nothing open; the volume stays 0.
    EXPECT_EQ(graph_->SetVolume(1), E_INVALIDARG);
    EXPECT_EQ(graph_->SetVolume(-10001), E_INVALIDARG);
    EXPECT_EQ(graph_->volume(), 0);
}

TEST_F(GraphOpen, NewsIsPostedOnceUntilItIsHandled)
{
    // With answering off the receiver only counts messages and never calls HandleEvents, so the
    // graph's news stays unhandled.
    receiver_->SetAnswering(false);
    ASSERT_EQ(graph_->OpenFile(Clip("clip.mkv", kPictureAndTone)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    ServeUntil([this] { return receiver_->notifications() > 0; });
    // Playing queues events and frames all the time; unanswered, they make no second message.
    ServeEventsFor(500);
    EXPECT_EQ(receiver_->notifications(), 1);

    receiver_->SetAnswering(true);
    // Handling the news lets the graph post again, so the events that keep coming while playing
    // bring a second message.
    EXPECT_EQ(graph_->HandleEvents(receiver_.get()), S_OK);
    EXPECT_TRUE(ServeUntil([this] { return receiver_->notifications() > 1; }));
}

// A DVD folder as dvdauthor writes it, with one title of the clip.
std::string MakeDvdFolder(const TempDir& dir)
{
    // The pal-dvd target gives a stream dvdauthor accepts; an empty path means the fixture could
    // not be made.
    const std::string mpeg = MakeMediaFixture(dir, "title.mpg",
                                              "-f lavfi -i testsrc=size=720x576:rate=25:duration=3 -f lavfi -i "
                                              "sine=frequency=440:sample_rate=48000:duration=3 "
                                              "-target pal-dvd -b:v 2000k");
    if (mpeg.empty())
        return "";
    const std::string disc = dir.file("disc");
    // dvdauthor runs twice: -t adds the title to the folder, then -T writes its table of contents;
    // if either fails the caller gets an empty path.
    if (!RunCommand("VIDEO_FORMAT=PAL dvdauthor -o '" + disc + "' -t '" + mpeg + "' >/dev/null 2>&1") ||
        !RunCommand("VIDEO_FORMAT=PAL dvdauthor -o '" + disc + "' -T >/dev/null 2>&1"))
        return "";
    // The first title set's IFO is what OpenFile takes as a DVD path.
    return disc + "/VIDEO_TS/VTS_01_0.IFO";
}

TEST_F(GraphOpen, ADvdTitleSetOpensItsTitleThroughTheLookUp)
{
    const std::string ifo = MakeDvdFolder(dir_);
    ASSERT_FALSE(ifo.empty()) << "dvdauthor could not make the disc";

    // Without a look-up the title is not known.
    EXPECT_EQ(graph_->OpenFile(ifo), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph_->state(), PlaybackState::Closed);

    std::string asked;
    // The look-up records the path it is asked about and answers title 0, so the test can check
    // that the IFO itself was passed.
    graph_->SetDvdTitleLookup([&asked](const std::string& path) {
        asked = path;
        return 0;
    });
    ASSERT_EQ(graph_->OpenFile(ifo), S_OK);
    EXPECT_EQ(asked, ifo);
    EXPECT_TRUE(graph_->hasVideo());
    EXPECT_TRUE(graph_->hasAudio());
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 3.0, 0.3);

    // A negative answer counts as no title and gives the same VFW_E_NOT_FOUND as having no look-up
    // at all.
    graph_->SetDvdTitleLookup([](const std::string&) { return -1; });
    EXPECT_EQ(graph_->OpenFile(ifo), VFW_E_NOT_FOUND);
}

TEST(DvdSource, TitleSetPathsAndWhatMpvIsGiven)
{
    const struct {
        const char* path;
        bool dvd;
    } paths[] = {
        {"/m/VIDEO_TS/VTS_01_0.IFO", true},
        {"/m/VIDEO_TS/vts_01_0.ifo", true},
        {"/m/x.IfO", true},
        {"/m/notanifo", true},
        {"/m/VTS_01_1.VOB", false},
        {"fo", false},
        {"/m/film.info", false},
    };
    // Only the last three characters count, in any case: notanifo passes, while film.info, a VOB
    // and the too-short fo do not.
    for (const auto& p : paths)
        EXPECT_EQ(IsDvdTitleSetPath(p.path), p.dvd) << p.path;

    // The folder holding the IFO becomes the device, and the title the caller gives becomes the
    // URL; the 02 in the file name does not enter it.
    const DvdPlayback playback = DvdPlaybackFor("/media/disc/VIDEO_TS/VTS_02_0.IFO", 3);
    EXPECT_EQ(playback.device, "/media/disc/VIDEO_TS");
    EXPECT_EQ(playback.url, "dvd://3");
}

}  // namespace
