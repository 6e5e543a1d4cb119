// The DVD title reader, the title look-up and the disc's file names, on DVD-Video folders made at test
// time (and copies of them with lower-case names or altered title tables).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "engine/dvd_folder.h"
#include "engine/dvd_language.h"
#include "engine/dvd_title_info.h"
#include "tests/encoder/dvd_disc_maker.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(DvdTime, BcdFieldsAndFrameRates)
{
    struct Case {
        uint8_t bytes[4];
        int32_t ms;
    };
    const Case cases[] = {
        {{0x01, 0x30, 0x15, 0x52}, 5415480},                                     // 12 frames at 25 per second
        {{0x01, 0x30, 0x15, 0xC3}, 5415100},                                     // 3 frames at 29.97: 300000 / 2997
        {{0x01, 0x30, 0x15, 0x12}, 5415000},                                     // no frame rate: frames ignored
        {{0x01, 0x30, 0x15, 0x92}, 5415000},                                     // rate bits 10: none either
        {{0x00, 0x00, 0x03, 0x40}, 3000},      {{0x00, 0x00, 0x00, 0xE9}, 967},  // 29 frames at 29.97
        {{0x00, 0x0F, 0x00, 0x00}, 900000},  // digits are not checked: 0x0F is 15 minutes
        {{0x99, 0x59, 0x59, 0x64}, 359999960},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DvdTimeToMs(c.bytes[0], c.bytes[1], c.bytes[2], c.bytes[3]), c.ms)
            << std::hex << int(c.bytes[0]) << ' ' << int(c.bytes[1]) << ' ' << int(c.bytes[2]) << ' '
            << int(c.bytes[3]);
}

TEST(DvdLanguage, NamesByCodeWithoutRegardToCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"en", "English"},
        {"EN", "English"},
        {"fR", "French"},
        {"aa", "Afar"},
        {"zu", "Zulu"},
        {"el", "Greek, Modern ()"},
        {"od", "On Screen Display"},
        {"ny", "Chichewa; Nyanja"},
        {"oc", "Occitan (post 1500); Provencal"},
        {"nb", "Norwegian Bokmaal"},
        {"gd", "Gaelic (Scots)"},
        {"xx", "??"},
        {"", "??"},
        {"unknown", "??"},
        {"e", "??"},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(GetDvdLanguageName(code), name) << code;
    EXPECT_EQ(GetDvdLanguageName(nullptr), "??");

    EXPECT_EQ(DvdStreamLanguage(1, ('d' << 8) | 'e'), "German");
    EXPECT_EQ(DvdStreamLanguage(1, ('E' << 8) | 'N'), "English");
    EXPECT_EQ(DvdStreamLanguage(0, ('d' << 8) | 'e'), "??");  // only language type 1 names a language
    EXPECT_EQ(DvdStreamLanguage(2, ('d' << 8) | 'e'), "??");
    EXPECT_EQ(DvdStreamLanguage(1, 0), "??");
}

TEST(DvdLabels, EveryCodingModeAndChannelField)
{
    const char* codings[] = {"ac3", "unknown", "mpeg1", "mpeg2ext", "lpcm", "unknown", "dts", "unknown"};
    const char* channels[] = {"mono", "stereo", "unknown", "unknown", "5.1/6.1", "5.1", "unknown", "unknown"};
    for (int mode = 0; mode < 8; ++mode)
        EXPECT_EQ(DvdAudioLabel(2, "French", mode, 1), std::string("[2] French ") + codings[mode] + " stereo");
    for (int field = 0; field < 8; ++field)
        EXPECT_EQ(DvdAudioLabel(1, "??", 0, field), std::string("[1] ?? ac3 ") + channels[field]);
    EXPECT_EQ(DvdSubtitleLabel(12, "German"), "[12] German");
}

TEST(DvdFolder, TitleSetVobsInNumberOrderUpToTheFirstGap)
{
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> expected;
    };
    auto numbered = [](int from, int to) {
        std::vector<std::string> names;
        for (int n = from; n <= to; ++n)
            names.push_back("VTS_01_" + std::to_string(n) + ".VOB");
        return names;
    };
    const Case cases[] = {
        {numbered(1, 4), numbered(1, 4)},  // no menu VOB
        {{"VTS_01_0.VOB", "VTS_01_1.VOB", "VTS_01_3.VOB"}, {"VTS_01_0.VOB", "VTS_01_1.VOB"}},
        {numbered(1, 12), numbered(1, 9)},  // at most VTS_01_9
        {{"VTS_02_1.VOB", "VIDEO_TS.VOB"}, {}},
        {{"vts_01_1.vob", "Vts_01_2.Vob", "VTS_02_1.VOB"}, {"vts_01_1.vob", "Vts_01_2.Vob"}},  // any case
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const std::string& name : c.files)
            dir.write(name, "v");
        std::vector<std::string> expected;
        for (const std::string& name : c.expected)
            expected.push_back(dir.file(name));
        EXPECT_EQ(FindFirstTitleSetVobs(dir.path()), expected) << c.files.front();
    }
    // A folder of that name is no VOB.
    TempDir dir;
    fs::create_directory(dir.file("VTS_01_1.VOB"));
    EXPECT_TRUE(FindFirstTitleSetVobs(dir.path()).empty());
}

// The title table of a disc's VIDEO_TS.IFO: the sector of the table at 0xC4 (big-endian), then per
// title 12 bytes from the table's byte 8, the title set number at 6 and the title within the set at 7.
class TitleTable {
public:
    explicit TitleTable(std::string disc) : path_(FindNameNoCase(FindNameNoCase(disc, "VIDEO_TS"), "VIDEO_TS.IFO"))
    {
        bytes_ = ReadWholeFile(path_);
        if (bytes_.size() >= 0xC8) {
            const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes_[i])); };
            table_ = ((b(0xC4) << 24) | (b(0xC5) << 16) | (b(0xC6) << 8) | b(0xC7)) * 2048;
        }
    }
    bool Has(int title) const { return table_ > 0 && table_ + 8 + 12 * (title + 1) <= bytes_.size(); }
    char& TitleSet(int title) { return bytes_[table_ + 8 + 12 * title + 6]; }
    char& TitleInSet(int title) { return bytes_[table_ + 8 + 12 * title + 7]; }
    void Swap(int a, int b)
    {
        for (size_t i = 0; i < 12; ++i)
            std::swap(bytes_[table_ + 8 + 12 * a + i], bytes_[table_ + 8 + 12 * b + i]);
    }
    void Save() const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_; }

private:
    std::string path_;
    std::string bytes_;
    size_t table_ = 0;
};

// The program chains of title set 1 (VTS_01_0.IFO): the sector of the chain table at 0xCC (big-endian);
// in the table the number of chains at 0 and per chain 8 bytes from byte 8, the chain's start within
// the table at 4; in a chain the 8 audio control words (2 bytes) from 0x0C and the 32 subpicture ones
// (4 bytes) from 0x1C, whose top bit says the stream is present.
class ChainTable {
public:
    explicit ChainTable(std::string disc) : path_(FindNameNoCase(FindNameNoCase(disc, "VIDEO_TS"), "VTS_01_0.IFO"))
    {
        bytes_ = ReadWholeFile(path_);
        if (bytes_.size() >= 0xD0)
            table_ = Word(0xCC, 4) * 2048;
    }
    int Chains() const { return table_ > 0 && table_ + 8 <= bytes_.size() ? static_cast<int>(Word(table_, 2)) : 0; }
    void SetAudioPresent(int chain, int stream, bool present) { SetTopBit(Chain(chain) + 0x0C + 2 * stream, present); }
    void SetSubpicturePresent(int chain, int stream, bool present)
    {
        SetTopBit(Chain(chain) + 0x1C + 4 * stream, present);
    }
    void Save() const { std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes_; }

private:
    uint32_t Word(size_t at, int size) const
    {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | static_cast<uint8_t>(bytes_[at + i]);
        return value;
    }
    size_t Chain(int chain) const { return table_ + Word(table_ + 8 + 8 * chain + 4, 4); }
    void SetTopBit(size_t at, bool set)
    {
        bytes_[at] = static_cast<char>(set ? (bytes_[at] | 0x80) : (bytes_[at] & 0x7F));
    }

    std::string path_;
    std::string bytes_;
    size_t table_ = 0;
};

// A copy of a disc folder with every name below it in lower case.
std::string LowerCaseCopy(const std::string& disc, const std::string& to)
{
    fs::copy(disc, to, fs::copy_options::recursive);
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(to))
        paths.push_back(entry.path());
    // Deepest first, so a folder is renamed after its content.
    std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.string() > b.string(); });
    for (const fs::path& path : paths) {
        std::string name = path.filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        fs::rename(path, path.parent_path() / name);
    }
    return to;
}

// A one-title disc (3 s, English and French audio, a German subpicture stream), a two-title one (the
// second title 2 s, in title set 2, with English, French and Spanish audio and no subpictures), one
// whose title set 1 holds two titles (3 s and 2 s, each with English, French and Spanish audio, the
// first with a German subpicture stream) and a copy of the first with its names in mixed case, made
// once for the file.
class DvdDiscs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = std::make_unique<TempDir>();
        one_ = MakeDvdDisc(*dir_, "one", {DvdTitleContent{}});
        DvdTitleContent second;
        second.seconds = 2;
        second.audio.push_back("anullsrc=r=48000:cl=stereo");
        second.subpicture = false;
        two_ = MakeDvdDisc(*dir_, "two", {DvdTitleContent{}, second});
        DvdTitleContent first_in_set;
        first_in_set.audio = second.audio;
        DvdTitleContent second_in_set = second;
        second_in_set.joins_previous_title_set = true;
        shared_ = MakeDvdDisc(*dir_, "shared", {first_in_set, second_in_set});
        ASSERT_FALSE(one_.empty());
        ASSERT_FALSE(two_.empty());
        ASSERT_FALSE(shared_.empty());
        mixed_ = CopyDvdDiscInMixedCase(one_, dir_->file("Mixed"));
        ASSERT_FALSE(mixed_.empty());
    }
    static void TearDownTestSuite() { dir_.reset(); }

    // A copy of the two-title disc to alter.
    std::string CopyOfTwo(const std::string& name) const
    {
        fs::copy(two_, work_.file(name), fs::copy_options::recursive);
        return work_.file(name);
    }

    // A copy of the disc whose title set 1 holds two titles, to alter.
    std::string CopyOfShared(const std::string& name) const
    {
        fs::copy(shared_, work_.file(name), fs::copy_options::recursive);
        return work_.file(name);
    }

    static std::unique_ptr<TempDir> dir_;
    static std::string one_, two_, shared_, mixed_;
    TempDir work_;
};

std::unique_ptr<TempDir> DvdDiscs::dir_;
std::string DvdDiscs::one_, DvdDiscs::two_, DvdDiscs::shared_, DvdDiscs::mixed_;

struct Info {
    bool ok = false;
    std::vector<std::string> audio, subtitles;
    int64_t duration = -1;
};

Info Read(const std::string& path)
{
    Info info;
    std::string message;
    info.ok = ReadTitleSetStreamsAndLength(path, info.audio, info.subtitles, info.duration, message);
    return info;
}

using Labels = std::vector<std::string>;

TEST_F(DvdDiscs, LabelsAndPlayingTimeOfTitleSetOne)
{
    for (const std::string& path : {one_, one_ + "/", one_ + "/VIDEO_TS", one_ + "/VIDEO_TS/"}) {
        const Info info = Read(path);
        EXPECT_TRUE(info.ok) << path;
        EXPECT_EQ(info.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo"})) << path;
        EXPECT_EQ(info.subtitles, Labels{"[1] German"}) << path;
        EXPECT_EQ(info.duration, 3000) << path;
    }
    // Only what title set 1 carries and lasts: not the second title's streams, not its playing time.
    const Info two = Read(two_);
    EXPECT_TRUE(two.ok);
    EXPECT_EQ(two.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
    EXPECT_EQ(two.subtitles, Labels{"[1] German"});
    EXPECT_EQ(two.duration, 3000);

    // The lists are appended to, never cleared.
    std::vector<std::string> audio = {"kept"}, subtitles = {"kept too"};
    int64_t duration = 0;
    std::string message;
    ASSERT_TRUE(ReadTitleSetStreamsAndLength(one_, audio, subtitles, duration, message)) << message;
    EXPECT_EQ(audio.size(), 3u);
    EXPECT_EQ(audio.front(), "kept");
    EXPECT_EQ(subtitles, (Labels{"kept too", "[1] German"}));
}

TEST_F(DvdDiscs, StreamsOfEveryChainOfTitleSetOneEachOnceInStreamOrder)
{
    const Info whole = Read(shared_);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo", "[3] Spanish ac3 stereo"}));
    EXPECT_EQ(whole.subtitles, Labels{"[1] German"});
    EXPECT_EQ(whole.duration, 5000);

    // Chains that carry different audio streams, as a disc whose extras have fewer languages than its
    // film: the first title the French stream (and the subpictures), the second the English and Spanish
    // ones. The set's VOB files hold them all, and the encoder numbers them in stream order.
    const std::string disc = CopyOfShared("apart");
    ChainTable chains(disc);
    ASSERT_EQ(chains.Chains(), 2);
    for (int stream : {0, 2})
        chains.SetAudioPresent(0, stream, false);
    chains.SetAudioPresent(1, 1, false);
    chains.SetSubpicturePresent(1, 0, false);
    chains.Save();
    const Info info = Read(disc);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.audio, whole.audio);
    EXPECT_EQ(info.subtitles, whole.subtitles);
    EXPECT_EQ(info.duration, 5000);
}

TEST_F(DvdDiscs, NamesInAnyCase)
{
    // Mixed case: read through the folder that holds the information files.
    const std::string mixed_files = mixed_ + "/Video_Ts";
    ASSERT_TRUE(fs::exists(mixed_files + "/Vts_01_0.Ifo"));
    const Info mixed = Read(mixed_files);
    EXPECT_TRUE(mixed.ok);
    EXPECT_EQ(mixed.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
    EXPECT_EQ(mixed.duration, 3000);
    EXPECT_EQ(FindFirstTitleSetTitle(mixed_files), 0);
    for (const std::string& picked : {mixed_, mixed_files + "/"})
        EXPECT_EQ(FindFirstTitleSetFile(picked), mixed_files + "/Vts_01_0.Ifo") << picked;

    const std::string lower = LowerCaseCopy(one_, work_.file("lower"));
    ASSERT_TRUE(fs::exists(lower + "/video_ts/vts_01_0.ifo"));
    const Info info = Read(lower);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.audio.size(), 2u);
    EXPECT_EQ(info.duration, 3000);

    for (const std::string& picked : {one_, one_ + "/", one_ + "/VIDEO_TS", one_ + "/VIDEO_TS/"})
        EXPECT_EQ(FindFirstTitleSetFile(picked), one_ + "/VIDEO_TS/VTS_01_0.IFO") << picked;
    for (const std::string& picked : {lower, lower + "/video_ts"})
        EXPECT_EQ(FindFirstTitleSetFile(picked), lower + "/video_ts/vts_01_0.ifo") << picked;
    EXPECT_EQ(FindFirstTitleSetTitle(lower), 0);
    EXPECT_EQ(FindFirstTitleSetTitle(lower + "/video_ts"), 0);
}

TEST_F(DvdDiscs, WhatIsNoDiscIsRefused)
{
    const std::string empty = work_.file("empty");
    fs::create_directory(empty);
    const std::string junk = work_.file("junk");
    fs::create_directories(junk + "/VIDEO_TS");
    work_.write("junk/VIDEO_TS/VIDEO_TS.IFO", std::string(4096, 'x'));
    work_.write("junk/VIDEO_TS/VTS_01_0.IFO", std::string(4096, 'x'));
    work_.write("junk/VIDEO_TS/VTS_01_1.VOB", std::string(4096, 'x'));
    for (const std::string& path : {std::string(), work_.file("missing"), empty, junk, one_ + "/VIDEO_TS/VTS_01_1.VOB",
                                    std::string("//server/share/")}) {
        const Info info = Read(path);
        EXPECT_FALSE(info.ok) << path;
        EXPECT_TRUE(info.audio.empty()) << path;
        EXPECT_EQ(FindFirstTitleSetTitle(path), std::nullopt) << path;
    }
    for (const std::string& picked : {std::string(), empty, work_.file("missing"), one_ + "/VIDEO_TS/VTS_01_0.IFO"})
        EXPECT_EQ(FindFirstTitleSetFile(picked), "") << picked;
}

TEST_F(DvdDiscs, TitleThatPlaysTitleSetOne)
{
    EXPECT_EQ(FindFirstTitleSetTitle(one_), 0);
    EXPECT_EQ(FindFirstTitleSetTitle(two_), 0);
    // Title set 1 listed second in the title table: its title is 1, and still the one read.
    const std::string swapped = CopyOfTwo("swapped");
    TitleTable table(swapped);
    ASSERT_TRUE(table.Has(1));
    table.Swap(0, 1);
    table.Save();
    EXPECT_EQ(FindFirstTitleSetTitle(swapped), 1);
    EXPECT_EQ(FindFirstTitleSetTitle(swapped + "/VIDEO_TS"), 1);
    const Info info = Read(swapped);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.audio.size(), 2u);
    EXPECT_EQ(info.duration, 3000);
}

TEST_F(DvdDiscs, TitlesOfTitleSetOneWithoutTheirProgramChain)
{
    // The second title moved into title set 1: on the first title's chain it is converted once; on a
    // chain outside the set's table (0, or past its one chain) it is skipped.
    for (char title_in_set : {1, 0, 2, 100}) {
        const std::string disc = CopyOfTwo("chain" + std::to_string(title_in_set));
        TitleTable table(disc);
        ASSERT_TRUE(table.Has(1));
        table.TitleSet(1) = 1;
        table.TitleInSet(1) = title_in_set;
        table.Save();
        const Info info = Read(disc);
        EXPECT_TRUE(info.ok) << int(title_in_set);
        EXPECT_EQ(info.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo"})) << int(title_in_set);
        EXPECT_EQ(info.duration, 3000) << int(title_in_set);
    }
    // No title of title set 1 that can be read: nothing to convert, and the outputs are untouched.
    for (char title_in_set : {0, 2}) {
        const std::string disc = CopyOfTwo("nochain" + std::to_string(title_in_set));
        TitleTable table(disc);
        ASSERT_TRUE(table.Has(1));
        table.TitleInSet(0) = title_in_set;
        table.Save();
        const Info info = Read(disc);
        EXPECT_FALSE(info.ok) << int(title_in_set);
        EXPECT_TRUE(info.audio.empty()) << int(title_in_set);
        EXPECT_EQ(info.duration, -1) << int(title_in_set);
    }
    const std::string disc = CopyOfTwo("noset");
    TitleTable table(disc);
    ASSERT_TRUE(table.Has(1));
    table.TitleSet(0) = 9;
    table.Save();
    const Info info = Read(disc);
    EXPECT_FALSE(info.ok);
    EXPECT_TRUE(info.audio.empty());
    EXPECT_EQ(info.duration, -1);
}

// Damage that made libdvdread crash the program (a title set's file calling itself the video manager's,
// with its backup intact or not) or read past its tables: refused with a message that names the file,
// and the program goes on.
TEST_F(DvdDiscs, DamagedInformationFilesAreRefusedWithAMessage)
{
    struct Case {
        const char* name;
        const char* file;
        size_t offset;
        std::string bytes;
        bool backup_too;
        std::string says;  // empty: the file is named as damaged
    };
    const std::string reader_failed = "the disc's information files cannot be read: their reader ";
    const Case cases[] = {
        {"set_as_manager", "VTS_01_0.IFO", 9, "VMG", false, ""},
        {"set_and_backup_as_manager", "VTS_01_0.IFO", 9, "VMG", true, ""},
        {"manager_as_set", "VIDEO_TS.IFO", 9, "VTS", false, ""},
        {"chain_table_past_end", "VTS_01_0.IFO", 0xCC, std::string("\0\0\x01\0", 4), false, ""},
        {"title_table_past_end", "VIDEO_TS.IFO", 0xC4, std::string("\0\0\0\x40", 4), true, ""},
        {"cells_past_table", "VTS_01_0.IFO", 0, "", false, ""},
        // Found by fuzzing: the first-play chain's table offsets (at 0x4E6 of the chain at 0x400) wild.
        // libdvdread crashes on it; the process it reads in ends, this one goes on.
        {"first_play_offsets", "VIDEO_TS.IFO", 0x4E6, "\xE6\xFF\xFF\xFF\xFF\xFF\xFF\x7F", false, reader_failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disc = work_.file(c.name);
        fs::copy(one_, disc, fs::copy_options::recursive);
        std::string file = c.file, bytes = c.bytes;
        size_t offset = c.offset;
        if (bytes.empty()) {
            // The first chain's number of cells, at its byte 3: more cells than its table holds.
            const std::string ifo = ReadWholeFile(disc + "/VIDEO_TS/VTS_01_0.IFO");
            const auto word = [&](size_t at) {
                uint32_t value = 0;
                for (size_t i = 0; i < 4; ++i)
                    value = (value << 8) | static_cast<uint8_t>(ifo.at(at + i));
                return size_t{value};
            };
            const size_t table = word(0xCC) * 2048;
            offset = table + word(table + 12) + 3;
            bytes = "\xff";
        }
        ASSERT_TRUE(OverwriteDiscFile(disc, file, offset, bytes));
        if (c.backup_too) {
            file.replace(file.size() - 3, 3, "BUP");
            ASSERT_TRUE(OverwriteDiscFile(disc, file, offset, bytes));
        }
        std::string message;
        Info info;
        info.ok = ReadTitleSetStreamsAndLength(disc, info.audio, info.subtitles, info.duration, message);
        EXPECT_FALSE(info.ok);
        EXPECT_TRUE(info.audio.empty());
        EXPECT_EQ(info.duration, -1);
        EXPECT_NE(message.find(c.says.empty() ? std::string(c.file) + " is damaged: " : c.says), std::string::npos)
            << message;
        if (std::string(c.file) == "VTS_01_0.IFO") {
            std::string cells_message;
            std::vector<DvdCell> cells;
            EXPECT_FALSE(ReadTitleSetCells(disc, cells, cells_message));
            EXPECT_TRUE(cells.empty());
            EXPECT_EQ(cells_message, message);
        }
    }
    // The disc itself still reads.
    EXPECT_TRUE(Read(one_).ok);
}

// A disc libdvdread stalls on (it waits for ever to open a backup file): the reader is stopped at its
// time limit and the disc refused with a message, by both the title reader and the cell reader.
TEST_F(DvdDiscs, AReaderThatStallsIsStoppedAndTheDiscRefused)
{
    const std::string disc = work_.file("stall");
    fs::copy(one_, disc, fs::copy_options::recursive);
    ASSERT_TRUE(MakeDiscStallItsReader(disc));
    SetDvdReaderTimeLimit(std::chrono::seconds(2));
    std::string message;
    Info info;
    info.ok = ReadTitleSetStreamsAndLength(disc, info.audio, info.subtitles, info.duration, message);
    EXPECT_FALSE(info.ok);
    EXPECT_TRUE(info.audio.empty());
    EXPECT_EQ(message, "the disc's information files cannot be read: their reader gave no answer within 2 s");
    std::string cells_message;
    std::vector<DvdCell> cells;
    EXPECT_FALSE(ReadTitleSetCells(disc, cells, cells_message));
    EXPECT_TRUE(cells.empty());
    EXPECT_EQ(cells_message, message);
    SetDvdReaderTimeLimit(std::chrono::seconds(15));
}

// One damaged byte in a cell's playing time (hours where there were none) made a 3 s title last three
// hours. The VOB data cannot hold that: the cell lasts what they play.
TEST_F(DvdDiscs, ACellTimeTheDataCannotHoldIsMeasuredFromThem)
{
    const std::string disc = work_.file("cell_time");
    fs::copy(one_, disc, fs::copy_options::recursive);
    const size_t at = CellTimeOffset(disc, 0, 0);
    ASSERT_GT(at, 0u);
    for (const char* file : {"VTS_01_0.IFO", "VTS_01_0.BUP"})
        ASSERT_TRUE(OverwriteDiscFile(disc, file, at, "\x03"));
    const Info info = Read(disc);
    EXPECT_TRUE(info.ok);
    EXPECT_EQ(info.audio.size(), 2u);
    EXPECT_NEAR(info.duration, 3000, 100);
    std::vector<DvdCell> cells;
    std::string message;
    ASSERT_TRUE(ReadTitleSetCells(disc, cells, message)) << message;
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_NEAR(cells[0].ms, 3000, 100);

    // A time the data can hold stands as the disc gives it.
    ASSERT_TRUE(OverwriteDiscFile(disc, "VTS_01_0.IFO", at, std::string("\0\0\x02\x40", 4)));
    EXPECT_EQ(Read(disc).duration, 2000);
    // Data that cannot be measured leave the time as it is.
    ASSERT_TRUE(OverwriteDiscFile(disc, "VTS_01_0.IFO", at, std::string("\x03\0\x03\x40", 4)));
    fs::resize_file(disc + "/VIDEO_TS/VTS_01_1.VOB", 2048);
    EXPECT_EQ(Read(disc).duration, 3 * 3600000 + 3000);
}

// "Play all" discs: one title set holding a 3 s clip and an 8 s clip once, played by several chains.
class PlayAllDiscs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { dir_ = std::make_unique<TempDir>(); }
    static void TearDownTestSuite() { dir_.reset(); }

    static inline std::unique_ptr<TempDir> dir_;
};

TEST_F(PlayAllDiscs, LengthIsTheTitleSetsCellsEachOnce)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> chains;
        int share_title = -1;  // this title plays title 1's chain
        bool split = false;
    };
    const Case cases[] = {
        {"all_then_parts", {{0, 1}, {0}, {1}}}, {"parts_then_all", {{0}, {1}, {0, 1}}},      {"all_alone", {{0, 1}}},
        {"shared_chain", {{0}, {1}}, 1},        {"split_vob", {{0}, {1}, {0, 1}}, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string disc = MakePlayAllDvdDisc(*dir_, c.name, ThreeAndEightSecondClips(), c.chains);
        ASSERT_FALSE(disc.empty());
        if (c.share_title >= 0) {
            ASSERT_TRUE(ShareTitleChain(disc, c.share_title, 0));
        }
        if (c.split) {
            ASSERT_TRUE(SplitTitleVob(disc, 300));
        }
        const Info info = Read(disc);
        EXPECT_TRUE(info.ok);
        EXPECT_EQ(info.audio, (Labels{"[1] English ac3 stereo", "[2] French ac3 stereo"}));
        EXPECT_EQ(info.duration, 11000);

        std::vector<DvdCell> cells;
        std::string message;
        ASSERT_TRUE(ReadTitleSetCells(disc, cells, message)) << message;
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_EQ(cells[0].first_sector, 0u);
        EXPECT_EQ(cells[0].ms, 3000);
        EXPECT_EQ(cells[1].first_sector, cells[0].last_sector + 1);
        EXPECT_EQ(cells[1].ms, 8000);
        // The cells are the VOB data, all of it.
        uintmax_t vob_bytes = 0;
        for (const char* vob : {"VTS_01_1.VOB", "VTS_01_2.VOB"})
            if (fs::exists(disc + "/VIDEO_TS/" + vob))
                vob_bytes += fs::file_size(disc + "/VIDEO_TS/" + vob);
        EXPECT_EQ(vob_bytes, (uintmax_t{cells[1].last_sector} + 1) * 2048);
    }
    std::vector<DvdCell> cells;
    std::string message;
    EXPECT_FALSE(ReadTitleSetCells(dir_->file("missing"), cells, message));
    EXPECT_TRUE(cells.empty());
    EXPECT_FALSE(message.empty());
}

}  // namespace
