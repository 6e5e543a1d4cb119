// The encoder's output file: the temporary file beside the target, its publication under a free name
// without ever replacing a file, and each way of moving a file without replacing.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "encoder/output_file.h"
#include "tests/encoder/front_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using encoder::MoveWay;
using encoder::OutputFile;

TEST(OutputFile, TemporaryFileBesideTheTargetKeepsItsExtension)
{
    TempDir dir;
    OutputFile output;
    std::string message;
    ASSERT_TRUE(output.Create(dir.file("clip.mp4"), message)) << message;
    const std::filesystem::path part = output.part_path();
    EXPECT_EQ(part.parent_path(), std::filesystem::path(dir.path()));
    EXPECT_EQ(part.extension(), ".mp4");
    EXPECT_EQ(part.filename().string().rfind(".clip.part", 0), 0u) << part;
    EXPECT_EQ(std::filesystem::file_size(part), 0u);

    // A second run on the same target gets a file of its own.
    OutputFile second;
    ASSERT_TRUE(second.Create(dir.file("clip.mp4"), message)) << message;
    EXPECT_NE(second.part_path(), output.part_path());

    // Not published: gone with the object.
    {
        OutputFile dropped;
        ASSERT_TRUE(dropped.Create(dir.file("other.mkv"), message));
    }
    EXPECT_EQ(FolderNames(dir.path()).size(), 2u);

    EXPECT_FALSE(output.Create(dir.file("missing/clip.mp4"), message));
    EXPECT_NE(message.find("missing/clip.mp4"), std::string::npos) << message;
}

TEST(OutputFile, TemporaryNameOfALongTitleFitsAndEndsOnACharacter)
{
    TempDir dir;
    // One byte, then 83 three-byte characters, and the extension: 254 bytes, a name the file system
    // takes but too long for the temporary name's additions.
    std::string title = "a";
    for (int i = 0; i < 83; ++i)
        title += "\xE2\x82\xAC";
    OutputFile output;
    std::string message;
    ASSERT_TRUE(output.Create(dir.file(title + ".mp4"), message)) << message;
    const std::string name = std::filesystem::path(output.part_path()).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(std::filesystem::path(name).extension(), ".mp4");
    const size_t kept = name.find(".part") - 1;
    EXPECT_LT(kept, title.size());
    EXPECT_EQ((kept - 1) % 3, 0u) << name;
    EXPECT_EQ(name.substr(1, kept), title.substr(0, kept));
}

TEST(OutputFile, PublishedUnderTheTargetOrTheNextFreeName)
{
    TempDir dir;
    std::string message, published;
    {
        OutputFile output;
        ASSERT_TRUE(output.Create(dir.file("clip.mp4"), message));
        dir.write(std::filesystem::path(output.part_path()).filename().string(), "result");
        ASSERT_TRUE(output.Publish(published, message)) << message;
        EXPECT_EQ(published, dir.file("clip.mp4"));
    }
    EXPECT_EQ(ReadWholeFile(dir.file("clip.mp4")), "result");

    dir.write("clip(1).mp4", "taken too");
    OutputFile again;
    ASSERT_TRUE(again.Create(dir.file("clip.mp4"), message));
    ASSERT_TRUE(again.Publish(published, message)) << message;
    EXPECT_EQ(published, dir.file("clip(2).mp4"));
    EXPECT_EQ(ReadWholeFile(dir.file("clip.mp4")), "result");
    EXPECT_EQ(ReadWholeFile(dir.file("clip(1).mp4")), "taken too");
    EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"clip(1).mp4", "clip(2).mp4", "clip.mp4"}));

    // A target without an extension is numbered the same way.
    dir.write("raw", "x");
    OutputFile bare;
    ASSERT_TRUE(bare.Create(dir.file("raw"), message));
    ASSERT_TRUE(bare.Publish(published, message)) << message;
    EXPECT_EQ(published, dir.file("raw(1)"));
}

TEST(OutputFile, EveryWayOfMovingNeverReplaces)
{
    for (const MoveWay way : {MoveWay::RenameNoReplace, MoveWay::Link, MoveWay::Claim}) {
        SCOPED_TRACE(static_cast<int>(way));
        TempDir dir;
        const std::string from = dir.write("from", "new");
        const std::string taken = dir.write("taken", "old");
        errno = 0;
        EXPECT_FALSE(encoder::MoveWithoutReplacing(from, taken, way));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadWholeFile(taken), "old");
        EXPECT_EQ(ReadWholeFile(from), "new");

        ASSERT_TRUE(encoder::MoveWithoutReplacing(from, dir.file("free"), way));
        EXPECT_EQ(ReadWholeFile(dir.file("free")), "new");
        EXPECT_EQ(FolderNames(dir.path()), (std::vector<std::string>{"free", "taken"}));

        // A source that is not there claims nothing.
        EXPECT_FALSE(encoder::MoveWithoutReplacing(dir.file("gone"), dir.file("free2"), way));
        EXPECT_FALSE(std::filesystem::exists(dir.file("free2")));
    }
}

}  // namespace
