// Opening files: streams, duration and capabilities; what does not open; DVD title sets; the
// notify message.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "playback/dvd_source.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/playback/playback_fixture.h"

namespace {

using PanelPlayerOpen = PlaybackTest;

TEST_F(PanelPlayerOpen, AClipOpensStoppedAtItsStartWithItsStreamsAndDuration)
{
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    ASSERT_EQ(graph_->OpenFile(clip), S_OK);

    EXPECT_EQ(graph_->state(), PlaybackState::Stopped);
    EXPECT_TRUE(graph_->hasAudio());
    EXPECT_TRUE(graph_->hasVideo());
    EXPECT_EQ(graph_->videoSize(), QSize(320, 240));
    const uint32_t seekAndDuration = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanGetDuration;
    EXPECT_EQ(graph_->seekingCapabilities() & seekAndDuration, seekAndDuration);
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 3.0, 0.05);
    EXPECT_NEAR(PositionSeconds(), 0.0, 0.04);
}

TEST_F(PanelPlayerOpen, WhatDoesNotOpenLeavesTheGraphClosed)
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

        EXPECT_TRUE(FAILED(graph_->OpenFile(c.path)));
        EXPECT_EQ(graph_->state(), PlaybackState::Closed);
        EXPECT_EQ(graph_->seekingCapabilities(), 0u);
        EXPECT_FALSE(graph_->hasAudio());
        EXPECT_FALSE(graph_->hasVideo());
        EXPECT_EQ(graph_->Run(), VFW_E_WRONG_STATE);
        int64_t position = 0;
        EXPECT_EQ(graph_->GetCurrentPosition(&position), E_UNEXPECTED);
        EXPECT_EQ(graph_->SeekTo(0), E_UNEXPECTED);
        EXPECT_TRUE(view_->frame().isNull());
    }
    // The graph still opens after all that.
    EXPECT_EQ(graph_->OpenFile(clip), S_OK);
}

TEST_F(PanelPlayerOpen, AToneHasAudioButNoVideo)
{
    ASSERT_EQ(graph_->OpenFile(Clip("tone.wav", kToneAlone)), S_OK);
    EXPECT_TRUE(graph_->hasAudio());
    EXPECT_FALSE(graph_->hasVideo());
    EXPECT_TRUE(graph_->videoSize().isEmpty());
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 2.0, 0.05);
}

TEST_F(PanelPlayerOpen, ResultsForMissingArgumentsAndAClosedGraph)
{
    int64_t value = 0;
    EXPECT_EQ(graph_->HandleEvents(nullptr), E_POINTER);
    EXPECT_EQ(graph_->HandleEvents(receiver_.get()), E_UNEXPECTED);  // no player made yet
    EXPECT_EQ(graph_->GetCurrentPosition(nullptr), E_POINTER);
    EXPECT_EQ(graph_->GetDuration(&value), E_UNEXPECTED);
    EXPECT_EQ(graph_->Pause(), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->Stop(), VFW_E_WRONG_STATE);
    EXPECT_EQ(graph_->SaveSnapshot(dir_.file("x.png")), E_UNEXPECTED);
    EXPECT_EQ(graph_->SetVolume(1), E_INVALIDARG);
    EXPECT_EQ(graph_->SetVolume(-10001), E_INVALIDARG);
    EXPECT_EQ(graph_->volume(), 0);
}

TEST_F(PanelPlayerOpen, NewsIsPostedOnceUntilItIsHandled)
{
    receiver_->SetAnswering(false);
    ASSERT_EQ(graph_->OpenFile(Clip("clip.mkv", kPictureAndTone)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    ServeUntil([this] { return receiver_->notifications() > 0; });
    // Playing queues events and frames all the time; unanswered, they make no second message.
    ServeEventsFor(500);
    EXPECT_EQ(receiver_->notifications(), 1);

    receiver_->SetAnswering(true);
    EXPECT_EQ(graph_->HandleEvents(receiver_.get()), S_OK);
    EXPECT_TRUE(ServeUntil([this] { return receiver_->notifications() > 1; }));
}

// A "play all" disc: a 3 s and an 8 s clip stored once, played by a title each and then together,
// its VOB data split in two files as a disc of more than 1 GB has it.
std::string MakePlayAllDisc(const TempDir& dir)
{
    const std::string disc = MakePlayAllDvdDisc(dir, "disc", ThreeAndEightSecondClips(), {{0}, {1}, {0, 1}});
    if (disc.empty() || !SplitTitleVob(disc, 300))
        return "";
    return disc + "/VIDEO_TS/VTS_01_0.IFO";
}

TEST_F(PanelPlayerOpen, ADvdTitleSetPlaysItsCellsOnceAsTheConversionReadsThem)
{
    const std::string ifo = MakePlayAllDisc(dir_);
    ASSERT_FALSE(ifo.empty()) << "the DVD tools could not make the disc";

    // Without a look-up the title set is not known.
    EXPECT_EQ(graph_->OpenFile(ifo), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph_->state(), PlaybackState::Closed);
    graph_->SetDvdSourceLookup([](const std::string&) { return std::string(); });
    EXPECT_EQ(graph_->OpenFile(ifo), VFW_E_NOT_FOUND);

    graph_->SetDvdSourceLookup(DvdTitleSetSource);
    ASSERT_EQ(graph_->OpenFile(ifo), S_OK);
    EXPECT_TRUE(graph_->hasVideo());
    EXPECT_TRUE(graph_->hasAudio());
    // Both clips once: not the first title's 3 s, nor the 22 s of all titles.
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 11.0, 0.3);
    // The timeline runs on through the second clip, whose own clock starts again at 0.
    ASSERT_EQ(graph_->SeekTo(Units(9.5)), S_OK);
    ASSERT_TRUE(Settle());
    EXPECT_NEAR(PositionSeconds(), 9.5, 0.3);
    ASSERT_EQ(graph_->Run(), S_OK);
    EXPECT_TRUE(ServeUntil([this] { return receiver_->count(EC_COMPLETE) > 0; }));
    EXPECT_NEAR(PositionSeconds(), 11.0, 0.3);
}

// Damaged discs. A title set's information file calling itself the video manager's ("VTS" made "VMG")
// made the play-all reader crash the program inside libdvdread, and one it stalls on would hang it: the
// title set is now not found and the program goes on. One flipped byte in a cell's playing time made a 3 s title three
// hours long: it plays as long as its data.
TEST_F(PanelPlayerOpen, ADamagedDvdIsRefusedOrPlaysAsLongAsItsData)
{
    DvdTitleContent title;
    title.subpicture = false;
    const std::string made = MakeDvdDisc(dir_, "made", {title});
    ASSERT_FALSE(made.empty()) << "the DVD tools could not make the disc";
    graph_->SetDvdSourceLookup(DvdTitleSetSource);
    for (const bool backupToo : {false, true}) {
        const std::string disc = dir_.file(backupToo ? "both" : "ifo");
        std::filesystem::copy(made, disc, std::filesystem::copy_options::recursive);
        ASSERT_TRUE(OverwriteDiscFile(disc, "VTS_01_0.IFO", 9, "VMG"));
        if (backupToo) {
            ASSERT_TRUE(OverwriteDiscFile(disc, "VTS_01_0.BUP", 9, "VMG"));
        }
        EXPECT_EQ(DvdTitleSetSource(disc + "/VIDEO_TS/VTS_01_0.IFO"), "");
        EXPECT_EQ(graph_->OpenFile(disc + "/VIDEO_TS/VTS_01_0.IFO"), VFW_E_NOT_FOUND);
        EXPECT_EQ(graph_->state(), PlaybackState::Closed);
    }

    // A disc libdvdread stalls on: its reader is stopped at its time limit.
    const std::string stall = dir_.file("stall");
    std::filesystem::copy(made, stall, std::filesystem::copy_options::recursive);
    ASSERT_TRUE(MakeDiscStallItsReader(stall));
    SetDvdReaderTimeLimit(std::chrono::seconds(2));
    EXPECT_EQ(graph_->OpenFile(stall + "/VIDEO_TS/VTS_01_0.IFO"), VFW_E_NOT_FOUND);
    SetDvdReaderTimeLimit(std::chrono::seconds(15));

    const std::string flipped = dir_.file("flipped");
    std::filesystem::copy(made, flipped, std::filesystem::copy_options::recursive);
    const size_t at = CellTimeOffset(flipped, 0, 0);
    ASSERT_GT(at, 0u);
    for (const char* file : {"VTS_01_0.IFO", "VTS_01_0.BUP"})
        ASSERT_TRUE(OverwriteDiscFile(flipped, file, at, "\x03"));  // 00 00 03 -> 03 00 03
    ASSERT_EQ(graph_->OpenFile(flipped + "/VIDEO_TS/VTS_01_0.IFO"), S_OK);
    int64_t duration = 0;
    ASSERT_EQ(graph_->GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 3.0, 0.3);
}

TEST(DvdSource, WhatMpvIsGivenForATitleSet)
{
    // A segment per cell, each a byte range of the files taken as one.
    const std::vector<DvdCell> cells = {{0, 199, 3000}, {200, 744, 8040}};
    const std::string one = "/d/V,1;x.VOB";
    const std::string first_cell = "lavf://subfile,,start,0,end,409600,,:file:" + one;
    const std::string second_cell = "lavf://subfile,,start,409600,end,1525760,,:file:" + one;
    EXPECT_EQ(DvdCellsSource({{one, 1525760}}, cells),
              "edl://!no_chapters;%" + std::to_string(first_cell.size()) + "%" + first_cell + ",length=3.000;%" +
                  std::to_string(second_cell.size()) + "%" + second_cell + ",length=8.040;");
    // The second cell runs on into the next file.
    const std::string spanning =
        "lavf://concat:subfile,,start,409600,end,614400,,:file:/d/1.VOB|"
        "subfile,,start,0,end,911360,,:file:/d/2.VOB";
    EXPECT_EQ(DvdCellsSource({{"/d/1.VOB", 614400}, {"/d/2.VOB", 911360}}, {cells[1]}),
              "edl://!no_chapters;%" + std::to_string(spanning.size()) + "%" + spanning + ",length=8.040;");
    EXPECT_EQ(DvdCellsSource({{"/d/1|a.VOB", 614400}, {"/d/2.VOB", 911360}}, {cells[1]}), "");
    // Cells past the files' end are not there to play.
    EXPECT_EQ(DvdCellsSource({{one, 409600}}, cells),
              "edl://!no_chapters;%" + std::to_string(first_cell.size()) + "%" + first_cell + ",length=3.000;");
    EXPECT_EQ(DvdCellsSource({{one, 1000}}, {{5, 9, 100}}), "");
    EXPECT_EQ(DvdCellsSource({{one, 1525760}}, {}), "");
    EXPECT_EQ(DvdTitleSetSource("/nowhere/VIDEO_TS/VTS_01_0.IFO"), "");
}

}  // namespace
