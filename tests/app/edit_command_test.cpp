// The Edit command: the edit dialog for the only selected row whose edits are bound to its task,
// with the task's edits, source and script; OK refreshes the row, Cancel leaves it.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>

#include "app/item_columns.h"
#include "edit/edit_dialog.h"
#include "tests/app/item_list_fixture.h"
#include "tests/app/qt_printers.h"
#include "tests/edit/fake_preview_player.h"

namespace {

// Rows 0 and 1 come from the same video clip and row 2 from a tone clip, which is the source
// without video.
class EditCommandTest : public ItemListFixture {
protected:
    void SetUp() override
    {
        ItemListFixture::SetUp();
        // The fake player must be installed before any dialog opens, so that the preview's calls
        // are recorded in player.
        window->SetPreviewPlayerFactory(FakePlayerFactory(player));
        AddByDialog(videoClip);
        AddByDialog(videoClip);
        AddByDialog(toneClip);
        ASSERT_EQ(list->GetItemCount(), 3);
    }

    // A row text the refresh puts back.
    void Stale(int row) { list->SetItemText(row, kItemDurationColumn, QStringLiteral("stale")); }
    QString Duration(int row) const { return list->GetItemText(row, kItemDurationColumn); }

    ScriptedModalHost host;
    FakePlayerRecord player;
};

TEST_F(EditCommandTest, OpensOnlyForOneRowWithBoundEdits)
{
    struct Case {
        const char* name;
        QList<int> rows;
    };
    const Case cases[] = {
        {"two rows", {0, 1}},
        {"no row", {}},
        {"a source without video", {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRows(*list, c.rows);
        // In every case the Edit button is disabled. The menu commands and a click still arrive,
        // and the test checks that no dialog is run; click() on a disabled Qt button does nothing.
        EXPECT_FALSE(Enabled(IDC_EDIT));
        // The command arrives all the same (menu entries, a stale button): nothing happens.
        for (int command : {ID_TOOLS_CUSTOMIZE, ID_LIST_CUSTOMIZE})
            window->OnCommand(command);
        Control<QAbstractButton>(IDC_EDIT)->click();
        EXPECT_TRUE(host.runs.empty());
    }
}

TEST_F(EditCommandTest, OkRefreshesTheRowAndCancelLeavesIt)
{
    struct Case {
        const char* name;
        int command;
        int button;
        bool refreshed;
    };
    const Case cases[] = {
        {"OK from the Edit button", 0, CEditDlg::IDC_OK, true},
        {"Cancel from the Tools menu", ID_TOOLS_CUSTOMIZE, CEditDlg::IDC_CANCEL, false},
        {"OK from the list's menu", ID_LIST_CUSTOMIZE, CEditDlg::IDC_OK, true},
        {"close box", 0, CEditDlg::IDC_X, false},
    };
    // The true duration is read before any staling, so that a refresh can be checked against it.
    const QString duration = Duration(1);
    ASSERT_NE(duration, QStringLiteral("stale"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectRows(*list, {1});
        IVideoTask* task = RowTask(*list, 1);
        Stale(1);
        // Row 0 is staled too, so the test shows that only the edited row is refreshed.
        Stale(0);
        // The player record and the host's runs are reset, so each case sees only its own calls.
        player = FakePlayerRecord();
        host.runs.clear();
        host.drivers.push_back([&](QDialog& shown) {
            auto& dialog = static_cast<CEditDlg&>(shown);
            EXPECT_TRUE(dialog.isVisible());
            // The preview plays the task's script, and that script names the task's source.
            EXPECT_EQ(player.CallsOf("PT_Play"), std::vector<std::string>{"PT_Play(" + task->GetScriptPath() + ")"});
            EXPECT_NE(player.script.find(task->GetSourcePath()), std::string::npos);
            qobject_cast<QAbstractButton*>(FindControlById(&dialog, c.button))->click();
        });
        // A command of 0 means the case goes through the Edit button instead of a menu command.
        if (c.command)
            window->OnCommand(c.command);
        else
            Control<QAbstractButton>(IDC_EDIT)->click();
        EXPECT_EQ(host.runs, std::vector<std::string>{"CEditDlg"});
        EXPECT_EQ(Duration(1), c.refreshed ? duration : QStringLiteral("stale"));
        EXPECT_EQ(Duration(0), QStringLiteral("stale"));
        // The preview was stopped before the dialog ended.
        ASSERT_FALSE(player.calls.empty());
        // The last player call is PT_Stop, whichever button closed the dialog.
        EXPECT_EQ(player.calls.back(), "PT_Stop");
    }
}

}  // namespace
