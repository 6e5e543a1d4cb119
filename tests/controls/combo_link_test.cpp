/*
 * Tests CXComboBox and CStaticLink. RecreateComboBox rebuilds a combo with new style bits,
 * carrying its items, item data and selection across without any change signal. AddComboString
 * inserts either at the end or, for a sorted style, at its case-insensitive place. CStaticLink
 * opens its link through ShellOpen when clickable; ShellOpenRecorder records each target, and its
 * answer field sets what ShellOpen returns. ShellTargetUrl turns a target into a web address or a
 * local file URL.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "controls/combo_box.h"
#include "controls/static_link.h"
#include "tests/controls/test_images.h"
#include "tests/support/shell_open_recorder.h"
#include "tests/support/temp_dir.h"

namespace {

struct ItemRow {
    QString text;
    QVariant data;
    // The defaulted comparison checks text and data member by member, so a whole item list can be
    // compared in one EXPECT_EQ.
    bool operator==(const ItemRow&) const = default;
};

std::vector<ItemRow> Items(const QComboBox& combo)
{
    std::vector<ItemRow> rows;
    for (int i = 0; i < combo.count(); ++i)
        rows.push_back({combo.itemText(i), combo.itemData(i)});
    return rows;
}

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        combo = new CXComboBox(&dialog);
        // The list holds two texts that differ only in case and two identical texts with different
        // data. This lets the tests tell which of several matching items gets reselected.
        for (const auto& [text, data] :
             std::vector<std::pair<QString, int>>{{"abc", 1}, {"320x240", 2}, {"ABC", 3}, {"same", 4}, {"same", 5}})
            AddComboString(combo, text, data);
    }

    // Every change signal the switch must not emit.
    std::vector<std::unique_ptr<QSignalSpy>> Spies()
    {
        // A QSignalSpy is a QObject and cannot be copied, so the spies are held through unique_ptr
        // to live in a vector.
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::currentIndexChanged));
        spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::currentTextChanged));
        spies.push_back(std::make_unique<QSignalSpy>(combo, &QComboBox::editTextChanged));
        return spies;
    }

    QWidget dialog;
    CXComboBox* combo = nullptr;
};

TEST_F(ComboTest, SwitchKeepsItemsAndDataAndReselectsTheFirstMatchSilently)
{
    const auto before = Items(*combo);
    combo->setCurrentIndex(2);  // "ABC"
    auto spies = Spies();

    // The bits in the second argument are cleared and those in the third are set. Here the whole
    // type field is replaced by the editable drop-down type.
    ASSERT_TRUE(RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWN));
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(ComboBoxStyle(combo), CBS_DROPDOWN);
    EXPECT_EQ(Items(*combo), before);
    // Letter case is ignored: the first of the two becomes the selection.
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("abc"));

    combo->setCurrentIndex(4);  // the second "same"
    for (auto& spy : spies)
        spy->clear();
    ASSERT_TRUE(RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWNLIST));
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(Items(*combo), before);
    // The second "same" at index 4 comes back as the first "same" at index 3. Its data is 4, so
    // the match went by text and not by the old index.
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(combo->currentData(), QVariant(4));
    // No change signal may fire through either rebuild, even though the current index moved from 2
    // to 0 and from 4 to 3.
    for (auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();
}

TEST_F(ComboTest, WithoutSelectionTheTextStaysAndTypedTextIsNeverAdded)
{
    ASSERT_TRUE(RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWN));
    combo->setCurrentIndex(-1);
    // This text matches no item and nothing is selected; the rebuild must keep it as edit text
    // rather than select or add anything.
    combo->setEditText(QStringLiteral("1000x700"));
    auto spies = Spies();

    // Switching to the style it has already rebuilds it the same way.
    ASSERT_TRUE(RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWN));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("1000x700"));
    for (auto& spy : spies)
        EXPECT_EQ(spy->count(), 0) << spy->signal().toStdString();

    dialog.show();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("720x576"));
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    // Return in the edit field leaves the count at the five original items: typed text is shown
    // but never inserted.
    EXPECT_EQ(combo->count(), 5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("720x576"));

    // A list has no edit text: without a selection it shows nothing.
    combo->setCurrentIndex(-1);
    ASSERT_TRUE(RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWNLIST));
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QString());
}

TEST_F(ComboTest, SortedInsertAndSwitchingToASortedStyle)
{
    // Clearing no bits and adding only the sort flag gives CBS_DROPDOWNLIST | CBS_SORT, so the
    // combo was a drop-down list before.
    ASSERT_TRUE(RecreateComboBox(combo, 0, CBS_SORT));
    EXPECT_EQ(ComboBoxStyle(combo), CBS_DROPDOWNLIST | CBS_SORT);
    // Sorted without regard to case; equal texts keep their order, and data stays with its text.
    const std::vector<ItemRow> sorted = {{"320x240", 2}, {"abc", 1}, {"ABC", 3}, {"same", 4}, {"same", 5}};
    EXPECT_EQ(Items(*combo), sorted);

    // Each call returns the index where the item landed. "1920x1080" goes first because '1' sorts
    // before '3'. "Abc" ties with "abc" and "ABC" and lands after them at 5. "zz" lands last, at
    // 8, once the list holds eight items.
    EXPECT_EQ(AddComboString(combo, "1920x1080", 100), 0);
    EXPECT_EQ(AddComboString(combo, "[3] None", 101), 2);  // after the digits, before the letters
    EXPECT_EQ(AddComboString(combo, "Abc", 6), 5);
    EXPECT_EQ(AddComboString(combo, "zz", 7), 8);
    EXPECT_EQ(combo->itemData(5), QVariant(6));

    QComboBox plain;
    AddComboString(&plain, "b");
    AddComboString(&plain, "a");
    // A combo without the sort style appends, so "a" follows "b" at index 1.
    EXPECT_EQ(plain.itemText(1), QStringLiteral("a"));
    // A null combo is rejected with -1 instead of an index.
    EXPECT_EQ(AddComboString(nullptr, "a"), -1);
}

TEST_F(ComboTest, ComboWithoutParentIsLeftAlone)
{
    QComboBox orphan;
    orphan.addItem(QStringLiteral("x"));
    // Without a parent the combo is not rebuilt: the call fails and leaves its style and items as
    // they were.
    EXPECT_FALSE(RecreateComboBox(&orphan, CBS_TYPEMASK, CBS_DROPDOWN));
    EXPECT_FALSE(orphan.isEditable());
    EXPECT_EQ(orphan.count(), 1);
    EXPECT_FALSE(RecreateComboBox(nullptr, 0, 0));
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(300, 60);
        link = new CStaticLink(QStringLiteral("https://www.quorvan.example/"), &owner);
        link->setGeometry(10, 10, 200, 20);
    }

    // The default click lands at (5, 5), inside the label's 200 x 20 rectangle.
    void Click(Qt::MouseButton button = Qt::LeftButton, QPoint at = QPoint(5, 5))
    {
        QTest::mouseClick(link, button, {}, at);
    }

    // Members are destroyed in reverse order, so the recorder outlives the owner and its label.
    ShellOpenRecorder shell;
    QWidget owner;
    CStaticLink* link = nullptr;
};

TEST_F(LinkTest, ClickOpensTheLinkOrItsOwnText)
{
    // The pointing-hand cursor is set even while clicks are still ignored.
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    Click();
    EXPECT_TRUE(shell.targets.empty()) << "not clickable at first";

    link->SetClickable(true);
    owner.show();
    EXPECT_EQ(link->toolTip(), link->text());
    Click();
    // Only the left button opens the link; the right click adds no target.
    Click(Qt::RightButton);
    ASSERT_EQ(shell.targets.size(), 1u);
    EXPECT_EQ(shell.targets[0], QStringLiteral("https://www.quorvan.example/"));

    // The tip was fixed when the label was first shown; a later link changes only the target.
    link->SetLink(QStringLiteral("https://help.quorvan.example/"));
    Click();
    ASSERT_EQ(shell.targets.size(), 2u);
    EXPECT_EQ(shell.targets[1], QStringLiteral("https://help.quorvan.example/"));
    EXPECT_EQ(link->toolTip(), link->text());

    // A press dragged off the label opens nothing.
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(5, 5));
    // The release at x = 250 lies beyond the label's 200-pixel width, so the press ends off the
    // label.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(250, 5));
    EXPECT_EQ(shell.targets.size(), 2u);

    link->SetClickable(false);
    Click();
    EXPECT_EQ(shell.targets.size(), 2u);
}

TEST_F(LinkTest, TipShowsTheLinkWhenSetBeforeShowing)
{
    // Setting the link before the first show makes the tip the link itself, unlike the label text
    // kept when the link changes later.
    link->SetLink(QStringLiteral("mailto:support@quorvan.example"));
    owner.show();
    EXPECT_EQ(link->toolTip(), QStringLiteral("mailto:support@quorvan.example"));
}

TEST_F(LinkTest, PaintsItsOwnColoursAndFont)
{
    const QColor text(0, 112, 155), background(228, 228, 228);
    link->SetTextColour(text);
    link->SetBackgroundColour(background);
    QFont font = link->font();
    font.setUnderline(true);
    link->CopyFont(font);
    EXPECT_TRUE(link->font().underline());
    owner.show();

    const QImage shown = GrabWidget(link);
    // The top-right corner lies outside the text, so it must show the background colour set above.
    EXPECT_EQ(shown.pixelColor(shown.width() - 1, 0), background);
    int textPixels = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            textPixels += shown.pixelColor(x, y) == text;
    // Counting pixels of exactly the text colour shows the text was drawn in it; requiring more
    // than 10 rules out a stray match.
    EXPECT_GT(textPixels, 10);
}

TEST(ShellOpen, EmptyTargetOpensNothing)
{
    ShellOpenRecorder shell;
    EXPECT_TRUE(ShellOpen(QStringLiteral("https://www.quorvan.example/")));
    shell.answer = false;
    // With answer set to false, ShellOpen passes on the failure it is handed.
    EXPECT_FALSE(ShellOpen(QStringLiteral("/tmp/missing.chm")));
    EXPECT_FALSE(ShellOpen(QStringLiteral("  ")));
    // Only two targets were recorded, because the blank target was refused before reaching the
    // recorder.
    EXPECT_EQ(shell.targets.size(), 2u);
}

TEST(ShellOpen, TargetsBecomeAddressesOrLocalFiles)
{
    TempDir dir;
    const std::string help = dir.write("Quorvan Video Converter Standard Help.chm", "help");
    struct Case {
        QString target;
        QString url;
    };
    // A full address passes unchanged and a bare host gains the http scheme. An existing file or
    // folder becomes a file URL, even with spaces in its name.
    const Case cases[] = {
        {"https://www.quorvan.example/buy?x=1", "https://www.quorvan.example/buy?x=1"},
        {"www.quorvan.example", "http://www.quorvan.example"},
        {QString::fromStdString(help), QUrl::fromLocalFile(QString::fromStdString(help)).toString()},
        {QString::fromStdString(dir.path()), QUrl::fromLocalFile(QString::fromStdString(dir.path())).toString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShellTargetUrl(c.target).toString(), c.url) << c.target.toStdString();
}

}  // namespace
