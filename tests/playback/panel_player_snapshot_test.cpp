// Snapshots: PNG files of the video's own size that never replace a file; none without video.

#include <gtest/gtest.h>

#include <QImage>
#include <ctime>
#include <filesystem>

#include "playback/snapshot_name.h"
#include "tests/playback/playback_fixture.h"

namespace {

using PanelPlayerSnapshot = PlaybackTest;

TEST_F(PanelPlayerSnapshot, TwoSnapshotsInOneSecondAreTwoPngsOfTheSourceSize)
{
    ASSERT_EQ(graph_->OpenFile(Clip("clip.mkv", kPictureAndTone)), S_OK);
    ASSERT_EQ(graph_->SeekTo(Units(1.0)), S_OK);
    ASSERT_TRUE(Settle());
    view_->resize(100, 50);  // what the view shows does not matter

    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 0;
    when.tm_mday = 11;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    const std::string folder = dir_.path() + "/";
    const std::string first = MakeSnapshotFileName(folder, when);
    ASSERT_EQ(graph_->SaveSnapshot(first), S_OK);
    const std::string firstBytes = ReadWholeFile(first);

    ASSERT_EQ(graph_->SeekTo(Units(2.0)), S_OK);
    ASSERT_TRUE(Settle());
    const std::string second = MakeSnapshotFileName(folder, when);
    EXPECT_EQ(second, folder + "2024111957(1).png");
    ASSERT_EQ(graph_->SaveSnapshot(second), S_OK);

    EXPECT_EQ(ReadWholeFile(first), firstBytes);
    for (const std::string& path : {first, second}) {
        SCOPED_TRACE(path);
        QImage image;
        ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG"));
        EXPECT_EQ(image.size(), QSize(320, 240));
    }
    // The moving test picture differs between the two seconds.
    EXPECT_NE(ReadWholeFile(second), firstBytes);

    // A path that names a file is refused and the file kept.
    EXPECT_EQ(graph_->SaveSnapshot(first), E_INVALIDARG);
    EXPECT_EQ(ReadWholeFile(first), firstBytes);
}

TEST_F(PanelPlayerSnapshot, ASourceWithoutVideoIsNotSnapshot)
{
    ASSERT_EQ(graph_->OpenFile(Clip("tone.wav", kToneAlone)), S_OK);
    ASSERT_EQ(graph_->Run(), S_OK);
    const std::string path = dir_.file("tone.png");
    EXPECT_EQ(graph_->SaveSnapshot(path), E_UNEXPECTED);
    EXPECT_FALSE(std::filesystem::exists(path));
    // Nor is anything drawn for it.
    ServeEventsFor(300);
    EXPECT_TRUE(view_->frame().isNull());
}

}  // namespace
