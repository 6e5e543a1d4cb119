// The media libraries opened when first needed: a library or function that is missing gives a clean
// failure and one report naming it; a present one hands out its functions.

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/avutil.h>
}

#include <string>
#include <vector>

#include "engine/media_library.h"

namespace {

// Collects every message sent to the media library reporter; each case clears it first, so the
// report count starts at zero.
std::vector<std::string> g_reports;

void RecordReport(const std::string& message)
{
    g_reports.push_back(message);
}

class MediaLibraryTest : public ::testing::Test {
protected:
    // Installs RecordReport for the test's lifetime and keeps the reporter set before, so the
    // destructor can put it back.
    MediaLibraryTest() { previous_ = SetMediaLibraryReporter(&RecordReport); }
    ~MediaLibraryTest() override
    {
        SetMediaLibraryReporter(previous_);
        // Also cleared here so reports from this test do not carry into later tests that share the
        // global.
        g_reports.clear();
    }

private:
    MediaLibraryReporter previous_ = nullptr;
};

// Function-pointer table filled by the resolver lambda; absent is asked for only when a case wants
// a missing function.
struct VersionApi {
    const char* (*version)() = nullptr;
    unsigned (*absent)() = nullptr;
};

TEST_F(MediaLibraryTest, OpensWhatIsThereAndReportsWhatIsMissingOnce)
{
    struct Case {
        const char* soname;
        bool askAbsentFunction;
        bool usable;
        const char* reported;  // a part of the one report; null: no report
    };
    // The real avutil library must open with no report; the same library asked for a missing
    // function must fail with one report naming it; a missing library must fail with one report
    // naming its soname.
    const Case cases[] = {
        {QVC_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), false, true, nullptr},
        {QVC_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR), true, false, "lacks the function qvc_absent_function"},
        {"libqvc-absent.so.0", false, false, "libqvc-absent.so.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.soname + std::string(c.askAbsentFunction ? " with an absent function" : ""));
        g_reports.clear();
        const VersionApi* api = OpenMediaLibrary<VersionApi>(c.soname, [&](auto& lib, auto& f) {
            lib.Resolve("av_version_info", f.version);
            if (c.askAbsentFunction)
                lib.Resolve("qvc_absent_function", f.absent);
        });
        EXPECT_EQ(api != nullptr, c.usable);
        if (api) {
            ASSERT_NE(api->version, nullptr);
            EXPECT_NE(std::string(api->version()), "");
        }
        if (c.reported) {
            ASSERT_EQ(g_reports.size(), 1u);
            EXPECT_NE(g_reports[0].find(c.reported), std::string::npos) << g_reports[0];
        } else {
            EXPECT_TRUE(g_reports.empty());
        }
        // Each returned table is deleted here; for failed cases api is null, which delete accepts.
        delete api;
    }
}

}  // namespace
