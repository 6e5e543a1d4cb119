// The main window's format choice and output folder: a picked format changes the selected rows
// only, every output path is made again in row order after each change (also when the folder
// dialog is cancelled), and Open hands the folder to the shell.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/item_columns.h"
#include "app/item_texts.h"
#include "controls/alpha_button.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "tests/app/item_list_fixture.h"
#include "tests/app/qt_printers.h"
#include "tests/support/shell_open_recorder.h"

namespace {

using FormatOutputTest = ItemListFixture;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

TEST_F(FormatOutputTest, PickedFormatChangesTheSelectedRowsAndRetargetsAllInRowOrder)
{
    for (const std::string& clip : {videoClip, videoClip, toneClip})
        AddByDialog(clip);
    ASSERT_EQ(list->GetItemCount(), 3);
    FormatCatalogue& catalogue = window->catalogue();
    const FormatItem& before = catalogue.FindCurrentFormat();
    const std::string oldExt = before.ext;
    const FormatItem& avi = catalogue.FindFormatItemByName("AVI");
    ASSERT_NE(avi.id, 0);
    ASSERT_NE(avi.ext, oldExt);
    const ConversionProfile savedProfile = catalogue.current_profile;

    // Rows 1 and 2 change; row 0 keeps its format, and row 1 now owns "video.avi" as the first
    // of that name in row order.
    SelectRows(*list, {1, 2});
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&avi));
    QCoreApplication::processEvents();

    EXPECT_EQ(ColumnTexts(*list, kItemOutputFormatColumn), (QStringList{Q(before.name), Q(avi.name), Q(avi.name)}));
    EXPECT_EQ(ColumnTexts(*list, kItemOutputFileColumn),
              (QStringList{Q(Output("video." + oldExt)), Q(Output("video.avi")), Q(Output("tone.avi"))}));
    EXPECT_EQ(RowTask(*list, 1)->GetProfile().vcodec, avi.vcodec);
    EXPECT_EQ(RowTask(*list, 1)->GetProfile().ext, "avi");
    EXPECT_EQ(RowTask(*list, 0)->GetProfile().ext, oldExt);
    // The size column follows the new profiles.
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(list->GetItemText(row, kItemSizeColumn),
                  Q(ItemEstimatedSizeText(RowTask(*list, row)->EstimateOutputSize())));

    auto* formatButton = Control<CFormatButton>(IDC_SELECT_FORMAT);
    EXPECT_EQ(formatButton->caption(), Q(avi.name));
    EXPECT_EQ(formatButton->text(), Q(avi.name));
    EXPECT_EQ(catalogue.current_format_name, avi.name);
    // A picked format leaves the profile saved at exit alone.
    EXPECT_EQ(catalogue.current_profile.vcodec, savedProfile.vcodec);
    EXPECT_EQ(catalogue.current_profile.format, savedProfile.format);

    // Both video rows on AVI: numbered in row order.
    SelectRows(*list, {0});
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&avi));
    QCoreApplication::processEvents();
    EXPECT_EQ(ColumnTexts(*list, kItemOutputFileColumn),
              (QStringList{Q(Output("video.avi")), Q(Output("video(1).avi")), Q(Output("tone.avi"))}));

    // New items get the picked format.
    AddByDialog(toneClip);
    EXPECT_EQ(list->GetItemText(3, kItemOutputFormatColumn), Q(avi.name));
    EXPECT_EQ(list->GetItemText(3, kItemOutputFileColumn), Q(Output("tone(1).avi")));
}

TEST_F(FormatOutputTest, FormatWithNothingSelectedStillRetargetsEveryRow)
{
    AddByDialog(videoClip);
    const std::string first = list->GetItemText(0, kItemOutputFileColumn).toStdString();
    const std::string format = list->GetItemText(0, kItemOutputFormatColumn).toStdString();
    const std::string ext = CurrentExt();
    // A conversion has written the output meanwhile.
    Touch(first);
    const FormatItem& mkv = window->catalogue().FindFormatItemByName("MKV H.264");
    ASSERT_NE(mkv.id, 0);
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(&mkv));
    // A null item changes nothing.
    PostControlEvent(window.get(), WM_XMENU_SELECTITEM, 0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->GetItemText(0, kItemOutputFormatColumn).toStdString(), format);
    EXPECT_EQ(list->GetItemText(0, kItemOutputFileColumn), Q(Output("video(1)." + ext)));
    EXPECT_EQ(window->catalogue().current_format_name, mkv.name);
}

TEST_F(FormatOutputTest, FormatCommandById)
{
    AddByDialog(toneClip);
    SelectRows(*list, {0});
    const FormatItem& avi = window->catalogue().FindFormatItemByName("AVI");
    window->catalogue().current_profile.abitrate = 1;
    window->catalogue().current_profile.vbitrate = "1";
    window->OnCommand(avi.id);
    EXPECT_EQ(list->GetItemText(0, kItemOutputFormatColumn), Q(avi.name));
    EXPECT_EQ(list->GetItemText(0, kItemOutputFileColumn), Q(Output("tone.avi")));
    // By id the saved profile is reset to the format's defaults as well.
    ConversionProfile defaults;
    window->catalogue().ApplyFormatDefaults(avi.name, defaults);
    EXPECT_EQ(window->catalogue().current_profile.abitrate, defaults.abitrate);
    EXPECT_EQ(window->catalogue().current_profile.vbitrate, defaults.vbitrate);
    EXPECT_NE(defaults.abitrate, 1);
    // An id without a format changes nothing.
    window->OnCommand(ID_FORMAT_LAST);
    EXPECT_EQ(window->catalogue().current_format_name, avi.name);
}

TEST_F(FormatOutputTest, OutputFolderDialogAndOpen)
{
    FolderDialogRecorder folders;
    ShellOpenRecorder shell;
    for (const std::string& clip : {videoClip, toneClip})
        AddByDialog(clip);
    const std::string ext = CurrentExt();
    const std::string start = window->outputFolder();

    TempDir chosen;
    folders.answers.push_back(Q(chosen.path()));
    Control<CAlphaButton>(IDC_BROWSE)->click();
    ASSERT_EQ(folders.requests.size(), 1u);
    EXPECT_EQ(folders.requests[0].title, QStringLiteral("Select Output Directory"));
    EXPECT_EQ(folders.requests[0].start, Q(start));
    EXPECT_EQ(window->outputFolder(), chosen.path() + "/");
    EXPECT_EQ(Control<QLineEdit>(IDC_OUTPUT_FOLDER)->text(), Q(chosen.path() + "/"));
    EXPECT_EQ(ColumnTexts(*list, kItemOutputFileColumn),
              (QStringList{Q(chosen.file("video." + ext)), Q(chosen.file("tone." + ext))}));

    // Cancelled: the folder stays, but the paths are made again (the first is taken meanwhile).
    Touch(chosen.file("video." + ext));
    Control<CAlphaButton>(IDC_BROWSE)->click();
    EXPECT_EQ(window->outputFolder(), chosen.path() + "/");
    EXPECT_EQ(ColumnTexts(*list, kItemOutputFileColumn),
              (QStringList{Q(chosen.file("video(1)." + ext)), Q(chosen.file("tone." + ext))}));

    Control<CAlphaButton>(IDC_OPEN)->click();
    ASSERT_EQ(shell.targets.size(), 1u);
    EXPECT_EQ(shell.targets[0], Q(chosen.path() + "/"));
}

TEST_F(FormatOutputTest, TheOutputFieldShowsTheFolderAndTakesNoTypedOne)
{
    // The folder comes from the folder dialog only: a folder typed or pasted into the field would be
    // shown but not used, so the field takes none.
    const std::string start = window->outputFolder();
    auto* field = Control<QLineEdit>(IDC_OUTPUT_FOLDER);
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isEnabled());
    TempDir typed;
    field->setFocus();
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keyClicks(field, Q(typed.path() + "/"));
    QTest::keyClick(field, Qt::Key_Return);
    QApplication::clipboard()->setText(Q(typed.path() + "/"));
    QTest::keySequence(field, QKeySequence::SelectAll);
    QTest::keySequence(field, QKeySequence::Paste);
    field->clearFocus();
    EXPECT_EQ(field->text(), Q(start));
    EXPECT_EQ(window->outputFolder(), start);

    AddByDialog(videoClip);
    ASSERT_EQ(list->GetItemCount(), 1);
    const std::filesystem::path output = ColumnTexts(*list, kItemOutputFileColumn).at(0).toStdString();
    EXPECT_EQ(output.parent_path().string() + "/", start);

    // What it shows can still be selected and copied.
    QTest::keySequence(field, QKeySequence::SelectAll);
    EXPECT_EQ(field->selectedText(), Q(start));
}

}  // namespace
