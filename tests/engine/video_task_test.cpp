/*
 * Checks the task layer through CGeneralTask and the free helpers. This covers the factory by
 * kind, the state texts, the GUID format, and the output file naming. Naming involves folders,
 * numbering against a taken list and the disk, and cutting long titles to the name limit. It also
 * covers the size estimate, applying a format, resolving "original" against the source, and
 * binding edit settings. The tests that name files point the app path at a temporary folder and
 * set it back afterwards.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "common/app_path.h"
#include "engine/dvd_task.h"
#include "engine/general_task.h"
#include "engine/task_factory.h"
#include "engine/task_files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(VideoTask, CreateByKind)
{
    // Only the two known kinds build a task; 2 and -1 both give null.
    EXPECT_NE(dynamic_cast<CGeneralTask*>(CreateVideoTask(kMediaFileTask).get()), nullptr);
    EXPECT_NE(dynamic_cast<CDvdTask*>(CreateVideoTask(kDvdFolderTask).get()), nullptr);
    EXPECT_EQ(CreateVideoTask(2), nullptr);
    EXPECT_EQ(CreateVideoTask(-1), nullptr);
}

TEST(VideoTask, StateTexts)
{
    // TaskStateText must return these spellings exactly, indexed by state 0 to 5; any other state
    // gives an empty text.
    const char* texts[] = {"Waitting", "Running", "Paused", "Stoped", "Finished", "Error!"};
    for (int32_t state = 0; state < 6; ++state)
        EXPECT_STREQ(TaskStateText(state), texts[state]);
    EXPECT_STREQ(TaskStateText(6), "");
    EXPECT_STREQ(TaskStateText(-1), "");
}

// "{XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}": upper-case hex digits, version 4, variant 8 to B.
bool IsGuidText(const std::string& text)
{
    // 38 characters. Each '.' must be an upper-case hex digit and the 'Y' one of 8, 9, A or B;
    // every other character must match literally.
    const std::string form = "{........-....-4...-Y...-............}";
    if (text.size() != form.size())
        return false;
    for (size_t i = 0; i < form.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        const bool ok = form[i] == '.'   ? hex
                        : form[i] == 'Y' ? std::string("89AB").find(c) != std::string::npos
                                         : c == form[i];
        if (!ok)
            return false;
    }
    return true;
}

TEST(VideoTask, GuidText)
{
    const std::string a = NewGuidText(), b = NewGuidText();
    EXPECT_TRUE(IsGuidText(a)) << a;
    EXPECT_NE(a, b);
    // The first is rejected by its length, since its groups are 12, 4, 4, 4 and 12 characters
    // long. The second is rejected by its lower-case digits.
    EXPECT_FALSE(IsGuidText("{0123456789AB-CDEF-4000-8000-000000000000}"));
    EXPECT_FALSE(IsGuidText("{01234567-89ab-4def-8000-000000000000}"));
}

class OutputPathTest : public ::testing::Test {
protected:
    // The source holds no media, which is enough because naming only uses its path. The destructor
    // sets the app path back to empty.
    OutputPathTest()
    {
        SetAppPathOverride(program.path());
        task.Init(source.write("clip.avi", "not media"), nullptr);
        task.SetFormat("MP4", "mp4", "mp4", "mpeg4", "aac");
    }
    ~OutputPathTest() override { SetAppPathOverride(""); }

    std::string PathFor(const std::string& folder, const std::vector<std::string>& names = {})
    {
        task.MakeOutputFilePath(folder, names);
        return task.GetOutputPath();
    }

    TempDir program, source, out;
    CGeneralTask task;
};

TEST_F(OutputPathTest, NamedAfterTheSourceInTheFolder)
{
    // The folder is accepted with or without a trailing slash.
    EXPECT_EQ(PathFor(out.path() + "/"), out.file("clip.mp4"));
    EXPECT_EQ(PathFor(out.path()), out.file("clip.mp4"));
    // An empty folder: beside the source, without a uniqueness test.
    source.write("clip.avi.mp4", "exists");
    // Without a folder the name is the whole source name plus the format's extension, and an
    // existing file of that name is not numbered around.
    EXPECT_EQ(PathFor(""), source.file("clip.avi.mp4"));
}

TEST_F(OutputPathTest, NumberedUntilFree)
{
    const std::string first = out.file("clip.mp4");
    // Names in the list count as taken even though nothing exists on disk. Numbering runs (1), (2)
    // and so on, up to the first free one.
    EXPECT_EQ(PathFor(out.path(), {first}), out.file("clip(1).mp4"));
    EXPECT_EQ(PathFor(out.path(), {first, out.file("clip(1).mp4")}), out.file("clip(2).mp4"));
    // Letter case counts in the list.
    EXPECT_EQ(PathFor(out.path(), {out.file("Clip.mp4")}), first);
    // Existing entries count whatever they are: readable or not, a dangling link, a folder.
    out.write("clip.mp4", "x");
    // The file is made unreadable; together with the dangling link and the folder, it takes
    // clip.mp4, (1) and (2) on disk.
    chmod(first.c_str(), 0);
    std::filesystem::create_symlink(out.file("nowhere"), out.file("clip(1).mp4"));
    std::filesystem::create_directory(out.file("clip(2).mp4"));
    EXPECT_EQ(PathFor(out.path()), out.file("clip(3).mp4"));
    // Taken names from the list and from the disk combine, so (3) being listed gives (4).
    EXPECT_EQ(PathFor(out.path(), {out.file("clip(3).mp4")}), out.file("clip(4).mp4"));
}

TEST_F(OutputPathTest, ExtensionFromTheFormat)
{
    // "matroska" gives .mkv, but "Matroska" is used as it stands, so that mapping is
    // case-sensitive.
    task.GetProfile().ext = "matroska";
    EXPECT_EQ(PathFor(out.path()), out.file("clip.mkv"));
    task.GetProfile().ext = "Matroska";
    EXPECT_EQ(PathFor(out.path()), out.file("clip.Matroska"));
}

TEST_F(OutputPathTest, FolderThatDoesNotExistGivesTheFirstName)
{
    // A missing folder is neither created nor an error: the first name is returned inside it.
    EXPECT_EQ(PathFor(out.file("missing/deeper")), out.file("missing/deeper/clip.mp4"));
}

TEST_F(OutputPathTest, TitleNearTheNameLimitIsCutToFitItsNumberAndExtension)
{
    auto repeat = [](const std::string& piece, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::string title;
        // Worked case: 250 't' plus ".mp4" is 254 bytes and fits in 255. Plus "(1).mp4" it would
        // be 257, so 248 bytes are kept. With three-byte characters, 249 bytes cut to 248 would
        // split one, so 246 remain (82 characters). With 'a' followed by four-byte characters, 1 +
        // 4 * 61 = 245.
        size_t kept;  // bytes of the title left beside "(1).mp4" (7 bytes): whole characters only
    };
    const Case cases[] = {
        {"250 ASCII bytes", std::string(250, 't'), 248},
        {"two-byte characters", repeat("\xC3\xA9", 125), 248},
        {"three-byte characters", repeat("\xE2\x82\xAC", 83), 246},
        {"four-byte characters after one ASCII", "a" + repeat("\xF0\x9F\x98\x80", 62), 245},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir sources, folder;
        CGeneralTask long_task;
        long_task.Init(sources.write(c.title + ".avi", "not media"), nullptr);
        long_task.SetFormat("MP4", "mp4", "mp4", "mpeg4", "aac");
        long_task.MakeOutputFilePath(folder.path(), {});
        const std::string first = long_task.GetOutputPath();
        EXPECT_EQ(first, folder.file(c.title + ".mp4"));  // fits as it is
        // Creating the first name on disk forces the next call to number.
        ASSERT_TRUE(std::ofstream(first).good());

        long_task.MakeOutputFilePath(folder.path(), {});
        const std::string numbered = long_task.GetOutputPath();
        EXPECT_EQ(numbered, folder.file(c.title.substr(0, c.kept) + "(1).mp4"));
        // The conversion can create it.
        const int fd = open(numbered.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        if (fd >= 0)
            close(fd);

        // A longer number takes more of the title, still within the limit.
        std::vector<std::string> taken;
        // With (1) to (9) taken, the next is (10). Its 8-byte suffix costs the title one more
        // byte, or a whole character when a byte cut would split one.
        for (int n = 1; n <= 9; ++n)
            taken.push_back(folder.file(c.title.substr(0, c.kept) + "(" + std::to_string(n) + ").mp4"));
        long_task.MakeOutputFilePath(folder.path(), taken);
        const std::string tenth = long_task.GetOutputPath();
        const std::string name = tenth.substr(folder.path().size() + 1);
        EXPECT_LE(name.size(), 255u);
        EXPECT_EQ(name.substr(name.size() - 8), "(10).mp4");
        // rfind at position 0 returning 0 means what remains is a prefix of the title.
        EXPECT_EQ(c.title.rfind(name.substr(0, name.size() - 8), 0), 0u) << name;
        EXPECT_TRUE(std::ofstream(tenth).good());

        // Beside the source, without an output folder.
        long_task.MakeOutputFilePath("", {});
        const std::string beside = long_task.GetOutputPath();
        EXPECT_LE(beside.size() - sources.path().size() - 1, 255u);
        EXPECT_TRUE(std::ofstream(beside).good());
    }
}

TEST(EstimateSize, Table)
{
    struct Case {
        const char* vcodec;
        const char* vbitrate;
        const char* acodec;
        int32_t abitrate;
        int64_t span_ms;
        double megabytes;
    };
    // Rates are in bits per second over whole seconds, giving decimal megabytes. For 60500 ms, 60
    // s * 1128000 / 8 = 8460000 bytes = 8.46. Without an audio codec the audio rate is ignored
    // (7.5). For "800k", 800 * 10 / 8 = 1000 bytes. A -1 audio rate reads as 4294967295.
    const Case cases[] = {
        {"mpeg4", "1000000", "mp3", 128000, 60500, 8.46},  // whole seconds only
        {"", "1000000", "mp3", 128000, 60000, 0.96},       // audio only
        {"mpeg4", "1000000", "", 128000, 60000, 7.5},
        {"mpeg4", "original", "", 0, 60000, 0},  // a text without leading digits counts 0
        {"mpeg4", "800k", "", 0, 10000, 0.001},  // leading digits only
        {"mpeg4", "1000000", "mp3", 128000, 999, 0},
        {"mpeg4", "1000000", "mp3", 128000, -5000, 0},  // a backwards span gives nothing, not a negative size
        {"mpeg4", "1000000", "mp3", -1, 8000, 1.0 + 4294967295.0 * 8 / 8000000.0},  // the audio rate is unsigned
    };
    for (const auto& c : cases) {
        ConversionProfile p;
        p.vcodec = c.vcodec;
        p.vbitrate = c.vbitrate;
        p.acodec = c.acodec;
        p.abitrate = c.abitrate;
        EXPECT_NEAR(EstimateSize(p, c.span_ms), c.megabytes, 1e-9) << c.vbitrate << " " << c.span_ms;
    }
}

TEST(VideoTask, EstimateUsesTheTrimElseTheDuration)
{
    TempDir program;
    SetAppPathOverride(program.path());
    CGeneralTask task;
    task.Init(program.write("a.avi", ""), nullptr);
    task.GetProfile().vcodec = "mpeg4";
    task.GetProfile().vbitrate = "8000000";
    // Trim 10000 to 30000 ms is 20 s; 20 * 8000000 / 8 = 20000000 bytes, which is 20. No audio
    // codec is set, so only video counts.
    EXPECT_EQ(task.EstimateOutputSize(), 0);  // no trim, no duration
    task.GetEditSettings()->trim_start = 10000;
    task.GetEditSettings()->trim_end = 30000;
    EXPECT_DOUBLE_EQ(task.EstimateOutputSize(), 20);
    SetAppPathOverride("");
}

TEST(VideoTask, FormatAndOriginalSettings)
{
    CGeneralTask task;
    auto& source = task.GetSourceProfile();
    source.vresolution = "720x576";
    source.vbitrate = "5000000";
    source.vframerate = "25.000";
    auto& out = task.GetProfile();
    out.vresolution = "original";
    out.vbitrate = "Original";
    out.vframerate = "original";
    out.pix_fmt = "yuv420p";
    // Only lower-case "original" is replaced by the source's value; "Original" stays as written.
    task.ResolveOriginalSettings();
    EXPECT_EQ(out.vresolution, "720x576");
    EXPECT_EQ(out.vbitrate, "Original");
    EXPECT_EQ(out.vframerate, "25.000");

    // SetFormat sets the container, extension and both codecs but leaves pix_fmt.
    // GetOutputSettings is the same profile object, not a copy.
    task.SetFormat("AVI - MPEG4", "avi", "avi", "mpeg4", "libmp3lame");
    EXPECT_EQ(task.GetFormatName(), "AVI - MPEG4");
    EXPECT_EQ(out.format, "avi");
    EXPECT_EQ(out.ext, "avi");
    EXPECT_EQ(out.vcodec, "mpeg4");
    EXPECT_EQ(out.acodec, "libmp3lame");
    EXPECT_EQ(out.pix_fmt, "yuv420p");
    EXPECT_EQ(&task.GetOutputSettings(), &task.GetProfile());
}

TEST(VideoTask, OriginalFrameSizeIsMadeEven)
{
    struct Case {
        const char* source;
        const char* output;  // the profile's size before resolving
        const char* resolved;
    };
    // Odd sides round down to even, and 1 rounds up to 2 so that no side becomes 0. An empty,
    // unparseable or negative size stays as given, and so does a size that is not "original".
    const Case cases[] = {
        {"321x241", "original", "320x240"},
        {"1080x1920", "original", "1080x1920"},
        {"3841x2161", "original", "3840x2160"},
        {"1x1", "original", "2x2"},
        {"321x241", "321x241", "321x241"},  // a size the user gave stays as given
        {"", "original", ""},
        {"junk", "original", "junk"},
        {"-3x5", "original", "-3x5"},
    };
    for (const Case& c : cases) {
        CGeneralTask task;
        task.GetSourceProfile().vresolution = c.source;
        task.GetProfile().vresolution = c.output;
        task.ResolveOriginalSettings();
        EXPECT_EQ(task.GetProfile().vresolution, c.resolved) << c.source << " " << c.output;
    }
}

TEST(VideoTask, EditSettingsBinding)
{
    struct Case {
        const char* vcodec;
        const char* size;
        int32_t width, height;
    };
    const Case cases[] = {
        {"h264", "1920x1080", 1920, 1080},
        {"h264", "3840x2160", 3840, 2160},  // a large source keeps its real frame
        {"h264", "junk", 0, 0},
        {"", "640x480", 0, 0},
    };
    // InitEditSettings sets the owner and takes the frame size from the source only when the
    // source has a video codec and a size that parses. It resets the trim to span 0 to the
    // duration, dropping the earlier trim_start of 5.
    for (const auto& c : cases) {
        CGeneralTask task;
        task.GetSourceProfile().vcodec = c.vcodec;
        task.GetSourceProfile().vresolution = c.size;
        EditSettings& s = *task.GetEditSettings();
        s.trim_start = 5;
        InitEditSettings(task, s);
        EXPECT_EQ(s.owner, &task);
        EXPECT_EQ(s.source_width, c.width) << c.size;
        EXPECT_EQ(s.source_height, c.height) << c.size;
        EXPECT_EQ(s.trim_start, 0);
        EXPECT_EQ(s.trim_end, task.GetDuration());
    }
}

}  // namespace
