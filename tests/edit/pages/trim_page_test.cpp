// The trim page over a task of 90.5 s.

#include "edit/pages/trim_page.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <memory>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "tests/edit/pages/page_fixture.h"

namespace {

// Fixture over EditPageTest, whose settings, host, boxes and task members are used below; every
// trim value is in milliseconds and appears in the boxes as an h:m:s text with no zero padding.
class TrimPageTest : public EditPageTest {
protected:
    // Builds a fresh page over the fixture's settings and host and runs InitDialog, which fills
    // the three texts from the committed trim, so tests set the trim before calling it.
    CTrimPropertyPage& Open()
    {
        page = std::make_unique<CTrimPropertyPage>(&settings, &host);
        page->InitDialog();
        return *page;
    }

    QLineEdit* Edit(int id) const { return static_cast<QLineEdit*>(FindControlById(page.get(), id)); }
    // Start, End and Length return the current text of each box, so expectations compare exact
    // strings.
    QString Start() const { return Edit(CTrimPropertyPage::IDC_START)->text(); }
    QString End() const { return Edit(CTrimPropertyPage::IDC_END)->text(); }
    QString Length() const { return Edit(CTrimPropertyPage::IDC_LENGTH)->text(); }

    std::unique_ptr<CTrimPropertyPage> page;
};

TEST_F(TrimPageTest, OpensWithTheCommittedTrimAsTimeTexts)
{
    settings.trim_start = 1000;
    settings.trim_end = 61000;

    Open();

    // 1000 ms reads "0:0:1" and 61000 ms reads "0:1:1"; their difference, 60000 ms, reads "0:1:0".
    EXPECT_EQ(Start(), QStringLiteral("0:0:1"));
    EXPECT_EQ(End(), QStringLiteral("0:1:1"));
    EXPECT_EQ(Length(), QStringLiteral("0:1:0"));
    // Opening only shows the committed trim: nothing counts as typed or modified, and the host
    // gets no change message.
    EXPECT_FALSE(page->typed());
    EXPECT_FALSE(page->IsModified());
    EXPECT_EQ(host.modifiedMessages, 0);
    EXPECT_EQ(page->GetEditView(), PreviewView::None);
    EXPECT_TRUE(page->GetObjectRect().isEmpty());
}

struct SaveCase {
    const char* name;
    // Lets gtest print a failing case by its name instead of its raw bytes.
    friend void PrintTo(const SaveCase& c, std::ostream* out) { *out << c.name; }
    const char* start;
    const char* end;
    // The message box texts one save is expected to show, in order; an empty list means the save
    // passes.
    QStringList messages;
};

class TrimSaveTest : public TrimPageTest, public ::testing::WithParamInterface<SaveCase> {};

const QString kStartFormat = QStringLiteral("Invalid input format at Start time, time format should like:hh:mm:ss.");
const QString kStartPast = QStringLiteral("The Start time is greater then the source video duration, reset it again. ");
const QString kEndFormat = QStringLiteral("Invalid input format at End time, time format should like:hh:mm:ss.");
const QString kEndNotAfter = QStringLiteral("The End time should greater then the Start time ");
const QString kEndPast = QStringLiteral("The End time is greater then the source video duration, reset it again. ");

TEST_P(TrimSaveTest, ChecksInOrderAndKeepsTheTrimUnlessAllPass)
{
    const SaveCase& c = GetParam();
    settings.trim_start = 2000;
    settings.trim_end = 8000;
    Open();
    TypeText(Edit(CTrimPropertyPage::IDC_START), QString::fromUtf8(c.start));
    TypeText(Edit(CTrimPropertyPage::IDC_END), QString::fromUtf8(c.end));

    // Start is checked first, then End; the order check runs only when Start read and lay within
    // the source, while End's own format and duration checks still run after a bad Start.
    const bool result = page->SaveToSettings();

    EXPECT_EQ(boxes.texts(), c.messages);
    for (const MessageBoxRequest& box : boxes.requests) {
        EXPECT_EQ(box.caption, QStringLiteral("Quorvan Video Converter Standard"));
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }
    // Save returns true exactly when no box was shown, and either way the page is left unmodified.
    EXPECT_EQ(result, c.messages.isEmpty());
    EXPECT_FALSE(page->IsModified());
    // Only failures go on to the check that the committed 2000..8000 ms trim is untouched; stored
    // values after a pass are checked in the valid-save test.
    if (c.messages.isEmpty())
        return;
    EXPECT_EQ(settings.trim_start, 2000);
    EXPECT_EQ(settings.trim_end, 8000);
}

// Traced against the 90500 ms source: "0:1:30" is 90000 ms and fits, "0:1:32" is 92000 ms and does
// not; "0:60:60" reads as 3660 s, so 60 is accepted in the minute and second fields, while
// "0:61:0" is a format error; equal times fail because End must be strictly later.
INSTANTIATE_TEST_SUITE_P(
    Checks, TrimSaveTest,
    ::testing::Values(SaveCase{"WholeSourceIsValid", "0:0:0", "0:1:30", {}},
                      SaveCase{"LeadingZerosAreDigits", "00:00:05", "00:01:30", {}},
                      // The failed start counts as 0 and the order check is skipped.
                      SaveCase{"BadStartOnly", "abc", "0:0:0", {kStartFormat}},
                      SaveCase{"TwoFieldsAreNotATime", "1:30", "0:1:0", {kStartFormat}},
                      SaveCase{"BadStartAndEndPastTheSource", "abc", "0:1:32", {kStartFormat, kEndPast}},
                      SaveCase{"BothBad", "x", "", {kStartFormat, kEndFormat}},
                      SaveCase{"StartPastTheSourceSkipsTheOrderCheck", "0:2:0", "0:0:5", {kStartPast}},
                      SaveCase{"StartPastTheSourceAndBadEnd", "0:2:0", "abc", {kStartPast, kEndFormat}},
                      SaveCase{"BothPastTheSource", "0:2:0", "0:3:0", {kStartPast, kEndPast}},
                      SaveCase{"EqualTimes", "0:0:10", "0:0:10", {kEndNotAfter}},
                      SaveCase{"EndBeforeStart", "0:0:20", "0:0:10", {kEndNotAfter}},
                      SaveCase{"EndBeforeStartAndPastTheSource", "0:2:0", "0:1:50", {kStartPast, kEndPast}},
                      SaveCase{"SixtyMinutesAndSeconds", "0:0:0", "0:60:60", {kEndPast}},
                      SaveCase{"SixtyOneMinutes", "0:61:0", "0:1:0", {kStartFormat}}),
    CaseName<SaveCase>);

TEST_F(TrimPageTest, ValidSaveStoresTheTimesAndWritesTheLengthAsTyping)
{
    Open();
    TypeText(Edit(CTrimPropertyPage::IDC_START), QStringLiteral("0:0:5"));
    TypeText(Edit(CTrimPropertyPage::IDC_END), QStringLiteral("0:1:2"));
    page->SetTrimEndFromSlider(62000);  // the texts now came from a marker
    ASSERT_FALSE(page->typed());
    const int messagesBefore = host.modifiedMessages;

    EXPECT_TRUE(page->SaveToSettings());

    EXPECT_EQ(settings.trim_start, 5000);
    EXPECT_EQ(settings.trim_end, 62000);
    // The save rewrites the length from the two times, 62000 − 5000 = 57000 ms as "0:0:57", and
    // that write counts as typing: typed turns true and one more change message reaches the host.
    EXPECT_EQ(Length(), QStringLiteral("0:0:57"));
    EXPECT_TRUE(page->typed());
    EXPECT_EQ(host.modifiedMessages, messagesBefore + 1);
    EXPECT_FALSE(page->IsModified());
}

TEST_F(TrimPageTest, UnmodifiedPageSavesNothingAndAsksNothing)
{
    settings.trim_start = 2000;
    settings.trim_end = 500000;  // past the source, but the user changed nothing
    Open();

    // With nothing changed, the save shows no box and returns true, leaving even an out-of-range
    // trim as it was.
    EXPECT_TRUE(page->SaveToSettings());

    EXPECT_TRUE(boxes.requests.empty());
    EXPECT_EQ(settings.trim_end, 500000);
}

TEST_F(TrimPageTest, ResetWritesTheWholeSourceAtOnce)
{
    settings.trim_start = 2000;
    settings.trim_end = 8000;
    Open();

    // Reset commits the whole source to the settings at once rather than waiting for a save; 90500
    // ms shows as "0:1:30" because the texts drop the half second.
    static_cast<CAlphaButton*>(FindControlById(page.get(), CTrimPropertyPage::IDC_RESET))->click();

    EXPECT_EQ(settings.trim_start, 0);
    EXPECT_EQ(settings.trim_end, 90500);
    EXPECT_EQ(Start(), QStringLiteral("0:0:0"));
    EXPECT_EQ(End(), QStringLiteral("0:1:30"));
    EXPECT_EQ(Length(), QStringLiteral("0:1:30"));
    EXPECT_TRUE(page->typed());
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(host.modifiedMessages, 1);
}

TEST_F(TrimPageTest, TypingMarksTheTimesTypedAndMarkersClearIt)
{
    Open();

    // Any edit, even in Length and with a text that is no time, sets typed, marks the page
    // modified and sends one change message.
    TypeText(Edit(CTrimPropertyPage::IDC_LENGTH), QStringLiteral("9"));
    EXPECT_TRUE(page->typed());
    EXPECT_TRUE(page->IsModified());
    EXPECT_EQ(host.modifiedMessages, 1);

    // A marker move clears typed yet still sends a change message.
    page->SetTrimStartFromSlider(3000);
    EXPECT_FALSE(page->typed());
    EXPECT_EQ(host.modifiedMessages, 2);

    TypeText(Edit(CTrimPropertyPage::IDC_END), QStringLiteral("0:0:50"));
    EXPECT_TRUE(page->typed());
    page->SetTrimEndFromSlider(40000);
    EXPECT_FALSE(page->typed());
    // The markers change the texts only; the trim waits for the save.
    EXPECT_EQ(settings.trim_start, 0);
    EXPECT_EQ(settings.trim_end, 90500);
}

struct MarkerCase {
    const char* name;
    friend void PrintTo(const MarkerCase& c, std::ostream* out) { *out << c.name; }
    bool startMarker;
    const char* otherText;  // the End text for the start marker, the Start text for the end marker
    // The marker's position in milliseconds before the page clamps it.
    int64_t dragged;
    const char* start;
    const char* end;
    const char* length;
};

class TrimMarkerTest : public TrimPageTest, public ::testing::WithParamInterface<MarkerCase> {};

// Each marker is kept at least 1000 ms from the other time: a start of 80000 ms against an End of
// 60000 ms drops to 59000 ("0:0:59"), and an end of 2000 ms after a 10 s Start rises to 11000
// ("0:0:11").
TEST_P(TrimMarkerTest, MarkersStayASecondApart)
{
    const MarkerCase& c = GetParam();
    settings.trim_start = 4000;
    settings.trim_end = 70000;
    Open();
    QLineEdit* other = Edit(c.startMarker ? CTrimPropertyPage::IDC_END : CTrimPropertyPage::IDC_START);
    TypeText(other, QString::fromUtf8(c.otherText));

    if (c.startMarker)
        page->SetTrimStartFromSlider(c.dragged);
    else
        page->SetTrimEndFromSlider(c.dragged);

    EXPECT_EQ(Start(), QString::fromUtf8(c.start));
    EXPECT_EQ(End(), QString::fromUtf8(c.end));
    EXPECT_EQ(Length(), QString::fromUtf8(c.length));
}

// Texts truncate to whole seconds, so 58999 ms shows "0:0:58" while its length, 60000 − 58999 =
// 1001 ms, shows "0:0:1"; an unreadable other text stands for the committed time, so End "x" means
// 70000 ms and 69500 is pulled back to 69000, "0:1:9"; the start never goes below 0, so an End of
// 0 leaves a zero length.
INSTANTIATE_TEST_SUITE_P(
    Setters, TrimMarkerTest,
    ::testing::Values(MarkerCase{"StartWellBeforeTheEnd", true, "0:1:0", 58999, "0:0:58", "0:1:0", "0:0:1"},
                      MarkerCase{"StartInTheEndsLastTwoSeconds", true, "0:1:0", 59000, "0:0:59", "0:1:0", "0:0:1"},
                      MarkerCase{"StartPastTheEnd", true, "0:1:0", 80000, "0:0:59", "0:1:0", "0:0:1"},
                      MarkerCase{"StartWithAnUnreadableEndUsesTheTrimEnd", true, "x", 69500, "0:1:9", "x", "0:0:1"},
                      MarkerCase{"StartNeverBelowZero", true, "0:0:0", 0, "0:0:0", "0:0:0", "0:0:0"},
                      MarkerCase{"EndWellAfterTheStart", false, "0:0:10", 12000, "0:0:10", "0:0:12", "0:0:2"},
                      MarkerCase{"EndWithinASecondOfTheStart", false, "0:0:10", 11999, "0:0:10", "0:0:11", "0:0:1"},
                      MarkerCase{"EndBeforeTheStart", false, "0:0:10", 2000, "0:0:10", "0:0:11", "0:0:1"},
                      MarkerCase{"EndWithAnUnreadableStartUsesTheTrimStart", false, "?", 4500, "?", "0:0:5", "0:0:1"}),
    CaseName<MarkerCase>);

TEST_F(TrimPageTest, PercentagesFollowTheTextsInWholeSeconds)
{
    settings.trim_start = 9000;
    settings.trim_end = 81000;
    Open();
    EXPECT_EQ(page->TrimStartPercent(), 10);  // 9 s of 90 s
    EXPECT_EQ(page->TrimEndPercent(), 90);

    TypeText(Edit(CTrimPropertyPage::IDC_START), QStringLiteral("0:0:45"));
    TypeText(Edit(CTrimPropertyPage::IDC_END), QStringLiteral("0:1:30"));
    // 45 of 90 s gives 50 and 90 of 90 gives 100; the 90500 ms source counts as 90 whole seconds
    // here.
    EXPECT_EQ(page->TrimStartPercent(), 50);
    EXPECT_EQ(page->TrimEndPercent(), 100);

    // A text that does not read stands for the committed time.
    TypeText(Edit(CTrimPropertyPage::IDC_START), QStringLiteral("soon"));
    // "soon" falls back to the committed 9000 ms, giving 10 again.
    EXPECT_EQ(page->TrimStartPercent(), 10);
}

TEST_F(TrimPageTest, PercentagesOfASourceUnderASecondStayOnTheScale)
{
    // A 600 ms source holds no whole second; the test expects both percentages to stay within
    // 0..100, with the start at 0 and the end at 100.
    task.duration = 600;
    settings.trim_end = 600;
    Open();
    // The texts show whole seconds only; an unreadable End stands for the trim's 600 ms.
    TypeText(Edit(CTrimPropertyPage::IDC_END), QStringLiteral("?"));

    EXPECT_EQ(page->TrimStartPercent(), 0);
    EXPECT_EQ(page->TrimEndPercent(), 100);
}

}  // namespace
