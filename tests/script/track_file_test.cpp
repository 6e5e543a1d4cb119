/*
 * Checks the audio-track file that selects an audio stream and a subtitle stream, and the list of
 * VOB files behind a DVD title set. The file holds 32-bit little-endian integers. A media file has
 * two: a stream count and the chosen index. A DVD has six: a leading 1 and 0, then the audio count
 * and index, then the subtitle count and index. So the file is 8 or 24 bytes. DecodeTrackFile
 * turns these bytes into a TrackSelection, EncodeTrackFile and WriteTrackFile produce them, and
 * ReadTrackFile reads the file that TrackFilePathFor places beside a script.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>

#include "script/dvd_title_set.h"
#include "script/track_file.h"
#include "tests/script/track_bytes.h"
#include "tests/support/temp_dir.h"

namespace {

using encoder::TrackSelection;

// What a text stream stores: every 0x0A preceded by 0x0D.
std::string TextMode(const std::string& bytes)
{
    // For a value of 10, the byte 0x0A gets a 0x0D before it, so 24 bytes holding two such values
    // become 26. Each case is decoded in both forms.
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out.push_back('\r');
        out.push_back(c);
    }
    return out;
}

// Prints an optional index, or none, so a failure shows which selection differed.
std::string Show(const std::optional<int>& v)
{
    return v ? std::to_string(*v) : "none";
}

TEST(TrackFile, DecodesMediaAndDvdForms)
{
    struct Case {
        std::initializer_list<int32_t> values;
        const char* audio;
        const char* subtitle;
    };
    // An index at or beyond its count selects nothing: {3, 3} gives none. A DVD audio index of 5
    // among 2 gives none as well. A subtitle index of -1 also means none.
    const Case cases[] = {
        {{0, 0}, "none", "none"},  // a media file: no track lists
        {{3, 2}, "2", "none"},
        {{3, 3}, "none", "none"},            // beyond the list: the first stream
        {{1, 0, 2, 1, 0, -1}, "1", "none"},  // a DVD without subtitles
        {{1, 0, 3, 0, 2, 1}, "0", "1"},
        {{1, 0, 12, 10, 13, 10}, "10", "10"},  // 0x0A values: stored as 0x0D 0x0A by the text stream
        {{1, 0, 2, 5, 2, -1}, "none", "none"},
    };
    for (const Case& c : cases) {
        const std::string raw = LittleEndian(c.values);
        for (const std::string& bytes : {raw, TextMode(raw)}) {
            TrackSelection selection;
            std::string message;
            ASSERT_TRUE(encoder::DecodeTrackFile(bytes, selection, message)) << message;
            EXPECT_EQ(Show(selection.audio), c.audio) << bytes.size();
            EXPECT_EQ(Show(selection.subtitle), c.subtitle) << bytes.size();
        }
    }
}

TEST(TrackFile, MalformedContentIsRefused)
{
    // Empty input, 7 bytes and 12 bytes fit neither size. The 30 newline bytes have no CR before
    // any of them and fit neither size either.
    for (const std::string& bytes :
         {std::string(), std::string(7, '\0'), std::string(12, '\0'), std::string(30, '\n')}) {
        TrackSelection selection;
        std::string message;
        EXPECT_FALSE(encoder::DecodeTrackFile(bytes, selection, message)) << bytes.size();
        EXPECT_NE(message.find("not 8 or 24"), std::string::npos) << message;
    }
}

TEST(TrackFile, WrittenFieldsReadBackAsTheirSelection)
{
    using encoder::TrackFileFields;
    const auto media = [](int32_t count, int32_t audio) {
        TrackFileFields f;
        f.audio_count = count;
        f.audio = audio;
        return f;
    };
    const auto dvd = [](int32_t audios, int32_t audio, int32_t subtitles, int32_t subtitle) {
        TrackFileFields f;
        f.dvd = true;
        f.audio_count = audios;
        f.audio = audio;
        f.subtitle_count = subtitles;
        f.subtitle = subtitle;
        return f;
    };
    struct Case {
        TrackFileFields fields;
        std::string bytes;
        const char* audio;
        const char* subtitle;
    };
    // Encoding writes the media form as two values and the DVD form behind a leading 1 and 0.
    // Values of 10 stay single 0x0A bytes, so the file is written in binary, and reading it back
    // gives the selection.
    const Case cases[] = {
        {media(0, 0), LittleEndian({0, 0}), "none", "none"},
        {media(3, 2), LittleEndian({3, 2}), "2", "none"},
        {dvd(2, 0, 1, -1), LittleEndian({1, 0, 2, 0, 1, -1}), "0", "none"},
        {dvd(3, 1, 2, 1), LittleEndian({1, 0, 3, 1, 2, 1}), "1", "1"},
        {dvd(12, 10, 13, 10), LittleEndian({1, 0, 12, 10, 13, 10}), "10", "10"},  // 0x0A bytes, written in binary
    };
    TempDir dir;
    for (const Case& c : cases) {
        EXPECT_EQ(encoder::EncodeTrackFile(c.fields), c.bytes);
        ASSERT_TRUE(encoder::WriteTrackFile(dir.file("{ABC}.ast"), c.fields));
        TrackSelection selection;
        std::string message;
        ASSERT_TRUE(encoder::ReadTrackFile(dir.file("{ABC}.ast"), selection, message)) << message;
        EXPECT_EQ(Show(selection.audio), c.audio) << c.bytes.size();
        EXPECT_EQ(Show(selection.subtitle), c.subtitle) << c.bytes.size();
    }
    // An empty path or a missing folder makes the write fail.
    EXPECT_FALSE(encoder::WriteTrackFile("", media(1, 0)));
    EXPECT_FALSE(encoder::WriteTrackFile(dir.file("none/{ABC}.ast"), media(1, 0)));
}

TEST(TrackFile, LiesBesideTheScriptAndMayBeMissing)
{
    TempDir dir;
    const std::string script = dir.file("{ABC}.tas");
    // The track file shares the script's folder and name, with .ast in place of .tas.
    EXPECT_EQ(encoder::TrackFilePathFor(script), dir.file("{ABC}.ast"));
    TrackSelection selection;
    selection.audio = 4;
    std::string message;
    // A missing file is no error. The read succeeds and clears the audio selection that was set to
    // 4 just before.
    ASSERT_TRUE(encoder::ReadTrackFile(encoder::TrackFilePathFor(script), selection, message));
    EXPECT_FALSE(selection.audio);
    dir.write("{ABC}.ast", LittleEndian({2, 1}));
    ASSERT_TRUE(encoder::ReadTrackFile(encoder::TrackFilePathFor(script), selection, message));
    EXPECT_EQ(Show(selection.audio), "1");
    dir.write("{ABC}.ast", "junk");
    // Four bytes of junk fail, and the message names the file.
    EXPECT_FALSE(encoder::ReadTrackFile(encoder::TrackFilePathFor(script), selection, message));
    EXPECT_NE(message.find(dir.file("{ABC}.ast")), std::string::npos) << message;
    // A large file is refused by its size; a folder in the file's place cannot be read.
    dir.write("{ABC}.ast", std::string(10000000, '\n'));
    EXPECT_FALSE(encoder::ReadTrackFile(encoder::TrackFilePathFor(script), selection, message));
    // Ten million newlines are refused by size alone, and the message reports the file's byte
    // count and its path.
    EXPECT_EQ(message, "the audio-track file has 10000000 bytes, not 8 or 24 (\"" + dir.file("{ABC}.ast") + "\")");
    std::filesystem::remove(dir.file("{ABC}.ast"));
    std::filesystem::create_directory(dir.file("{ABC}.ast"));
    EXPECT_FALSE(encoder::ReadTrackFile(encoder::TrackFilePathFor(script), selection, message));
    EXPECT_EQ(message, "cannot read the audio-track file \"" + dir.file("{ABC}.ast") + "\"");
}

TEST(DvdTitleSet, VobFilesInOrderUpToTheFirstGap)
{
    struct Case {
        std::vector<std::string> files;
        std::string ifo;
        std::vector<std::string> expected;  // empty: refused
    };
    // VOB files from _1 upward are taken in number order until a number is missing. _0 is never
    // taken. The match ignores case, while the result keeps each file's own spelling. Other title
    // sets are ignored, numbers run past 9 to 10, and the IFO file itself need not exist. Without
    // a _1 file nothing is collected and the call fails.
    const Case cases[] = {
        {{"VTS_01_0.IFO", "VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_2.VOB"},
         "vts_01_0.ifo",
         {"VTS_01_1.VOB", "VTS_01_2.VOB"}},
        {{"vts_01_1.vob", "VTS_01_2.Vob", "VTS_01_4.VOB"}, "vts_01_0.ifo", {"vts_01_1.vob", "VTS_01_2.Vob"}},
        {{"VTS_01_1.VOB", "VTS_02_1.VOB", "VTS_02_2.VOB"}, "VTS_02_0.IFO", {"VTS_02_1.VOB", "VTS_02_2.VOB"}},
        {{"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_4.VOB", "VTS_01_5.VOB", "VTS_01_6.VOB",
          "VTS_01_7.VOB", "VTS_01_8.VOB", "VTS_01_9.VOB", "VTS_01_10.VOB"},
         "vts_01_0.ifo",
         {"VTS_01_1.VOB", "VTS_01_2.VOB", "VTS_01_3.VOB", "VTS_01_4.VOB", "VTS_01_5.VOB", "VTS_01_6.VOB",
          "VTS_01_7.VOB", "VTS_01_8.VOB", "VTS_01_9.VOB", "VTS_01_10.VOB"}},
        {{"VTS_01_0.VOB", "VTS_01_2.VOB"}, "vts_01_0.ifo", {}},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& f : c.files)
            dir.write("VIDEO_TS/" + f, "x");
        std::vector<std::string> vobs;
        std::string message;
        const bool ok = encoder::CollectTitleVobs(dir.file("VIDEO_TS/" + c.ifo), vobs, message);
        std::vector<std::string> expected;
        for (const std::string& e : c.expected)
            expected.push_back(dir.file("VIDEO_TS/" + e));
        EXPECT_EQ(ok, !expected.empty()) << message;
        EXPECT_EQ(vobs, expected);
        if (!ok) {
            EXPECT_EQ(message, "no title VOB files beside \"" + dir.file("VIDEO_TS/" + c.ifo) + "\"");
        }
    }
    // The IFO suffix is matched without regard to case and must end the name.
    EXPECT_TRUE(encoder::IsDvdTitleSetPath("/d/VIDEO_TS/VTS_01_0.IfO"));
    EXPECT_FALSE(encoder::IsDvdTitleSetPath("/d/clip.ifox"));
}

}  // namespace
