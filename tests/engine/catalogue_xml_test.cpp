/*
 * Tests for the XML readers and writers of the format catalogue and user profiles, and for the
 * number parsers they use. The audio, frame-rate and format-menu tables are loaded into a
 * FormatCatalogue, and the tests check that bad, too-deep or unreadable files are refused and add
 * nothing. Profile files are checked for their load status, message and name, for field-by-field
 * reading and applying, and for the exact bytes a save writes and reads back. Save tests use a
 * forked child that gives up the permission-overriding capabilities, so a read-only folder or file
 * binds even under root. Files that are not regular, such as a FIFO, a folder or a device, must be
 * neither opened nor replaced.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "common/number_text.h"
#include "engine/catalogue_xml.h"
#include "tests/support/fifo_guard.h"
#include "tests/support/temp_dir.h"

namespace {

// What RunHeldToPermissions reports.
constexpr int kCallSucceeded = 0;
// The child's own setup failures exit with 10 (capget failed), 11 (capset failed) or 12 (the
// folder could still be written). The parent returns -1 when fork or wait fails, so only 0 and 1
// mean the call actually ran.
constexpr int kCallFailed = 1;

// Runs the call in a child process held to the permission bits even when the tests run as root:
// the child gives up the capabilities that override them. The folder is one the caller made
// read-only; that the child cannot make a file in it is checked before the call.
int RunHeldToPermissions(const std::string& read_only_folder, const std::function<bool()>& call)
{
    // Giving up capabilities in a forked child affects only that child, so the test process can
    // still chmod the folder back afterwards.
    const pid_t child = fork();
    if (child == 0) {
        // Version 3 with pid 0 addresses the calling thread; the data array holds one 32-bit word
        // per group of 32 capabilities.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
        if (syscall(SYS_capget, &header, data) != 0)
            _exit(10);
        // Only the effective set is cleared. cap / 32 picks the word and cap % 32 the bit, so
        // CAP_DAC_OVERRIDE (1) clears bit 1 of word 0. Without this step root would write into the
        // read-only folder and the test would prove nothing.
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            data[cap / 32].effective &= ~(1u << (cap % 32));
        if (syscall(SYS_capset, &header, data) != 0)
            _exit(11);
        // O_EXCL makes the probe create a new file rather than open an existing one, so success
        // means the permission bits were not enforced.
        const std::string probe = read_only_folder + "/probe";
        const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            // The stray probe file is removed before exiting so that the caller's file counts stay
            // exact.
            unlink(probe.c_str());
            _exit(12);
        }
        // _exit skips atexit handlers and stdio flushing, so the child does not run the test
        // framework's teardown or write out buffered output a second time.
        _exit(call() ? kCallSucceeded : kCallFailed);
    }
    int status = 0;
    // Death by a signal or a failed wait gives -1, which matches neither kCallSucceeded nor
    // kCallFailed.
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Counts every entry directly in the folder, including links, FIFOs and subfolders, without
// descending into subfolders.
int FileCount(const std::string& folder)
{
    return static_cast<int>(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

// Audio codecs are keyed by their lib attribute. An empty child element adds no value, and values
// are parsed as leading integers.
TEST(CatalogueXml, AudioTable)
{
    TempDir dir;
    const auto path = dir.write("a.xml", R"(<audio_paramters>
  <acodec name="AAC" lib="aac"><bit_rate><brate>128000</brate><brate/><brate>192000</brate></bit_rate>
    <channel><ch>2</ch><other>9</other><ch> 1x</ch></channel></acodec>
  <acodec name="First" lib="mp3"/>
  <acodec name="Second" lib="mp3"><sample_rate><srate>44100</srate></sample_rate></acodec>
  <acodec name="NoLib"/>
</audio_paramters>)");
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadAudioParameters(catalogue, path));
    const AudioCodecInfo* aac = catalogue.FindAudioCodec("aac");
    ASSERT_NE(aac, nullptr);
    EXPECT_EQ(aac->bit_rates, (std::vector<int32_t>{128000, 192000}));  // the empty child is skipped
    EXPECT_TRUE(aac->sample_rates.empty());
    // " 1x" reads as 1 because leading blanks are skipped and parsing stops at the x; the <other>
    // child is ignored.
    EXPECT_EQ(aac->channels, (std::vector<int32_t>{2, 1}));
    ASSERT_NE(catalogue.FindAudioCodec("mp3"), nullptr);
    // Two codecs share the lib "mp3", and the later entry, "Second", is the one found.
    EXPECT_EQ(catalogue.FindAudioCodec("mp3")->name, "Second");
    ASSERT_NE(catalogue.FindAudioCodec(""), nullptr);
    // A codec with no lib attribute is filed under the empty key.
    EXPECT_EQ(catalogue.FindAudioCodec("")->name, "NoLib");
}

// Each failing reader leaves the catalogue as it was, because both of its containers are still
// empty at the end.
TEST(CatalogueXml, ReadersRefuseBadFilesAndAddNothing)
{
    TempDir dir;
    const auto wrong_root = dir.write("w.xml", "<video_menu><acodec lib=\"x\"/></video_menu>");
    const auto malformed = dir.write("m.xml", "<audio_paramters><acodec lib=\"x\">");
    const auto empty_root = dir.write("e.xml", "<video_frame_rate/>");
    FormatCatalogue catalogue;
    EXPECT_FALSE(LoadAudioParameters(catalogue, wrong_root));
    EXPECT_FALSE(LoadAudioParameters(catalogue, malformed));
    EXPECT_FALSE(LoadAudioParameters(catalogue, dir.file("missing.xml")));
    EXPECT_FALSE(LoadVideoFormats(catalogue, malformed));
    EXPECT_FALSE(LoadVideoFrameRates(catalogue, wrong_root));
    // The right root with no children counts as success and adds nothing.
    EXPECT_TRUE(LoadVideoFrameRates(catalogue, empty_root));
    EXPECT_TRUE(catalogue.audio_codecs.empty());
    EXPECT_TRUE(catalogue.categories.empty());
}

// Elements n deep inside a table's root, each with an attribute holding a "/>" that does not end it.
std::string NestedTable(int n)
{
    // For n = 1 the text is <audio_paramters><acodec lib="a/>"></acodec></audio_paramters>. A
    // reader that took "/>" inside a quoted value as an element end would miscount the depth.
    std::string text = "<audio_paramters>";
    for (int i = 0; i < n; ++i)
        text += "<acodec lib=\"a/>\">";
    for (int i = 0; i < n; ++i)
        text += "</acodec>";
    return text + "</audio_paramters>";
}

TEST(CatalogueXml, FilesNestedTooDeepAreRefusedNotParsed)
{
    TempDir dir;
    FormatCatalogue catalogue;
    EXPECT_TRUE(LoadAudioParameters(catalogue, dir.write("fine.xml", NestedTable(200))));
    // All nested elements share the lib "a/>", so however deep the nesting, the map holds one
    // entry.
    EXPECT_EQ(catalogue.audio_codecs.count("a/>"), 1u);
    // Deep enough to exhaust the stack of a parser that recurses once per level.
    FormatCatalogue untouched;
    // 300000 levels is over the reader's depth limit. The file is refused before parsing, and the
    // fresh catalogue stays empty.
    EXPECT_FALSE(LoadAudioParameters(untouched, dir.write("deep.xml", NestedTable(300000))));
    EXPECT_TRUE(untouched.audio_codecs.empty());
    std::string name = "old";
    ConversionProfile profile;
    // The profile reader is bounded the same way. NotLoaded leaves the caller's name at "old".
    EXPECT_EQ(LoadUserProfile(name,
                              dir.write("deep_profile.xml",
                                        "<file_header>This is a user profile</file_header>"
                                        "<format_name>New</format_name><profile/>" +
                                            NestedTable(300000)),
                              profile),
              ProfileLoadStatus::NotLoaded);
    EXPECT_EQ(name, "old");
    // Line ends of any kind read as TinyXML's own loading reads them.
    EXPECT_TRUE(LoadAudioParameters(untouched,
                                    dir.write("crlf.xml",
                                              "<audio_paramters>\r\n<acodec lib=\"x\">\r"
                                              "<bit_rate><brate>1</brate></bit_rate></acodec>\r\n</audio_paramters>")));
    // The lone "\r" between the acodec start tag and bit_rate does not break the element, so the
    // value 1 is still read.
    EXPECT_EQ(untouched.audio_codecs.at("x").bit_rates, std::vector<int32_t>{1});
}

// Frame rates stay as text, so "original" is kept. The empty <frate></frate> is skipped.
TEST(CatalogueXml, VideoFrameRates)
{
    TempDir dir;
    const auto path = dir.write("v.xml", R"(<video_frame_rate><vcodec name="H.264" lib="libx264">
      <frame_rate><frate>original</frate><frate></frate><frate>29.97</frate></frame_rate></vcodec></video_frame_rate>)");
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadVideoFrameRates(catalogue, path));
    ASSERT_NE(catalogue.FindVideoCodecRates("libx264"), nullptr);
    EXPECT_EQ(catalogue.FindVideoCodecRates("libx264")->frame_rates, (std::vector<std::string>{"original", "29.97"}));
}

// Ids are given from 20000 in document order to categories and items alike, and a dropped
// duplicate still uses up its id. So Plain is 20000, the first Dup 20001, the dropped Dup 20002,
// After 20003, Iconic 20004 and X 20005.
TEST(CatalogueXml, FormatMenu)
{
    TempDir dir;
    const auto path = dir.write("f.xml", R"(<video_menu>
  <category name="Plain" description="d">
    <item name="Dup" format="avi"/>
    <item name="Dup" format="mp4"/>
    <item name="After" ico="own.png" description="two&#10;lines"/>
  </category>
  <category name="Iconic" ico="cat.png">
    <item name="X" vcodec="libx264" acodec="aac" aspect="16:9" pix_fmt="yuv420p">
      <vcodec><code>libx264</code><code/><code>mpeg4</code></vcodec>
      <video_bit_rate default="original" fix="true"><brate>original</brate><brate>800000</brate></video_bit_rate>
      <resolution fix="false" default="640x480"><res>640x480</res></resolution>
      <frame_rate><frate>25</frate></frame_rate>
      <audio_bit_rate default="abc"><brate>128000</brate></audio_bit_rate>
      <audio_sample_rate default="44100"/>
      <channel default=" 2"><ch>2</ch><ch>1</ch></channel>
    </item>
    <item name="Yes"><frame_rate fix="yes"/><resolution fix=""/></item>
  </category>
  <category name="Empty" ico=""/>
</video_menu>)");
    FormatCatalogue catalogue;
    ASSERT_TRUE(LoadVideoFormats(catalogue, path));
    ASSERT_EQ(catalogue.categories.size(), 3u);
    const auto& plain = catalogue.categories[0];
    EXPECT_EQ(plain.id, 20000);
    // A category without ico, or with ico="" as in the third category, gets "default.png"; an item
    // without ico takes its category's icon.
    EXPECT_EQ(plain.ico, "default.png");
    ASSERT_EQ(plain.items.size(), 2u);
    EXPECT_EQ(plain.items.at("Dup").format, "avi");  // the first of a name stays
    EXPECT_EQ(plain.items.at("Dup").id, 20001);
    EXPECT_EQ(plain.items.at("Dup").ico, "default.png");
    EXPECT_EQ(plain.items.at("After").id, 20003);  // the dropped duplicate used 20002
    EXPECT_EQ(plain.items.at("After").ico, "own.png");
    // The character reference &#10; in the attribute becomes a real newline.
    EXPECT_EQ(plain.items.at("After").description, "two\nlines");

    const auto& iconic = catalogue.categories[1];
    EXPECT_EQ(iconic.id, 20004);
    const FormatItem& x = iconic.items.at("X");
    EXPECT_EQ(x.id, 20005);
    // X has no ico of its own, so it takes its category's "cat.png".
    EXPECT_EQ(x.ico, "cat.png");
    EXPECT_EQ(x.aspect, "16:9");
    EXPECT_EQ(x.pix_fmt, "yuv420p");
    EXPECT_EQ(x.vcodec_codes, (std::vector<std::string>{"libx264", "mpeg4"}));
    EXPECT_EQ(x.fix_flags, static_cast<uint32_t>(kFixVideoBitRate));  // fix="false" leaves the resolution bit clear
    EXPECT_EQ(x.video_bit_rate_default, "original");
    EXPECT_EQ(x.video_bit_rates, (std::vector<std::string>{"original", "800000"}));
    EXPECT_EQ(x.resolution_default, "640x480");
    EXPECT_EQ(x.frame_rates, std::vector<std::string>{"25"});
    EXPECT_EQ(x.audio_bit_rate_default, 0);  // "abc" is no number
    EXPECT_EQ(x.audio_bit_rates, std::vector<int32_t>{128000});
    EXPECT_EQ(x.audio_sample_rate_default, 44100);
    // The default " 2" has a leading blank and is still read as 2.
    EXPECT_EQ(x.channel_default, 2);
    // Of the fix values used here, "true", "yes" and the empty string set a bit, while "false"
    // leaves it clear.
    EXPECT_EQ(iconic.items.at("Yes").fix_flags, static_cast<uint32_t>(kFixFrameRate | kFixResolution));

    EXPECT_EQ(catalogue.categories[2].ico, "default.png");
    EXPECT_TRUE(catalogue.categories[2].items.empty());
}

// Shared profile text: <asamplerate> has no text, there is no <vcodec> element, and the other
// fields are filled.
const char* kProfile = R"(<file_header>This is a user profile</file_header>
<format_name>MP4 H.264</format_name>
<profile><format>mp4</format><acodec>aac</acodec><vresolution>640x480</vresolution>
<abitrate>128000</abitrate><asamplerate></asamplerate><achannel>2</achannel><language_code>0x089</language_code></profile>)";

// Each case starts with the name "old". NotLoaded and BadFormat without a <format_name> leave the
// name alone. BadFormat with a <format_name> but no <profile> still takes the name, as the "New"
// case shows. An empty <format_name/> sets the name to "".
TEST(ProfileFiles, StatusesAndMessages)
{
    TempDir dir;
    struct Case {
        const char* content;  // nullptr: no file
        ProfileLoadStatus status;
        const char* message;
        const char* name_after;
    };
    const Case cases[] = {
        {nullptr, ProfileLoadStatus::NotLoaded, "", "old"},
        {"<file_header>This", ProfileLoadStatus::NotLoaded, "", "old"},
        {"<format_name>x</format_name>", ProfileLoadStatus::NotLoaded, "", "old"},
        {"<file_header>Something else</file_header><format_name>x</format_name><profile/>",
         ProfileLoadStatus::NotAProfile, "Can't not recognize this file.", "old"},
        {"<file_header>This is a user profile</file_header><profile/>", ProfileLoadStatus::BadFormat,
         "Error file format!", "old"},
        {"<file_header>This is a user profile</file_header><format_name>New</format_name>",
         ProfileLoadStatus::BadFormat, "Error file format!", "New"},
        {"<file_header>This is a user profile</file_header><format_name/><profile/>", ProfileLoadStatus::Loaded, "",
         ""},
        {kProfile, ProfileLoadStatus::Loaded, "", "MP4 H.264"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // n counts only the cases that write a file, so each gets its own name; the no-file case
        // points at "none", which is never written.
        const std::string path = c.content ? dir.write("p" + std::to_string(n++) + ".xml", c.content)
                                           : dir.file("none");
        std::string name = "old";
        ConversionProfile profile;
        const auto status = LoadUserProfile(name, path, profile);
        EXPECT_EQ(status, c.status) << path;
        EXPECT_STREQ(ProfileLoadMessage(status), c.message) << path;
        EXPECT_EQ(name, c.name_after) << path;
    }
}

TEST(ProfileFiles, AbsentAndEmptyElementsLeaveFields)
{
    TempDir dir;
    std::string name;
    ConversionProfile profile;
    profile.vcodec = "keep";
    profile.asamplerate = 48000;
    // Only elements with text overwrite fields, so the preset vcodec and asamplerate survive the
    // load.
    ASSERT_EQ(LoadUserProfile(name, dir.write("p.xml", kProfile), profile), ProfileLoadStatus::Loaded);
    EXPECT_EQ(profile.format, "mp4");
    EXPECT_EQ(profile.vcodec, "keep");  // no "vcodec" element
    EXPECT_EQ(profile.vresolution, "640x480");
    EXPECT_EQ(profile.abitrate, 128000);
    EXPECT_EQ(profile.asamplerate, 48000);  // element without text
    EXPECT_EQ(profile.achannel, 2);

    FormatCatalogue catalogue;
    // LoadCurrentFormat keeps the path, the format name and the loaded profile in the catalogue.
    EXPECT_EQ(LoadCurrentFormat(catalogue, dir.file("p.xml")), ProfileLoadStatus::Loaded);
    EXPECT_EQ(catalogue.profile_path, dir.file("p.xml"));
    EXPECT_EQ(catalogue.current_format_name, "MP4 H.264");
    EXPECT_EQ(catalogue.current_profile.acodec, "aac");
}

TEST(ProfileFiles, ReadingTellsWhichFieldsTheFileHolds)
{
    TempDir dir;
    UserProfileFile file;
    // Each field of UserProfileFile tells whether the file held a value for it; an absent element
    // and an empty one both read as false.
    ASSERT_EQ(ReadUserProfile(dir.write("p.xml", kProfile), file), ProfileLoadStatus::Loaded);
    EXPECT_EQ(file.name, "MP4 H.264");
    EXPECT_EQ(file.format, "mp4");
    EXPECT_FALSE(file.vcodec);
    EXPECT_EQ(file.vresolution, "640x480");
    EXPECT_FALSE(file.asamplerate);  // element without text
    EXPECT_EQ(file.achannel, 2);

    ConversionProfile profile;
    profile.vcodec = "keep";
    profile.asamplerate = 48000;
    // Applying copies only the fields the file held, so this gives the same result as
    // LoadUserProfile did above.
    ApplyUserProfile(file, profile);
    EXPECT_EQ(profile.format, "mp4");
    EXPECT_EQ(profile.vcodec, "keep");
    EXPECT_EQ(profile.asamplerate, 48000);
    EXPECT_EQ(profile.achannel, 2);
}

TEST(ProfileFiles, SaveLoadRoundTripAndBytes)
{
    TempDir dir;
    ConversionProfile out;
    out.format = "matroska";
    out.ext = "mkv";
    out.vcodec = "libx264";
    out.acodec = "aac";
    out.vresolution = "1280x720";
    out.vbitrate = "original";
    out.vframerate = "29.97";
    out.aspect = "16:9";
    out.pix_fmt = "yuv420p";
    out.aspect_num = 16;
    out.abitrate = 192000;
    out.asamplerate = 48000;
    out.achannel = 6;
    out.audio_tracks = {{1, "a"}};
    const std::string path = dir.file("saved.xml");
    // The name carries a non-ASCII letter and the three XML special characters, to check escaping
    // on save and unescaping on load.
    ASSERT_TRUE(SaveUserProfile(out, path, "Überformat <&>"));
    // The layout is fixed: header, name, then the profile's fields with four-space indents. ext,
    // aspect, pix_fmt, aspect_num and audio_tracks are not written, and the language_code line
    // carries the same text as in kProfile.
    EXPECT_EQ(ReadWholeFile(path),
              "<file_header>This is a user profile</file_header>\n"
              "<format_name>Überformat &lt;&amp;&gt;</format_name>\n"
              "<profile>\n"
              "    <format>matroska</format>\n"
              "    <vcodec>libx264</vcodec>\n"
              "    <acodec>aac</acodec>\n"
              "    <vresolution>1280x720</vresolution>\n"
              "    <vbitrate>original</vbitrate>\n"
              "    <vframerate>29.97</vframerate>\n"
              "    <abitrate>192000</abitrate>\n"
              "    <asamplerate>48000</asamplerate>\n"
              "    <achannel>6</achannel>\n"
              "    <language_code>0x089</language_code>\n"
              "</profile>\n");

    std::string name;
    ConversionProfile in;
    ASSERT_EQ(LoadUserProfile(name, path, in), ProfileLoadStatus::Loaded);
    EXPECT_EQ(name, "Überformat <&>");
    EXPECT_EQ(in.format, out.format);
    EXPECT_EQ(in.vcodec, out.vcodec);
    EXPECT_EQ(in.acodec, out.acodec);
    EXPECT_EQ(in.vresolution, out.vresolution);
    EXPECT_EQ(in.vbitrate, out.vbitrate);
    EXPECT_EQ(in.vframerate, out.vframerate);
    EXPECT_EQ(in.abitrate, out.abitrate);
    EXPECT_EQ(in.asamplerate, out.asamplerate);
    EXPECT_EQ(in.achannel, out.achannel);
    EXPECT_EQ(in.ext, "");  // not kept in profile files
    EXPECT_EQ(in.aspect, "");
    EXPECT_EQ(in.pix_fmt, "");
    EXPECT_EQ(in.aspect_num, 0);
    EXPECT_TRUE(in.audio_tracks.empty());
    // Nothing but the profile is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

TEST(ProfileFiles, AFileOverTheSizeLimitIsRefusedUnread)
{
    TempDir dir;
    // A complete profile padded with blanks to the limit, and one byte more.
    const std::string text = kProfile;
    // Both files hold a complete profile, so only their size decides whether they load.
    ASSERT_LT(text.size(), kMaxXmlFileBytes);
    const std::string at_limit = dir.write("at.xml", text + std::string(kMaxXmlFileBytes - text.size(), ' '));
    const std::string over_limit = dir.write("over.xml", text + std::string(kMaxXmlFileBytes - text.size() + 1, ' '));

    std::string name = "old";
    ConversionProfile profile;
    profile.vresolution = "320x240";
    // The file one byte over the limit is refused before reading: the name stays "old", the preset
    // vresolution stays, and acodec stays empty.
    EXPECT_EQ(LoadUserProfile(name, over_limit, profile), ProfileLoadStatus::NotLoaded);
    EXPECT_STREQ(ProfileLoadMessage(ProfileLoadStatus::NotLoaded), "");
    EXPECT_EQ(name, "old");
    EXPECT_EQ(profile.vresolution, "320x240");
    EXPECT_EQ(profile.acodec, "");

    // A file of exactly kMaxXmlFileBytes bytes is still accepted.
    EXPECT_EQ(LoadUserProfile(name, at_limit, profile), ProfileLoadStatus::Loaded);
    EXPECT_EQ(name, "MP4 H.264");
    EXPECT_EQ(profile.vresolution, "640x480");
}

TEST(ProfileFiles, FailedSaveKeepsTheOldFile)
{
    TempDir dir;
    const std::string path = dir.write("keep.xml", kProfile);
    ConversionProfile profile;
    // A save into a folder that does not exist fails.
    EXPECT_FALSE(SaveUserProfile(profile, dir.file("no/such/folder.xml"), "x"));
    // Neither beside it nor in place: a read-only folder and a read-only file.
    chmod(path.c_str(), 0400);
    chmod(dir.path().c_str(), 0500);
    // With the capabilities dropped, mode 0500 stops a temporary file next to the target and mode
    // 0400 stops rewriting in place, so both ways of saving fail.
    EXPECT_EQ(RunHeldToPermissions(dir.path(), [&] { return SaveUserProfile(profile, path, "x"); }), kCallFailed);
    // Write permission is restored before checking that the old content is intact and that no
    // leftover file was made.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(ReadWholeFile(path), kProfile);
    EXPECT_EQ(FileCount(dir.path()), 1);
}

TEST(ProfileFiles, WhatIsNoRegularFileIsNeitherReadNorWritten)
{
    // Opening a FIFO waits for the other end; a device or a folder must not become a file.
    TempDir dir;
    const std::string fifo = dir.file("pipe.xml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.xml"));
    std::filesystem::create_symlink("/dev/null", dir.file("null.xml"));
    ConversionProfile profile;
    // A new guard is made for each path and asked afterwards; it must report the FIFO unopened
    // after both the save and the load, whichever of the three paths was tried.
    for (const std::string& path : {fifo, dir.file("folder.xml"), dir.file("null.xml")}) {
        FifoGuard guard(fifo);
        EXPECT_FALSE(SaveUserProfile(profile, path, "x")) << path;
        std::string name;
        EXPECT_EQ(LoadUserProfile(name, path, profile), ProfileLoadStatus::NotLoaded) << path;
        EXPECT_FALSE(guard.opened()) << path;
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("folder.xml")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // The folder still holds exactly the FIFO, the folder and the link, so no save replaced any of
    // them or left a file behind.
    EXPECT_EQ(FileCount(dir.path()), 3);
}

TEST(ProfileFiles, SaveKeepsLinksAndModes)
{
    TempDir dir;
    std::filesystem::create_directory(dir.file("real"));
    const std::string target = dir.write("real/profile.xml", kProfile);
    chmod(target.c_str(), 0640);
    // A relative link, and a link to that link.
    std::filesystem::create_symlink("real/profile.xml", dir.file("link.xml"));
    // link2.xml is an absolute link to link.xml, which is itself a relative link, so saving must
    // follow a chain of two links.
    std::filesystem::create_symlink(dir.file("link.xml"), dir.file("link2.xml"));
    // A link to a profile not saved yet.
    std::filesystem::create_symlink("real/later.xml", dir.file("later.xml"));

    ConversionProfile profile;
    profile.vcodec = "libx264";
    for (const char* link : {"link.xml", "link2.xml"}) {
        SCOPED_TRACE(link);
        // The bit rate changes on each pass, so reading it back proves that this save reached the
        // real file.
        profile.abitrate += 1000;
        ASSERT_TRUE(SaveUserProfile(profile, dir.file(link), link));
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link)));
        EXPECT_EQ(std::filesystem::read_symlink(dir.file("link.xml")), "real/profile.xml");
        std::string name;
        ConversionProfile read;
        ASSERT_EQ(LoadUserProfile(name, target, read), ProfileLoadStatus::Loaded);
        // The name read back is the link's file name, because that is what was passed as the
        // format name.
        EXPECT_EQ(name, link);
        EXPECT_EQ(read.abitrate, profile.abitrate);
        struct stat st;
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        // The saved file keeps its earlier mode 0640 rather than taking a new file's default mode.
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    // The link points at a file that does not exist yet. Saving creates that file and leaves the
    // link as a link.
    ASSERT_TRUE(SaveUserProfile(profile, dir.file("later.xml"), "later"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file("later.xml")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("real/later.xml")));
    // Only profile.xml and later.xml remain in the folder.
    EXPECT_EQ(FileCount(dir.file("real")), 2);  // no temporary file left
}

TEST(ProfileFiles, ReadOnlyFolderWithAWritableFileIsWrittenInPlace)
{
    TempDir dir;
    const std::string path = dir.write("profile.xml", kProfile);
    chmod(path.c_str(), 0640);
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    chmod(dir.path().c_str(), 0500);
    ConversionProfile profile;
    profile.vcodec = "mpeg4";
    // The folder is read-only but the file is writable, so the save can succeed only by rewriting
    // the file in place.
    EXPECT_EQ(RunHeldToPermissions(dir.path(), [&] { return SaveUserProfile(profile, path, "In Place"); }),
              kCallSucceeded);
    chmod(dir.path().c_str(), 0700);
    std::string name;
    ConversionProfile read;
    ASSERT_EQ(LoadUserProfile(name, path, read), ProfileLoadStatus::Loaded);
    EXPECT_EQ(name, "In Place");
    EXPECT_EQ(read.vcodec, "mpeg4");
    struct stat after;
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    // The inode is unchanged, so the file was rewritten in place rather than replaced by a new
    // one.
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, rewritten
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(FileCount(dir.path()), 1);
    // A shorter content leaves no tail of the old one.
    profile.vcodec.clear();
    chmod(dir.path().c_str(), 0500);
    EXPECT_EQ(RunHeldToPermissions(dir.path(), [&] { return SaveUserProfile(profile, path, "x"); }), kCallSucceeded);
    chmod(dir.path().c_str(), 0700);
    TempDir other;
    ASSERT_TRUE(SaveUserProfile(profile, other.file("plain.xml"), "x"));
    EXPECT_EQ(ReadWholeFile(path), ReadWholeFile(other.file("plain.xml")));
}

TEST(NumberText, LeadingIntAndDecimals)
{
    // ParseLeadingInt skips leading blanks, takes one sign and the digits after it, and ignores
    // the rest.
    EXPECT_EQ(ParseLeadingInt("  42abc"), 42);
    EXPECT_EQ(ParseLeadingInt("-7"), -7);
    EXPECT_EQ(ParseLeadingInt("+3"), 3);
    EXPECT_EQ(ParseLeadingInt("abc"), std::nullopt);
    EXPECT_EQ(ParseLeadingInt(""), std::nullopt);
    EXPECT_EQ(ParseLeadingInt("-"), std::nullopt);
    // Out-of-range values are clamped to the 32-bit limits, not rejected.
    EXPECT_EQ(ParseLeadingInt("99999999999"), 2147483647);
    EXPECT_EQ(ParseLeadingInt("-99999999999"), -2147483647 - 1);
    EXPECT_EQ(ParseDecimal("29.97"), 29.97);
    // Only a dot is read as the decimal separator.
    EXPECT_EQ(ParseDecimal("29,97"), std::nullopt);
    EXPECT_EQ(FormatDecimal(0.5), "0.5");
    EXPECT_EQ(ParseInt64("12345678901"), 12345678901LL);
    // Unlike ParseLeadingInt, ParseInt64 rejects trailing text.
    EXPECT_EQ(ParseInt64("12x"), std::nullopt);
    // One sign at most.
    for (const char* text : {"+-12", "-+12", "--12", "++12", "+", "-"}) {
        EXPECT_EQ(ParseInt64(text), std::nullopt) << text;
        EXPECT_EQ(ParseDecimal(text), std::nullopt) << text;
    }
    EXPECT_EQ(ParseInt64("+12"), 12);
    EXPECT_EQ(ParseInt64("-12"), -12);
    EXPECT_EQ(ParseDecimal("+1.5"), 1.5);
    EXPECT_EQ(ParseDecimal("-1.5"), -1.5);
    // Infinities, NaN and overflow, such as 1e999, are refused; only finite values are returned.
    for (const char* text : {"inf", "-inf", "nan", "infinity", "1e999"})
        EXPECT_EQ(ParseDecimal(text), std::nullopt) << text;
}

}  // namespace
