// The desktop services windows ask through: the folder chooser's result and the message boxes'
// caption.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <cstdlib>

#include "services/folder_dialog.h"
#include "services/message_box.h"
#include "tests/app/qt_printers.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_recorders.h"

namespace {

TEST(BrowseForFolder, ChosenFolderEndsInExactlyOneSeparatorCancelLeavesTheOutputAlone)
{
    struct Case {
        QString answer;
        bool chosen;
        std::string folder;
    };
    // Trailing separators collapse to one, and one is added when missing. The root stays "/". An
    // empty answer means the dialog was cancelled, so the call returns false and the output keeps
    // its value.
    const Case cases[] = {
        {QStringLiteral("/home/user/Videos"), true, "/home/user/Videos/"},
        {QStringLiteral("/home/user/Videos/"), true, "/home/user/Videos/"},
        {QStringLiteral("/home/user/Videos//"), true, "/home/user/Videos/"},
        {QStringLiteral("/"), true, "/"},
        {QString(), false, "untouched"},
    };
    for (const Case& c : cases) {
        // The recorder answers each dialog from its queue and keeps every request, so the title
        // and the starting folder can be checked.
        FolderDialogRecorder dialog;
        dialog.answers.push_back(c.answer);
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
    // Answers are handed out in order: Yes to the first box and No to the second. Without a
    // caption argument the request carries the application name; with one it carries the given
    // text.
    MessageBoxRecorder boxes;
    boxes.answers = {MessageAnswer::Yes, MessageAnswer::No};
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("first?"), MessageIcon::Question, MessageButtons::YesNo),
              MessageAnswer::Yes);
    EXPECT_EQ(ShowMessageBox(nullptr, QStringLiteral("second?"), MessageIcon::Question, MessageButtons::YesNo,
                             QStringLiteral("Quorvan Video Converter Standard")),
              MessageAnswer::No);
    ASSERT_EQ(boxes.requests.size(), 2u);
    EXPECT_EQ(boxes.requests[0].caption, QStringLiteral("QuorvanVideoConverter"));
    EXPECT_EQ(boxes.requests[1].caption, QStringLiteral("Quorvan Video Converter Standard"));
    EXPECT_EQ(boxes.requests[0].buttons, MessageButtons::YesNo);
}

TEST(MessageBox, CentredBoxPositionStaysOnTheScreen)
{
    // The box is centred on the owner's area using integer halving, then kept on the screen. For
    // the first case: 300 + (537 - 301) / 2 = 418 and 200 + (414 - 101) / 2 = 356. Near the bottom
    // right it is pulled back to 1920 - 300 = 1620 and 1080 - 100 = 980. With no owner the screen
    // is the area, giving 810, 490. A box larger than the screen sits at the top left.
    const QRect screen(0, 0, 1920, 1080);
    const struct {
        QRect area;
        QSize box;
        QPoint expected;
    } cases[] = {
        {QRect(300, 200, 537, 414), QSize(301, 101), QPoint(418, 356)},
        {QRect(1700, 900, 537, 414), QSize(300, 100), QPoint(1620, 980)},  // past the bottom right
        {QRect(-400, -300, 537, 414), QSize(300, 100), QPoint(0, 0)},      // past the top left
        {screen, QSize(300, 100), QPoint(810, 490)},                       // no owner
        {QRect(100, 100, 200, 100), QSize(2500, 1200), QPoint(0, 0)},      // larger than the screen
    };
    for (const auto& c : cases)
        EXPECT_EQ(CentredBoxPosition(c.area, c.box, screen), c.expected) << c.area.x() << "," << c.area.y();
}

TEST(MessageBox, ARealBoxOpensCentredOnItsOwnersWindow)
{
    QWidget owner(nullptr, Qt::Window | Qt::FramelessWindowHint);
    auto* child = new QPushButton(QStringLiteral("Go"), &owner);
    child->setGeometry(10, 10, 60, 20);
    const QRect screen = owner.screen()->availableGeometry();
    const QSize size(537, 414);
    const QPoint middle = screen.center() - QPoint(size.width() / 2, size.height() / 2);
    const QPoint bottomRight(screen.right() - 100, screen.bottom() - 60);

    // Answers the box the Qt service shows, after noting where it opened.
    QRect opened;
    // The timer fires every 5 ms inside the modal loop that Show runs. It acts only once a visible
    // message box is the active modal widget, records where that box opened, and closes it with
    // OK.
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        opened = box->frameGeometry();
        box->button(QMessageBox::Ok)->click();
    });
    answer.start();

    const struct {
        const char* what;
        QPoint ownerAt;
        bool ownerShown;
        bool fromChild;
    } cases[] = {
        {"owner in the middle", middle, true, false},
        {"asked by a control of the owner", middle + QPoint(-150, 80), true, true},
        {"owner near the screen's corner", bottomRight, true, false},
        {"owner not shown yet", QPoint(0, 0), false, false},
    };
    QtMessageBoxService service;
    for (const auto& c : cases) {
        owner.setGeometry(QRect(c.ownerAt, size));
        owner.setVisible(c.ownerShown);
        // Cleared for each case so that a position left by the previous case cannot pass the check
        // below.
        opened = QRect();
        MessageBoxRequest request;
        // When a child button asks, the box still centres on the owner window.
        request.parent = c.fromChild ? child : &owner;
        request.caption = QStringLiteral("QuorvanVideoConverter");
        request.text = QStringLiteral("All conversion tasks have been finished.");
        EXPECT_EQ(service.Show(request), MessageAnswer::Ok) << c.what;
        ASSERT_FALSE(opened.isNull()) << c.what;

        // An owner that is not shown gives no frame to centre on, so the screen stands in as the
        // area.
        const QRect area = c.ownerShown ? owner.frameGeometry() : screen;
        EXPECT_TRUE(screen.contains(opened)) << c.what;
        // Centring is checked only when the whole area lies on the screen; otherwise the box is
        // pulled in, and only containment holds. One pixel of slack covers halving odd sizes.
        if (area.intersected(screen) == area) {
            const QPoint offset = opened.center() - area.center();
            EXPECT_LE(std::abs(offset.x()), 1) << c.what << ": " << offset.x() << "," << offset.y();
            EXPECT_LE(std::abs(offset.y()), 1) << c.what << ": " << offset.x() << "," << offset.y();
        }
    }
    answer.stop();
}

}  // namespace

namespace {

TEST(HelpFile, TheBuildShipsTheCompiledGuideBesideTheProgram)
{
    // The build or the test runner is expected to set QVC_PROGRAM_DIR to the program's folder.
    const char* programDir = std::getenv("QVC_PROGRAM_DIR");
    ASSERT_NE(programDir, nullptr);
    const std::string bytes = ReadWholeFile(std::string(programDir) + "/Quorvan Video Converter Standard Help.chm");
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 4), "ITSF");  // a compiled help file's signature
}

}  // namespace
