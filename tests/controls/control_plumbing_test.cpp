/*
 * Checks the small pieces the controls share: control events sent or posted to a window, control
 * ids looked up within a dialog, failure reports caught by a recorder, and fonts and text sizes
 * taken from font descriptions. Each test works on widgets made in the test, and a ControlEventLog
 * stands in as an owner so that arrived events can be read back in order.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "controls/control_event.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "controls/skin_failure.h"
#include "tests/controls/control_event_log.h"
#include "tests/support/skin_failure_recorder.h"

namespace {

// Each control message gets its own event type counting up from QEvent::User, with WM_USER itself
// at QEvent::User.
TEST(ControlEvent, TypeFollowsTheMessageNumber)
{
    EXPECT_EQ(ControlEventType(WM_USER), QEvent::User);
    EXPECT_EQ(ControlEventType(WM_XMENU_SELECTITEM), QEvent::User + 2002);
    EXPECT_EQ(ControlEventType(WM_BITMAPSLIDER_CHANGED), QEvent::User + 9426);
    EXPECT_EQ(ControlEvent(WM_XSLIDER_POSCHANGED, 1, 2).type(), QEvent::User + 1005);
    // A plain QEvent of a user type is not a control event, so ControlMessage reads 0 from it
    // instead of a message number.
    QEvent other(QEvent::User);
    EXPECT_EQ(ControlMessage(&other), 0);
}

// Sent events reach the log at once and return log.answer. Posted ones wait in the queue until
// their delivery is asked for, so they come after the sent one in the log.
TEST(ControlEvent, PostedArrivesLaterSentAtOnce)
{
    ControlEventLog log;
    log.answer = 7;
    int item = 0;
    // The lparam carries a pointer as an integer, and it is checked further down to come back as
    // the same address.
    ASSERT_TRUE(PostControlEvent(&log, WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&item)));
    EXPECT_TRUE(log.entries.empty());

    EXPECT_EQ(SendControlEvent(&log, WM_DRAGSLIDER_ENDMOVED, 1061, -5), 7);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, WM_DRAGSLIDER_ENDMOVED);
    EXPECT_EQ(log.entries[0].wparam, 1061);
    EXPECT_EQ(log.entries[0].lparam, -5);

    // This delivers only the events queued for log, which is enough to flush the posted selection.
    QCoreApplication::sendPostedEvents(&log);
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[1].message, WM_XMENU_SELECTITEM);
    EXPECT_EQ(reinterpret_cast<int*>(log.entries[1].lparam), &item);

    // With no receiver, posting reports failure and sending answers 0.
    EXPECT_FALSE(PostControlEvent(nullptr, WM_XMENU_SELECTITEM, 0, 0));
    EXPECT_EQ(SendControlEvent(nullptr, WM_XMENU_SELECTITEM, 0, 0), 0);
}

// A widget without an id reads -1. The search goes below direct children, so the line edit on page
// is found. When two controls share 1110, the dialog's direct child wins over the nested one even
// though the nested one was made first.
TEST(ControlId, SetReadAndFind)
{
    QWidget dialog;
    auto* label = new QLabel(&dialog);
    auto* page = new QWidget(&dialog);
    auto* nested = new QLineEdit(page);
    auto* sameIdNested = new QLabel(page);
    auto* sameIdDirect = new QLabel(&dialog);
    SetControlId(label, 1102);
    SetControlId(nested, 1030);
    SetControlId(sameIdNested, 1110);
    SetControlId(sameIdDirect, 1110);

    EXPECT_EQ(ControlId(label), 1102);
    EXPECT_EQ(ControlId(page), -1);
    EXPECT_EQ(ControlId(nullptr), -1);
    EXPECT_EQ(FindControlById(&dialog, 1102), label);
    EXPECT_EQ(FindControlById(&dialog, 1030), nested);
    EXPECT_EQ(FindControlById(&dialog, 1110), sameIdDirect);  // the dialog's own control first
    EXPECT_EQ(FindControlById(&dialog, 4242), nullptr);
    EXPECT_EQ(FindControlById(nullptr, 1102), nullptr);
}

// EnableDlgItem returns true only when the control was disabled before the call. The first disable
// returns false, the repeat returns true, and enabling again also returns true. An unknown id
// returns false.
TEST(ControlId, EnableDlgItemReportsTheFormerState)
{
    QWidget dialog;
    auto* label = new QLabel(&dialog);
    SetControlId(label, 1102);
    EXPECT_FALSE(EnableDlgItem(&dialog, 1102, false));
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(EnableDlgItem(&dialog, 1102, false));
    EXPECT_TRUE(EnableDlgItem(&dialog, 1102, true));
    EXPECT_TRUE(label->isEnabled());
    EXPECT_FALSE(EnableDlgItem(&dialog, 9999, true));
}

// Recorders nest. While the inner one lives it takes the report, and the outer one never sees it.
// Once the inner one is gone, reports reach the outer one again.
TEST(SkinFailure, RecorderReplacesTheMessageBoxForItsLifetime)
{
    EXPECT_STREQ(SkinFailureText(SkinFailure::LoadResources),
                 "Fail to load necessary resources,Application will be exit.");
    EXPECT_STREQ(SkinFailureText(SkinFailure::InitControls), "Fail at InitControls!");
    {
        SkinFailureRecorder outer;
        {
            SkinFailureRecorder inner;
            ReportSkinFailure(SkinFailure::InitControls);
            EXPECT_EQ(inner.failures, std::vector<SkinFailure>{SkinFailure::InitControls});
        }
        ReportSkinFailure(SkinFailure::LoadResources);
        EXPECT_EQ(outer.failures, std::vector<SkinFailure>{SkinFailure::LoadResources});
    }
}

TEST(GuiFont, LogFontsMapToInstalledFamilies)
{
    // A negative height is the glyph size in pixels, so -11 gives pixelSize 11. Weight 400 maps to
    // Normal and 700 to Bold, and the fifth field sets underline.
    const QFont name = FontFromLogFont({"Tahoma", -11, 400, false, false, false});
    EXPECT_EQ(name.pixelSize(), 11);
    EXPECT_EQ(name.weight(), QFont::Normal);
    const QFont title = FontFromLogFont({"System", 13, 700, false, true, false});
    EXPECT_EQ(title.weight(), QFont::Bold);
    EXPECT_TRUE(title.underline());
    EXPECT_GT(title.pixelSize(), 0);
    // A positive height of 13 counts the whole cell, so the glyph pixel size comes out smaller
    // than 13.
    EXPECT_LT(title.pixelSize(), 13);  // a cell height holds the leading too
    // A face that is not installed still measures text (fontconfig substitutes one).
    EXPECT_GT(QFontMetrics(FontFromLogFont({"Arial", -13, 700})).horizontalAdvance("Load File: "), 0);
    EXPECT_EQ(DefaultGuiFont().pixelSize(), 11);
}

// GetWindowTextExtent measures with the widget's own font: the default font and the 22-pixel font
// give different widths for the same text. An empty text measures 0 wide. A string passed as the
// second argument is measured instead of the widget's text, and a null widget gives 0 x 0.
TEST(GuiFont, TextExtentUsesTheWidgetsOwnFont)
{
    QLabel empty;
    EXPECT_EQ(GetWindowTextExtent(&empty).width(), 0);

    QLabel small(QStringLiteral("Generated size:"));
    small.setFont(DefaultGuiFont());
    QLabel large(QStringLiteral("Generated size:"));
    QFont bigFont = DefaultGuiFont();
    bigFont.setPixelSize(22);
    large.setFont(bigFont);
    const QSize smallSize = GetWindowTextExtent(&small);
    EXPECT_GT(smallSize.width(), 0);
    EXPECT_GT(GetWindowTextExtent(&large).width(), smallSize.width());
    EXPECT_EQ(smallSize.width(), QFontMetrics(DefaultGuiFont()).horizontalAdvance("Generated size:"));

    const QString other = QStringLiteral("Time elapsed:");
    EXPECT_EQ(GetWindowTextExtent(&small, &other).width(), QFontMetrics(DefaultGuiFont()).horizontalAdvance(other));
    EXPECT_EQ(GetWindowTextExtent(nullptr), QSize(0, 0));
}

}  // namespace
