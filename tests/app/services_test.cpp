// The desktop services windows ask through: the folder chooser's result and the message boxes'
// caption.

#include <gtest/gtest.h>

#include <cstdlib>

#include "folder_dialog.h"
#include "message_box.h"
#include "qt_printers.h"
#include "temp_dir.h"
#include "ui_recorders.h"

namespace {

// For each dialog answer, the test checks the returned flag, the folder written back and the one
// request made.
TEST(BrowseForFolder, ChosenFolderEndsInExactlyOneSeparatorCancelLeavesTheOutputAlone)
{
    struct Case {
        QString answer;
        bool chosen;
        std::string folder;
    };
    // Trailing separators collapse to one, the root stays "/", and a null QString stands for
    // Cancel, which returns false.
    const Case cases[] = {
        {QStringLiteral("/home/user/Videos"), true, "/home/user/Videos/"},
        {QStringLiteral("/home/user/Videos/"), true, "/home/user/Videos/"},
        {QStringLiteral("/home/user/Videos//"), true, "/home/user/Videos/"},
        {QStringLiteral("/"), true, "/"},
        {QString(), false, "untouched"},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case, so requests holds only this case's call.
        FolderDialogRecorder dialog;
        dialog.answers.push_back(c.answer);
        // The sentinel shows whether a cancelled browse wrote anything.
        std::string folder = "untouched";
        EXPECT_EQ(BrowseForFolder(nullptr, folder, QStringLiteral("Select Output Directory"),
                                  QStringLiteral("/start/")),
                  c.chosen)
            << c.answer.toStdString();
        EXPECT_EQ(folder, c.folder);
        ASSERT_EQ(dialog.requests.size(), 1u);
        EXPECT_EQ(dialog.requests[0].title, QStringLiteral("Select Output Directory"));
        EXPECT_EQ(dialog.requests[0].start, QStringLiteral("/start/"));
    }
}

TEST(MessageBox, CaptionIsTheApplicationNameUnlessGivenAndTheAnswerComesBack)
{
    MessageBoxRecorder boxes;
    // Answers are handed out in call order: the first box gets Yes, the second No.
    boxes.answers = {MessageAnswer::Yes, MessageAnswer::No};
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("first?"), MessageIcon::Question, MessageButtons::YesNo),
              MessageAnswer::Yes);
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("second?"), MessageIcon::Question, MessageButtons::YesNo,
                             QStringLiteral("Quorvan Video Converter Standard")),
              MessageAnswer::No);
    ASSERT_EQ(boxes.requests.size(), 2u);
    // With no caption passed, the application name is used.
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("QuorvanVideoConverter"));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Quorvan Video Converter Standard"));
    EXPECT_EQ(boxes.requests[0].buttons, MessageButtons::YesNo);
}

}  // namespace

namespace {

TEST(HelpFile, TheBuildShipsTheCompiledGuideBesideTheProgram)
{
    // The build is expected to set this variable to the program's folder; without it, the test
    // stops here.
    const char* programDir = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(programDir, nullptr);
    const std::string bytes =
        ReadWholeFile(std::string(programDir) + "/Quorvan Video Converter Standard Help.chm");
    ASSERT_GE(bytes.size(), 4u);
    // Only the first four bytes are checked, which needs at least four bytes in the file.
    EXPECT_EQ(bytes.substr(0, 4), "ITSF");  // a compiled help file's signature
}

}  // namespace
