// mpv refuses to start under a comma-decimal LC_NUMERIC, which QApplication takes from the
// environment; the mains put it back to "C".

#include <gtest/gtest.h>

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "playback/numeric_locale.h"
#include "tests/engine/comma_locale.h"
#include "tests/playback/playback_fixture.h"

namespace {

using PanelPlayerLocale = PlaybackTest;

TEST_F(PanelPlayerLocale, OpensOnceTheNumericLocaleIsC)
{
    const std::string clip = Clip("clip.mkv", kPictureAndTone);
    CommaDecimalLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made";

    // A fresh graph makes its player under the comma locale: refused, cleanly.
    PlaybackGraph refused;
    EXPECT_EQ(refused.OpenFile(clip), E_FAIL);
    EXPECT_EQ(refused.state(), PlaybackState::Closed);

    UseCNumericLocale();
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");  // the rest of the user's locale stays
    // The same graph makes its player now.
    ASSERT_EQ(refused.OpenFile(clip), S_OK);
    int64_t duration = 0;
    ASSERT_EQ(refused.GetDuration(&duration), S_OK);
    EXPECT_NEAR(duration / 1e7, 3.0, 0.05);
}

// Run only by the test below, in a child program whose environment asks for a comma-decimal
// locale: the main has made the QApplication (which took that locale) and then applied the fix.
TEST(NumericLocaleChild, DISABLED_AGraphOpensUnderTheEnvironmentsLocale)
{
    EXPECT_STRNE(std::setlocale(LC_CTYPE, nullptr), "C");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    PlaybackGraph graph;
    EXPECT_EQ(graph.OpenFile(std::getenv("QVC_LOCALE_CLIP")), S_OK);
}

TEST(NumericLocale, TheTestMainFixesTheLocaleQApplicationTakesFromTheEnvironment)
{
    TempDir dir;
    const std::string clip = MakeMediaFixture(dir, "clip.mkv", kPictureAndTone);
    ASSERT_FALSE(clip.empty());
    CommaDecimalLocale comma;  // also points LOCPATH at the locale it made
    if (!comma.active())
        GTEST_SKIP() << "no comma-decimal locale could be made";
    std::setlocale(LC_ALL, "C");

    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = "QVC_LOCALE_CLIP='" + clip + "' LC_ALL=de_DE.UTF-8 '" + self +
                                "' --gtest_also_run_disabled_tests"
                                " --gtest_filter=NumericLocaleChild.* >/dev/null 2>&1";
    EXPECT_TRUE(RunCommand(command));
}

}  // namespace
