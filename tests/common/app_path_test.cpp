/*
 * Table tests for duration text, path splitting, the application folder and its override, and
 * deleting files by extension. Each row's input is streamed into the failure message so that a
 * failing row can be told apart.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "common/app_path.h"
#include "common/duration_text.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FormatDuration, Table)
{
    // Milliseconds are cut to whole seconds (999 gives 00:00:00) and hours are not capped at two
    // digits. INT64_MAX ms is 9223372036854775 s, which is 2562047788015 hours with 775 s over, or
    // 12 min 55 s.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"},
        {999, "00:00:00"},
        {59999, "00:00:59"},
        {(3600 + 2 * 60 + 3) * 1000LL, "01:02:03"},
        {10 * 3600 * 1000LL, "10:00:00"},
        {100 * 3600 * 1000LL, "100:00:00"},
        {-5000, "00:00:00"},  // before the start: no time, not fields of signed remainders
        {INT64_MIN, "00:00:00"},
        {INT64_MAX, "2562047788015:12:55"},
    };
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(FormatDuration(ms), text) << ms;
}

TEST(PathSplit, Table)
{
    struct Case {
        const char* path;
        bool ok;
        const char *dir, *name, *title;
    };
    const Case cases[] = {
        {"/v/clip.part1.avi", true, "/v", "clip.part1.avi", "clip.part1"},
        {"/v/clip", true, "/v", "clip", "clip"},
        {"/x.avi", true, "", "x.avi", "x"},
        {"/v/", true, "/v", "", ""},
        {"/v/.hidden", true, "/v", ".hidden", ""},
        {"clip.avi", false, "", "", ""},
        {"C:\\v\\clip.avi", false, "", "", ""},  // a backslash is no separator here
    };
    for (const auto& c : cases) {
        // The outputs start as "keep" so that a failed split can be shown to leave them untouched.
        std::string dir = "keep", name = "keep", title = "keep";
        EXPECT_EQ(GetFileDir(c.path, dir), c.ok) << c.path;
        EXPECT_EQ(GetFileName(c.path, name), c.ok) << c.path;
        EXPECT_EQ(GetFileTitle(c.path, title), c.ok) << c.path;
        EXPECT_EQ(dir, c.ok ? c.dir : "keep") << c.path;
        EXPECT_EQ(name, c.ok ? c.name : "keep") << c.path;
        EXPECT_EQ(title, c.ok ? c.title : "keep") << c.path;
    }
}

TEST(AppPath, RealFolderAndOverride)
{
    std::string folder, with_sep;
    // With the override cleared, the folder is the running executable's own folder, as found
    // through /proc/self/exe.
    SetAppPathOverride("");
    ASSERT_TRUE(GetAppPath(folder));
    ASSERT_TRUE(GetAppPathWithSeparator(with_sep));
    EXPECT_EQ(with_sep, folder + "/");
    EXPECT_EQ(folder, std::filesystem::canonical("/proc/self/exe").parent_path().string());

    // A trailing separator on the override is dropped by GetAppPath and appears once in
    // GetAppPathWithSeparator.
    SetAppPathOverride("/opt/app/conv/");
    ASSERT_TRUE(GetAppPath(folder));
    ASSERT_TRUE(GetAppPathWithSeparator(with_sep));
    EXPECT_EQ(folder, "/opt/app/conv");
    EXPECT_EQ(with_sep, "/opt/app/conv/");
    SetAppPathOverride("");
}

TEST(DeleteFilesByExtension, MatchesEndingWithoutCaseAndKeepsOthers)
{
    TempDir dir;
    for (const char* name : {"a.tas", "B.TAS", "c.Tas", "d.tasx", "e.ast", "tas"})
        dir.write(name, "x");
    // A folder with the extension in its name must survive, as must d.tasx (a longer ending) and
    // the bare name tas, which lacks the dot.
    std::filesystem::create_directory(dir.file("sub.tas"));  // folders are not files
    DeleteFilesByExtension(".tas", dir.path());
    for (const char* gone : {"a.tas", "B.TAS", "c.Tas"})
        EXPECT_FALSE(std::filesystem::exists(dir.file(gone))) << gone;
    for (const char* kept : {"d.tasx", "e.ast", "tas", "sub.tas"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(kept))) << kept;
    DeleteFilesByExtension(".tas", dir.file("missing"));  // no folder: nothing happens
}

}  // namespace
