// The main window's frame: size, title, controls and their layout, the outline, the caption strip,
// the menus with their enable rules, Help, About, Home and the tear-down.

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/app_ids.h"
#include "app/app_menus.h"
#include "app/main_window.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/gui_font.h"
#include "controls/list_ctrl_tooltip.h"
#include "engine/task_factory.h"
#include "engine/video_task.h"
#include "tests/app/main_window_driver.h"
#include "tests/app/qt_printers.h"
#include "tests/app/test_program_folder.h"
#include "tests/support/media_fixtures.h"
#include "tests/support/shell_open_recorder.h"
#include "tests/support/skin_failure_recorder.h"
#include "tests/support/ui_recorders.h"

namespace {

// Each test gets a fresh, shown window, with skin failures and message boxes recorded instead of
// shown.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        window = std::make_unique<CLumMediaDlg>();
        window->show();
        QCoreApplication::processEvents();
    }

    // Looks a child up by control id and casts it to T. The result is null when the child is
    // missing or of another type, so the callers that dereference it assume neither happens.
    template <typename T = QWidget>
    T* Control(int id) const
    {
        return qobject_cast<T*>(FindControlById(window.get(), id));
    }
    QRect Geometry(int id) const { return Control(id)->geometry(); }
    // The size of one frame of the button's image strip; the layout rules below size buttons by
    // it.
    QSize Frame(int id) const { return Control<CAlphaButton>(id)->strip().GetFrameSize(); }

    TestProgramFolder folder;
    SkinFailureRecorder failures;
    MessageBoxRecorder messages;
    std::unique_ptr<CLumMediaDlg> window;
};

TEST_F(MainWindowTest, StartsAt860By600WithTheProductTitleAndNoFailure)
{
    EXPECT_EQ(window->size(), QSize(860, 600));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvan Video Converter Standard"));
    // With no system frame, the window draws its own outline mask and handles dragging itself, as
    // tested below.
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(failures.failures.empty());
    EXPECT_TRUE(messages.requests.empty());
    EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(MainWindowTest, HiddenAndDisabledControls)
{
    for (int id : {IDC_ADD_DVD, IDC_SETTING_LARGE, IDC_MAX, IDC_RESTORE})
        EXPECT_FALSE(Control(id)->isVisible()) << id;
    for (int id : {IDC_MAX, IDC_RESTORE})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
    for (int id : {IDC_MENU_FILES, IDC_MENU_EDIT, IDC_MENU_TOOLS, IDC_MENU_HELP, IDC_ADD, IDC_EDIT, IDC_REMOVE,
                   IDC_CLEAR, IDC_SETTING, IDC_GO, IDC_SELECT_FORMAT, IDC_FORMAT_LABEL, IDC_OUTPUT_LABEL,
                   IDC_OUTPUT_FOLDER, IDC_BROWSE, IDC_OPEN, IDC_HOME, IDC_MIN, IDC_CLOSE})
        EXPECT_TRUE(Control(id)->isVisible()) << id;
    // The empty list is hidden; with nothing in it nothing can be converted, removed or cleared.
    EXPECT_FALSE(Control(IDC_FILE_LIST)->isVisible());
    // An empty list disables every button that acts on items.
    for (int id : {IDC_GO, IDC_REMOVE, IDC_CLEAR, IDC_SETTING, IDC_EDIT})
        EXPECT_FALSE(Control(id)->isEnabled()) << id;
}

TEST_F(MainWindowTest, ControlsAreLaidOutByTheirRules)
{
    // The list's fixed rectangle; its bottom edge 474 (149 + 325) is the base for the rows below
    // it.
    const QRect list(32, 149, 497, 325);
    const QRect add = Geometry(IDC_ADD);
    const QRect edit = Geometry(IDC_EDIT);
    const QRect remove = Geometry(IDC_REMOVE);
    const QRect formatLabel = Geometry(IDC_FORMAT_LABEL);
    const QRect outputLabel = Geometry(IDC_OUTPUT_LABEL);
    const QRect setting = Geometry(IDC_SETTING);
    const QRect editBox = Geometry(IDC_OUTPUT_FOLDER);
    const QRect browse = Geometry(IDC_BROWSE);
    const QRect close = Geometry(IDC_CLOSE);
    const QSize labelSize = GetWindowTextExtent(Control(IDC_FORMAT_LABEL));
    // The folder box starts 2 pixels right of the output label.
    const int editLeft = outputLabel.x() + outputLabel.width() + 2;

    struct Row {
        int id;
        QRect expected;
    };
    // Each rectangle comes from a fixed offset or from a neighbour already placed. For example,
    // Edit sits 5 pixels right of Add at Add's height, and Go's bottom-right lies 55 pixels from
    // the right and 30 from the bottom of the 860 by 600 window.
    const Row rows[] = {
        {IDC_FILE_LIST, list},
        {IDC_MENU_FILES, QRect(QPoint(20, 36), Frame(IDC_MENU_FILES))},
        {IDC_ADD, QRect(QPoint(32, 70), Frame(IDC_ADD))},
        {IDC_EDIT, QRect(QPoint(add.x() + add.width() + 5, add.y()), Frame(IDC_EDIT))},
        {IDC_REMOVE, QRect(QPoint(edit.x() + edit.width() + 5, add.y()), Frame(IDC_REMOVE))},
        {IDC_CLEAR, QRect(QPoint(remove.x() + remove.width() + 5, add.y()), Frame(IDC_CLEAR))},
        {IDC_HOME, QRect(QPoint(860 - 36 - Frame(IDC_HOME).width(), 70), Frame(IDC_HOME))},
        {IDC_FORMAT_LABEL, QRect(QPoint(32, 474 + 40), labelSize)},
        {IDC_OUTPUT_LABEL, QRect(QPoint(32, formatLabel.y() + formatLabel.height() + 20), labelSize)},
        {IDC_SETTING, QRect(QPoint(539 - Frame(IDC_SETTING).width(), 474 + 35), Frame(IDC_SETTING))},
        {IDC_OUTPUT_FOLDER, QRect(editLeft, outputLabel.y(), setting.x() - 3 - editLeft, 20)},
        {IDC_SELECT_FORMAT, QRect(editBox.x(), editBox.y() - 38, editBox.width(), 24)},
        {IDC_BROWSE, QRect(setting.x(), setting.y() + setting.height() + 8, setting.width(), setting.height())},
        {IDC_OPEN, QRect(browse.x() + browse.width() + 2, browse.y(), browse.width(), browse.height())},
        {IDC_GO, QRect(QPoint(860 - 55 - Frame(IDC_GO).width(), 600 - 30 - Frame(IDC_GO).height()), Frame(IDC_GO))},
        {IDC_CLOSE, QRect(QPoint(860 - 15 - Frame(IDC_CLOSE).width(), 2), Frame(IDC_CLOSE))},
        {IDC_MIN, QRect(QPoint(close.x() - 2 - Frame(IDC_MIN).width(), 2), Frame(IDC_MIN))},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Geometry(row.id), row.expected) << "control " << row.id;
    // The menu buttons keep a row in the top band; Home is right of centre.
    for (int id : {IDC_MENU_EDIT, IDC_MENU_TOOLS, IDC_MENU_HELP})
        EXPECT_EQ(Geometry(id).y(), 36) << id;
    EXPECT_GT(Geometry(IDC_HOME).x(), 430);
    // Nothing overlaps the list or sticks out of the window.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden children, the list itself and children that are windows of their own are skipped.
        if (!child->isVisible() || ControlId(child) == IDC_FILE_LIST || child->isWindow())
            continue;
        EXPECT_FALSE(child->geometry().intersects(list)) << ControlId(child);
        EXPECT_TRUE(window->rect().contains(child->geometry())) << ControlId(child);
    }
}

TEST_F(MainWindowTest, OutlineIsARoundedRectangle)
{
    const QRegion mask = window->mask();
    struct Point {
        QPoint point;
        bool inside;
    };
    // The outline runs one pixel past the right and bottom edges, so those corners are cut less.
    const Point points[] = {
        {{0, 0}, false},    {{1, 0}, false},    {{0, 1}, false},    {{859, 0}, false},
        {{0, 599}, false},  {{5, 0}, true},     {{0, 5}, true},     {{430, 0}, true},
        {{859, 300}, true}, {{430, 599}, true}, {{430, 300}, true}, {{859, 599}, true},
    };
    // The top-left, top-right and bottom-left corner pixels are cut, while points 5 pixels along
    // an edge and the bottom-right pixel (859, 599) stay inside.
    for (const Point& p : points)
        EXPECT_EQ(mask.contains(p.point), p.inside) << p.point.x() << "," << p.point.y();
}

TEST_F(MainWindowTest, RepaintingAPartPaintsTheSameSkinThere)
{
    // Renders only the window background into a magenta-filled image. An empty region renders the
    // whole window at the origin; otherwise only the region is rendered, at its own top-left.
    auto skin = [this](const QRegion& region) {
        QImage image(window->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::magenta);
        const QPoint at = region.isEmpty() ? QPoint() : region.boundingRect().topLeft();
        window->render(&image, at, region, QWidget::DrawWindowBackground);
        return image;
    };
    const QImage whole = skin(QRegion());
    // Across the band edges at 130 and 493, and at the window's right edge.
    for (const QRect part : {QRect(400, 100, 120, 60), QRect(700, 480, 160, 120)}) {
        const QImage partial = skin(QRegion(part));
        // Inside the part, the partial render must equal the whole render pixel for pixel, and its
        // corner must not stay magenta, which would mean nothing was painted there.
        EXPECT_EQ(partial.copy(part), whole.copy(part)) << part.x();
        EXPECT_NE(partial.pixel(part.topLeft()), QColor(Qt::magenta).rgba());
    }
}

void SendMouse(QWidget* window, QEvent::Type type, QPoint local, Qt::MouseButtons buttons)
{
    // Moves carry no button, while press and release report the left button; buttons gives the
    // held state, and the global point is mapped from the local one.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(local), QPointF(window->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

// Presses at the point, moves the pointer by (40, 25) and releases; the distance the window moved.
QPoint DragFrom(QWidget* window, QPoint start)
{
    const QPoint before = window->pos();
    SendMouse(window, QEvent::MouseButtonPress, start, Qt::LeftButton);
    SendMouse(window, QEvent::MouseMove, start + QPoint(40, 25), Qt::LeftButton);
    // The window has moved under the pointer: the release lands back at the pressed point.
    SendMouse(window, QEvent::MouseButtonRelease, start, Qt::NoButton);
    return window->pos() - before;
}

TEST_F(MainWindowTest, OnlyTheTop32PixelsDragTheWindow)
{
    // Rows 0 to 31 move the window by the full (40, 25); from row 32 down nothing moves.
    EXPECT_EQ(DragFrom(window.get(), QPoint(300, 0)), QPoint(40, 25));
    EXPECT_EQ(DragFrom(window.get(), QPoint(600, 31)), QPoint(40, 25));
    EXPECT_EQ(DragFrom(window.get(), QPoint(300, 32)), QPoint(0, 0));
    EXPECT_EQ(DragFrom(window.get(), QPoint(700, 400)), QPoint(0, 0));
}

TEST_F(MainWindowTest, ToolTips)
{
    struct Tip {
        int id;
        const char* text;
    };
    const Tip tips[] = {
        {IDC_ADD_DVD, "Load DVD"},
        {IDC_ADD, "Load File(s)"},
        {IDC_REMOVE, "Remove Files"},
        {IDC_CLEAR, "Clear file list"},
        {IDC_EDIT, "Customize"},
        {IDC_SETTING_LARGE, "Advanced Profile Settings"},
        {IDC_SETTING, "Advanced Profile Settings"},
        {IDC_GO, "Start Conversion"},
        {IDC_OPEN, "Open output folder"},
        {IDC_BROWSE, "Select output folder"},
        {IDC_HOME, ""},
        {IDC_SELECT_FORMAT, ""},
    };
    // Home and the format selector carry an empty tool tip.
    for (const Tip& tip : tips)
        EXPECT_EQ(Control(tip.id)->toolTip(), QString::fromUtf8(tip.text)) << tip.id;
}

TEST_F(MainWindowTest, RememberedFormatIsCurrentAndResetsTheSavedProfile)
{
    // The window writes its current format file while it runs, so it is destroyed before the file
    // is overwritten below.
    window.reset();  // it saves its format as it goes
    folder.Write("current_format.xml",
                 "<file_header>This is a user profile</file_header>\n<format_name>AVI</format_name>\n"
                 "<profile><vbitrate>1</vbitrate><abitrate>2</abitrate><asamplerate>3</asamplerate>"
                 "<achannel>4</achannel></profile>\n");
    window = std::make_unique<CLumMediaDlg>();
    window->show();
    const FormatCatalogue& catalogue = window->catalogue();
    const FormatItem& item = catalogue.FindFormatItemByName("AVI");
    ASSERT_NE(item.id, 0);
    EXPECT_EQ(catalogue.current_format_name, "AVI");
    EXPECT_EQ(Control<CFormatButton>(IDC_SELECT_FORMAT)->caption(), QStringLiteral("AVI"));
    EXPECT_EQ(Control<CFormatButton>(IDC_SELECT_FORMAT)->text(), QStringLiteral("AVI"));
    ConversionProfile defaults;
    catalogue.ApplyFormatDefaults(item.name, defaults);
    // The saved values 1, 2, 3 and 4 are not kept: each field of the current profile equals the
    // AVI defaults.
    EXPECT_EQ(catalogue.current_profile.vbitrate, defaults.vbitrate);
    EXPECT_EQ(catalogue.current_profile.abitrate, defaults.abitrate);
    EXPECT_EQ(catalogue.current_profile.asamplerate, defaults.asamplerate);
    EXPECT_EQ(catalogue.current_profile.achannel, defaults.achannel);
    // The default audio bit rate differs from the saved 2, so the equality above shows a reset
    // rather than a coincidence.
    EXPECT_NE(defaults.abitrate, 2);
}

TEST_F(MainWindowTest, DefaultOutputFolderIsMadeInDocuments)
{
    const std::string expected = std::string(getenv("HOME")) + "/Documents/Quorvan Video Converter Standard/";
    EXPECT_EQ(window->outputFolder(), expected);
    EXPECT_EQ(Control<QLineEdit>(IDC_OUTPUT_FOLDER)->text(), QString::fromStdString(expected));
    // Starting the window also created the folder on disk.
    EXPECT_TRUE(std::filesystem::is_directory(expected));
}

TEST_F(MainWindowTest, HelpAboutExitAndHome)
{
    ShellOpenRecorder shell;
    ScriptedModalHost host;
    bool aboutShown = false;
    // The host runs this driver for the About box and records whether the box is visible then.
    host.drivers.push_back([&](QDialog& dialog) { aboutShown = dialog.isVisible(); });

    const std::unique_ptr<QMenu> help = window->PrepareMenu(IDR_MENU_HELP);
    FindMenuAction(*help, ID_HELP_HELP)->trigger();
    ASSERT_EQ(shell.targets.size(), 1u);
    // Help opens the help file in the program folder through the shell.
    EXPECT_EQ(shell.targets[0],
              QString::fromStdString(folder.path()) + QStringLiteral("/Quorvan Video Converter Standard Help.chm"));
    FindMenuAction(*help, ID_HELP_ABOUT)->trigger();
    ASSERT_EQ(host.runs.size(), 1u);
    EXPECT_EQ(host.runs[0], "CAboutDlg");
    EXPECT_TRUE(aboutShown);

    Control<CAlphaButton>(IDC_HOME)->click();
    ASSERT_EQ(shell.targets.size(), 2u);
    EXPECT_EQ(shell.targets[1], QString::fromUtf8(kHomePageUrl));

    // The window menu offers the About box too, and neither sizing nor maximising.
    const std::unique_ptr<QMenu> system = window->PrepareMenu(IDR_MENU_SYSTEM);
    EXPECT_EQ(FindMenuAction(*system, IDM_ABOUTBOX)->text(), QStringLiteral("&About Quorvan Video Converter..."));
    FindMenuAction(*system, IDM_ABOUTBOX)->trigger();
    ASSERT_EQ(host.runs.size(), 2u);
    EXPECT_EQ(host.runs[1], "CAboutDlg");
    // No item of the window menu offers sizing or maximising.
    for (QAction* action : system->actions())
        EXPECT_FALSE(action->text().contains(QStringLiteral("Size")) || action->text().contains(QStringLiteral("Max")));

    // Enter presses no button and leaves the window open.
    QTest::keyClick(Control(IDC_OUTPUT_FOLDER), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    // Nor did Enter open the format picker.
    EXPECT_FALSE(window->picker()->isVisible());
    EXPECT_EQ(host.runs.size(), 2u);

    const std::unique_ptr<QMenu> files = window->PrepareMenu(IDR_MENU_FILES);
    FindMenuAction(*files, ID_FILES_EXIT)->trigger();
    EXPECT_FALSE(window->isVisible());
    // Exit hides the window and ends it as a rejected dialog.
    EXPECT_EQ(window->result(), QDialog::Rejected);
}

// Menu items enabled by what the list holds and what is selected.
class MenuRulesTest : public MainWindowTest {
protected:
    // The clips are made once for the whole suite and shared by every case.
    static void SetUpTestSuite()
    {
        clips = std::make_unique<TempDir>();
        videoClip = MakeMediaFixture(*clips, "video.avi", kClipWithAudio);
        audioClip = MakeMediaFixture(*clips, "tone.wav", kToneOnly);
    }
    static void TearDownTestSuite() { clips.reset(); }

    // Inserts a checked row directly, without the Add command: a media-file task is created,
    // initialised from source, and its raw pointer is handed to the list as item data through
    // release().
    void AddRow(const std::string& source)
    {
        auto* list = Control<CListCtrl_ToolTip>(IDC_FILE_LIST);
        std::unique_ptr<IVideoTask> task = CreateVideoTask(kMediaFileTask);
        ASSERT_TRUE(task->Init(source, nullptr));
        const int row = list->InsertItem(list->GetItemCount(), QString::fromStdString(source));
        list->SetItemData(row, task.release());
        list->SetCheck(row, true);
    }
    static bool Enabled(const QMenu& menu, int command) { return FindMenuAction(menu, command)->isEnabled(); }

    static inline std::unique_ptr<TempDir> clips;
    static inline std::string videoClip;
    static inline std::string audioClip;
};

TEST_F(MenuRulesTest, EnableRules)
{
    ASSERT_FALSE(videoClip.empty());
    ASSERT_FALSE(audioClip.empty());
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        QList<int> selected;
        bool remove, clear, setting, customize;
    };
    // From the table: Remove needs any selection and Clear any rows; Setting needs exactly one
    // selected row of either kind; Customize needs exactly one selected video row.
    const Case cases[] = {
        {"empty list", {}, {}, false, false, false, false},
        {"one row, none selected", {videoClip}, {}, false, true, false, false},
        {"one video row selected", {videoClip}, {0}, true, true, true, true},
        {"one audio row selected", {audioClip}, {0}, true, true, true, false},
        {"two rows selected", {videoClip, videoClip}, {0, 1}, true, true, false, false},
        {"second of two selected", {audioClip, videoClip}, {1}, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new window so rows and selection from the previous case don't
        // carry over.
        window->DestroyWindow();
        window = std::make_unique<CLumMediaDlg>();
        window->show();
        for (const std::string& source : c.rows)
            AddRow(source);
        SelectRows(*FileList(*window), c.selected);
        const std::unique_ptr<QMenu> edit = window->PrepareMenu(IDR_MENU_EDIT);
        const std::unique_ptr<QMenu> tools = window->PrepareMenu(IDR_MENU_TOOLS);
        EXPECT_EQ(Enabled(*edit, ID_EDIT_REMOVE), c.remove);
        EXPECT_EQ(Control(IDC_REMOVE)->isEnabled(), c.remove);
        EXPECT_EQ(Enabled(*edit, ID_EDIT_CLEAR), c.clear);
        EXPECT_EQ(Enabled(*tools, ID_TOOLS_SETTING), c.setting);
        EXPECT_EQ(Enabled(*tools, ID_TOOLS_CUSTOMIZE), c.customize);
        // The Files, Help and window menus have no enable rules, so every item stays enabled in
        // every case.
        for (int menuId : {IDR_MENU_FILES, IDR_MENU_HELP, IDR_MENU_SYSTEM}) {
            const std::unique_ptr<QMenu> menu = window->PrepareMenu(menuId);
            for (QAction* action : menu->actions())
                EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
        }
    }
}

TEST_F(MenuRulesTest, TearDownEmptiesTheListAndClosesThePicker)
{
    ASSERT_FALSE(videoClip.empty());
    AddRow(videoClip);
    AddRow(audioClip);
    auto* list = Control<CListCtrl_ToolTip>(IDC_FILE_LIST);
    window->DestroyWindow();
    // Destroying the window empties the list even though the list object is still reachable.
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(window->picker(), nullptr);
    EXPECT_FALSE(window->isVisible());
}

// The hidden format picker is set up after the window's first paint, not before the window shows;
// opened sooner, it is set up then. Either way it is the whole picker, and its skin is checked.
TEST(MainWindowPicker, IsSetUpAfterTheFirstPaintOrWhenOpenedBefore)
{
    const QSize setUp(CXMenuDlg::kWidth, CXMenuDlg::kHeight);
    struct Case {
        const char* name;
        bool openAtOnce;
        const char* missing;
        std::vector<SkinFailure> failures;
    };
    const Case cases[] = {
        {"left alone", false, nullptr, {}},
        {"opened before the first paint", true, nullptr, {}},
        {"its strip missing", false, "menu_ico/menu_background.bmp", {SkinFailure::LoadResources}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestProgramFolder folder;
        // Removing the strip image makes the picker's skin fail to load.
        if (c.missing)
            folder.Remove(c.missing);
        SkinFailureRecorder failures;
        MessageBoxRecorder messages;
        CLumMediaDlg window;
        window.show();
        // Right after show, before the first paint, no picker exists yet.
        EXPECT_EQ(window.findChild<CXMenuDlg*>(), nullptr) << "made before the window was painted";
        EXPECT_TRUE(failures.failures.empty());
        if (c.openAtOnce) {
            // Clicking the format selector before the first paint creates and shows the picker at
            // once.
            qobject_cast<QPushButton*>(FindControlById(&window, IDC_SELECT_FORMAT))->click();
            ASSERT_NE(window.findChild<CXMenuDlg*>(), nullptr);
            EXPECT_TRUE(window.findChild<CXMenuDlg*>()->isVisible());
        }
        // qWaitFor serves events for up to 5 seconds until the picker exists.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.findChild<CXMenuDlg*>() != nullptr; }, 5000));
        auto* picker = window.findChild<CXMenuDlg*>();
        EXPECT_EQ(picker->size(), setUp);
        EXPECT_EQ(window.picker(), picker);
        EXPECT_EQ(picker->isVisible(), c.openAtOnce);
        ASSERT_FALSE(window.catalogue().categories.empty());
        EXPECT_EQ(picker->categoryPane().CategoryCount(), static_cast<int>(window.catalogue().categories.size()));
        // The format pane starts on the catalogue's first category.
        EXPECT_EQ(picker->formatPane().category(), &window.catalogue().categories.front());
        // Only the case with the missing strip records a LoadResources failure.
        EXPECT_EQ(failures.failures, c.failures);
        window.DestroyWindow();
    }
}

TEST(MenuTable, ItemsCarryTheirCommandsAndTexts)
{
    struct Case {
        int menu;
        std::vector<std::pair<int, const char*>> items;
    };
    const Case cases[] = {
        {IDR_MENU_FILES, {{ID_FILES_ADD, "&Add File(A)"}, {ID_FILES_EXIT, "E&xit(X)"}}},
        {IDR_MENU_EDIT, {{ID_EDIT_REMOVE, "&Remove(R)"}, {ID_EDIT_CLEAR, "&Clear(C)"}}},
        {IDR_MENU_TOOLS, {{ID_TOOLS_CUSTOMIZE, "C&ustomize(U)"}, {ID_TOOLS_SETTING, "Sett&ing(I)"}}},
        {IDR_MENU_HELP, {{ID_HELP_HELP, "&Help(H)"}, {ID_HELP_ABOUT, "&About(A)"}}},
        {IDR_MENU_SYSTEM,
         {{SC_MINIMIZE, "Mi&nimize"},
          {SC_CLOSE, "&Close"},
          {0, ""},
          {IDM_ABOUTBOX, "&About Quorvan Video Converter..."}}},
        {IDR_MENU_LIST,
         {{ID_LIST_REMOVE, "&Remove(R)"},
          {ID_LIST_CLEAR, "&Clear All(C)"},
          {0, ""},
          {ID_LIST_CUSTOMIZE, "C&ustomize(U)"},
          {ID_LIST_SETTING, "Sett&ing(I)"}}},
    };
    for (const Case& c : cases) {
        // Each menu is built with no parent widget.
        const std::unique_ptr<QMenu> menu = BuildPopupMenu(c.menu, nullptr);
        ASSERT_TRUE(menu) << c.menu;
        ASSERT_EQ(menu->actions().size(), static_cast<qsizetype>(c.items.size())) << c.menu;
        for (size_t i = 0; i < c.items.size(); ++i) {
            QAction* action = menu->actions()[static_cast<qsizetype>(i)];
            EXPECT_EQ(MenuCommandId(action), c.items[i].first);
            // Command id 0 marks a separator with empty text.
            EXPECT_EQ(action->isSeparator(), c.items[i].first == 0);
            EXPECT_EQ(action->text(), QString::fromUtf8(c.items[i].second));
        }
    }
    // An unknown menu id builds no menu.
    EXPECT_EQ(BuildPopupMenu(999, nullptr), nullptr);
}

}  // namespace
