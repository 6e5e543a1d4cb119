/*
 * Builds and runs the main window's frame. The constructor starts prefetching the skin pictures
 * and painting the icon pictures on a helper, creates the controls in tab order and wires their
 * signals. BeginInit sets the icon; SetUp loads the button strips, player panel, format tables and
 * skin bands, then drops the prefetched pictures; EndInit sets the title. The format picker is
 * built lazily through a call queued by the first paint. Pop-up menus are built on demand with
 * items enabled from the list's state, and their actions are routed to OnCommand. DestroyWindow
 * tears everything down at most once.
 */
#include "app/main_window.h"
#include "app/format_tables.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <iterator>

#include "app/about_dialog.h"
#include "app/app_icon.h"
#include "app/app_ids.h"
#include "app/app_menus.h"
#include "app/item_columns.h"
#include "app/list_images.h"
#include "app/load_dialog.h"
#include "app/player_panel.h"
#include "common/app_path.h"
#include "common/helper_start.h"
#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/gui_font.h"
#include "controls/header_ctrl_ex.h"
#include "controls/list_ctrl_tooltip.h"
#include "controls/program_file.h"
#include "controls/shell_open.h"
#include "controls/skin_failure.h"
#include "controls/skin_picture_batch.h"
#include "engine/catalogue_xml.h"
#include "services/message_box.h"
#include "services/modal_host.h"
#include "services/quit_message.h"

namespace {

// The window is fixed at 860 x 600, with a 32-pixel caption strip and rounded corners; the layout
// and band offsets below are fixed pixels within this size.
constexpr int kWindowWidth = 860;
constexpr int kWindowHeight = 600;
constexpr int kCaptionStrip = 32;
constexpr int kCornerEllipse = 10;

// Corners the layout keeps: the menu buttons in a row under the caption strip, Add above the
// list's left edge, level with Home.
constexpr QPoint kMenuFilesCorner(20, 36);
// Files, Edit, Tools and Help sit 72 pixels apart, at x = 20, 92, 164 and 236, with y = 36.
constexpr int kMenuButtonStride = 72;
constexpr QPoint kAddCorner(32, 70);
// Home sits in the top band, right of centre, with its right edge this far from the window's.
constexpr int kHomeRightMargin = 36;

constexpr const char* kHeaderBackground = "images/list_hearder.bmp";
// The three skin bands in top-to-bottom order; LoadSkinBands matches them by index to top_,
// middle_ and bottom_.
constexpr const char* kBands[] = {"images/Top.bmp", "images/Middle.bmp", "images/Bottom.bmp"};
// The buttons' strips in the order InitControls loads them: Files, Tools, Edit, Help, Add, Edit,
// Remove, Clear, Setting, Go, minimise, close, Browse, Open, the format button, Home.
constexpr const char* kButtonStrips[] = {
    "images/menu_files.png",     "images/menu_tools.png",   "images/menu_edit.png",     "images/menu_help.png",
    "images/button_add.png",     "images/button_edit.png",  "images/button_remove.png", "images/button_clear.png",
    "images/button_setting.png", "images/button_start.png", "images/button_min.png",    "images/button_close.png",
    "images/button_browse.png",  "images/button_open.png",  "images/button_format.png", "images/button_home.png",
};

// What the window's set-up reads, in about the order it does: the list header, the buttons, the
// player panel and the bands.
QStringList StartupPictures()
{
    QStringList pictures{QString::fromUtf8(kHeaderBackground)};
    for (const char* file : kButtonStrips)
        pictures << QString::fromUtf8(file);
    pictures << CPlayerDlg::SkinPictures();
    for (const char* file : kBands)
        pictures << QString::fromUtf8(file);
    return pictures;
}

}  // namespace

// The skinned frame gets the fixed size, the caption strip, rounded corners and a light grey fill;
// the flags give it a system menu and a minimise button.
CLumMediaDlg::CLumMediaDlg(QWidget* parent)
    : CSkinnedDialog({.size = QSize(kWindowWidth, kWindowHeight),
                      .captionStrip = kCaptionStrip,
                      .cornerEllipse = kCornerEllipse,
                      .fill = QColor(240, 240, 240)},
                     parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    // Prefetching starts before any control exists; SetUp resets the batch once its own loads are
    // done.
    pictures_ = std::make_unique<SkinPictureBatch>();
    pictures_->Prefetch(StartupPictures());
    // The icon pictures are painted by a task started on a helper with async or deferred launch;
    // BeginInit takes the result with Get.
    iconPictures_ = std::make_shared<ClaimedTask<std::vector<QImage>>>(PaintApplicationIconPictures);
    iconHelper_ = StartOnHelper(iconPictures_, std::launch::async | std::launch::deferred);
    setWindowTitle(QString::fromUtf8(kProductName));
    setAcceptDrops(true);
    CreateControls();
    ConnectControls();
}

void CLumMediaDlg::CreateControls()
{
    // Created in the order the tab key walks them.
    fileList_ = new CListCtrl_ToolTip(this);
    SetControlId(fileList_, IDC_FILE_LIST);
    menuFiles_ = AddSkinButton(IDC_MENU_FILES, "Files");
    menuEdit_ = AddSkinButton(IDC_MENU_EDIT, "Edit");
    menuTools_ = AddSkinButton(IDC_MENU_TOOLS, "Tools");
    menuHelp_ = AddSkinButton(IDC_MENU_HELP, "Help");
    add_ = AddSkinButton(IDC_ADD, "Add");
    addDvd_ = AddSkinButton(IDC_ADD_DVD, "Add DVD");
    edit_ = AddSkinButton(IDC_EDIT, "Edit");
    settingLarge_ = AddSkinButton(IDC_SETTING_LARGE, "Setting");
    remove_ = AddSkinButton(IDC_REMOVE, "Remove");
    clear_ = AddSkinButton(IDC_CLEAR, "Clear");
    formatLabel_ = new QLabel(QStringLiteral("Format:"), this);
    SetControlId(formatLabel_, IDC_FORMAT_LABEL);
    format_ = new CFormatButton(QStringLiteral("Select Format"), this);
    SetControlId(format_, IDC_SELECT_FORMAT);
    // The format button takes no focus and is never a default button, like the buttons made by
    // AddSkinButton.
    format_->setFocusPolicy(Qt::NoFocus);
    format_->setAutoDefault(false);
    outputLabel_ = new QLabel(QStringLiteral("Output:"), this);
    SetControlId(outputLabel_, IDC_OUTPUT_LABEL);
    outputEdit_ = new QLineEdit(this);
    SetControlId(outputEdit_, IDC_OUTPUT_FOLDER);
    // It shows the output folder, which "..." chooses; a folder typed here would be shown and not used.
    outputEdit_->setReadOnly(true);
    setting_ = AddSkinButton(IDC_SETTING, "Setting");
    browse_ = AddSkinButton(IDC_BROWSE, "...");
    open_ = AddSkinButton(IDC_OPEN, "Open");
    go_ = AddSkinButton(IDC_GO, "Go");
    home_ = AddSkinButton(IDC_HOME, "Home");
    min_ = AddSkinButton(IDC_MIN, "min");
    max_ = AddSkinButton(IDC_MAX, "max");
    restore_ = AddSkinButton(IDC_RESTORE, "restore");
    close_ = AddSkinButton(IDC_CLOSE, "close");

    // Labels are drawn straight over the skin.
    for (QLabel* label : {formatLabel_, outputLabel_}) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
        label->setAutoFillBackground(false);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }

    // Only the menu buttons and Add get fixed positions here. LayoutControls then chains Edit,
    // Remove and Clear from Add's position and strip width.
    menuFiles_->move(kMenuFilesCorner);
    menuEdit_->move(kMenuFilesCorner + QPoint(kMenuButtonStride, 0));
    menuTools_->move(kMenuFilesCorner + QPoint(2 * kMenuButtonStride, 0));
    menuHelp_->move(kMenuFilesCorner + QPoint(3 * kMenuButtonStride, 0));
    add_->move(kAddCorner);
    // Maximise starts hidden; InitControls later hides restore and disables both.
    max_->hide();
}

void CLumMediaDlg::ConnectControls()
{
    // Each menu button passes its own menu id and itself, so the pop-up opens under that button.
    connect(menuFiles_, &QPushButton::clicked, this, [this] { ShowMenu(IDR_MENU_FILES, menuFiles_); });
    connect(menuEdit_, &QPushButton::clicked, this, [this] { ShowMenu(IDR_MENU_EDIT, menuEdit_); });
    connect(menuTools_, &QPushButton::clicked, this, [this] { ShowMenu(IDR_MENU_TOOLS, menuTools_); });
    connect(menuHelp_, &QPushButton::clicked, this, [this] { ShowMenu(IDR_MENU_HELP, menuHelp_); });
    connect(min_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedMin);
    connect(close_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedClose);
    connect(max_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedRestore);
    connect(restore_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedMaximize);
    connect(add_, &QPushButton::clicked, this, &CLumMediaDlg::OnAddFiles);
    connect(addDvd_, &QPushButton::clicked, this, &CLumMediaDlg::OnAddDvd);
    connect(remove_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedRemove);
    connect(clear_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedClear);
    connect(edit_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedEdit);
    connect(setting_, &QPushButton::clicked, this, &CLumMediaDlg::OnSetting);
    connect(settingLarge_, &QPushButton::clicked, this, &CLumMediaDlg::OnSetting);
    connect(format_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedSelectFormat);
    connect(browse_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedBrowse);
    connect(open_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedOpen);
    connect(go_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedGo);
    connect(home_, &QPushButton::clicked, this, &CLumMediaDlg::OnBnClickedHome);

    // The list's notifications: a check or the selection changed, a double click, a right click.
    connect(fileList_, &QTableWidget::itemChanged, this, [this] { OnLvnItemchangedFileList(); });
    connect(fileList_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnLvnItemchangedFileList(); });
    connect(fileList_, &QTableWidget::doubleClicked, this, [this] { OnNMDblclkFileList(); });
    // With the custom policy, a right click emits customContextMenuRequested with the position in
    // the list's coordinates.
    fileList_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fileList_, &QWidget::customContextMenuRequested, this, &CLumMediaDlg::OnNMRClickFileList);
}

CLumMediaDlg::~CLumMediaDlg()
{
    // DestroyWindow guards itself with destroyed_, so after the application's own call this does
    // nothing more.
    DestroyWindow();
}

// Creates a skin button carrying its control id. It takes no focus, so clicking it leaves focus on
// the list or the output box.
CAlphaButton* CLumMediaDlg::AddSkinButton(int id, const char* text)
{
    auto* button = new CAlphaButton(QString::fromUtf8(text), this);
    SetControlId(button, id);
    button->setFocusPolicy(Qt::NoFocus);
    // No button is the dialog's default: Enter in the output folder box presses nothing.
    button->setAutoDefault(false);
    return button;
}

void CLumMediaDlg::BeginInit()
{
    // Without the icon task, icon_ keeps its current value, which is empty at first, and is
    // applied anyway.
    if (iconPictures_)
        icon_ = ApplicationIcon(iconPictures_->Get());
    setWindowIcon(icon_);
}

void CLumMediaDlg::SetUp()
{
    // The format tables must be read before FindCurrentFormat. A current format with id 0 means
    // none was found, and OnFormatCommand is skipped. A skin failure is reported but the remaining
    // steps still run.
    try {
        if (!InitControls())
            ReportSkinFailure(SkinFailure::InitControls);
        LoadFormatTables();
        if (!LoadSkinBands())
            ReportSkinFailure(SkinFailure::LoadResources);
        const FormatItem& current = catalogue_.FindCurrentFormat();
        if (current.id != 0)
            OnFormatCommand(current.id);
        InitToolTips();
        SetDefaultOutputFolder();
        UpdateButtons();
    } catch (...) {
        // Whatever failed, the window still comes up at its size with its title.
    }
    // Reached after success or an exception alike; the prefetched pictures are released either
    // way.
    pictures_.reset();
}

// Builds the format picker on first need and afterwards returns the same one. After DestroyWindow
// it returns whatever picker_ holds, null when none was built. The categories' pictures are
// prefetched just before creation; the local batch ends with the function.
CXMenuDlg* CLumMediaDlg::ReadyPicker()
{
    if (picker_ || destroyed_)
        return picker_;
    SkinPictureBatch pictures;
    pictures.Prefetch(CXMenuDlg::SkinPictures(&catalogue_.categories));
    picker_ = new CXMenuDlg(this);
    try {
        picker_->SetCategoryList(&catalogue_.categories);
        picker_->Create();
        picker_->hide();
        // Once it is told to notify this window, a pick arrives as WM_XMENU_SELECTITEM in event().
        picker_->SetNotifyWindow(this);
    } catch (...) {
        // A picker whose set-up failed opens as far as it got; the window goes on.
    }
    return picker_;
}

void CLumMediaDlg::EndInit()
{
    setWindowTitle(QString::fromUtf8(kProductName));
}

// Returns false as soon as a button strip cannot be resolved or loaded, or the player panel is not
// initialised. A missing header background is ignored.
bool CLumMediaDlg::InitControls()
{
    QString header;
    if (ProgramFilePath(QString::fromUtf8(kHeaderBackground), header))
        fileList_->GetHeaderCtrl()->LoadBackground(header);
    fileList_->SetCheckBoxes(true);
    fileList_->setShowGrid(true);
    // Column widths add up to 120 + 60 + 150 + 140 + 100 = 570 pixels, against the 497-pixel list
    // width set in LayoutControls.
    fileList_->InsertColumn(kItemNameColumn, QStringLiteral("Name"), Qt::AlignCenter, 120);
    fileList_->InsertColumn(kItemDurationColumn, QStringLiteral("Duration"), Qt::AlignCenter, 60);
    fileList_->InsertColumn(kItemOutputFileColumn, QStringLiteral("Output File"), Qt::AlignCenter, 150);
    fileList_->InsertColumn(kItemOutputFormatColumn, QStringLiteral("Output Format"), Qt::AlignCenter, 140);
    fileList_->InsertColumn(kItemSizeColumn, QStringLiteral("Estimate Size"), Qt::AlignLeft | Qt::AlignVCenter, 100);
    fileList_->setIconSize(QSize(16, 15));
    // Paths too long for their column keep both ends: the folder's start and the file's name.
    fileList_->setTextElideMode(Qt::ElideMiddle);
    listImage_ = ListItemImage();

    // Indexed in step with kButtonStrips; the static_assert catches a count mismatch but not a
    // wrong order. Add DVD, the large Setting, maximise and restore load no strip.
    CAlphaButton* const buttons[] = {menuFiles_, menuTools_, menuEdit_, menuHelp_, add_,    edit_, remove_, clear_,
                                     setting_,   go_,        min_,      close_,    browse_, open_, format_, home_};
    static_assert(std::size(kButtonStrips) == sizeof(buttons) / sizeof(buttons[0]));
    for (size_t i = 0; i < std::size(kButtonStrips); ++i) {
        QString path;
        if (!ProgramFilePath(QString::fromUtf8(kButtonStrips[i]), path) || !buttons[i]->LoadImage(path))
            return false;
    }
    restore_->hide();
    max_->setEnabled(false);
    restore_->setEnabled(false);

    // The panel is shown before its initialised state is checked. On failure it stays a child of
    // the window but is not passed to SetPlayerPanel.
    playerPanel_ = new CPlayerDlg(this);
    playerPanel_->show();
    if (!playerPanel_->initialised())
        return false;
    SetPlayerPanel(playerPanel_);
    return true;
}

void CLumMediaDlg::LoadFormatTables()
{
    std::string folder;
    // Without the program folder nothing is read, and catalogue_ keeps its current contents.
    if (!GetAppPathWithSeparator(folder))
        return;
    // Read on a worker since the program started, or here when nobody started it (tests, tools).
    std::optional<FormatTables> started = TakeStartedFormatTables(folder);
    FormatTables tables = started ? std::move(*started) : ReadFormatTables(folder);
    catalogue_ = std::move(tables.catalogue);
    // A current-format file was read only when current_format is set. Its profile may yield a
    // message, which is shown only when it is non-empty.
    if (!tables.current_format)
        return;
    const QString message = QString::fromUtf8(ProfileLoadMessage(*tables.current_format));
    if (!message.isEmpty())
        ShowMessageBox(this, message);
}

// Loads the bands in order and stops at the first failure, leaving the later bands unloaded. Only
// a full success schedules a repaint.
bool CLumMediaDlg::LoadSkinBands()
{
    SkinBitmap* bands[] = {&top_, &middle_, &bottom_};
    static_assert(std::size(kBands) == sizeof(bands) / sizeof(bands[0]));
    for (size_t i = 0; i < std::size(kBands); ++i) {
        QString path;
        if (!ProgramFilePath(QString::fromUtf8(kBands[i]), path) || !LoadBitmapFromFile(path, *bands[i]))
            return false;
    }
    update();
    return true;
}

// Edit's tip reads "Customize", and both Setting buttons share one tip. Add DVD and the large
// Setting get tips even though LayoutControls hides them.
void CLumMediaDlg::InitToolTips()
{
    struct Tip {
        QWidget* control;
        const char* text;
    };
    const Tip tips[] = {
        {addDvd_, "Load DVD"},
        {add_, "Load File(s)"},
        {remove_, "Remove Files"},
        {clear_, "Clear file list"},
        {edit_, "Customize"},
        {settingLarge_, "Advanced Profile Settings"},
        {setting_, "Advanced Profile Settings"},
        {go_, "Start Conversion"},
        {open_, "Open output folder"},
        {browse_, "Select output folder"},
    };
    for (const Tip& tip : tips)
        tip.control->setToolTip(QString::fromUtf8(tip.text));
}

void CLumMediaDlg::LayoutControls()
{
    // Places controls from the client rectangle's edges L, T, R and B. The list is fixed at 497 x
    // 325, offset (32, 149), and most lower controls hang off it. With the client origin at (0,
    // 0), the list spans x 32 to 529 and y 149 to 474.
    const QRect& client = clientRect();
    const int L = client.left();
    const int T = client.top();
    const int R = L + client.width();
    const int B = T + client.height();

    const QRect list(L + 32, T + 149, 497, 325);
    if (fileList_)
        fileList_->setGeometry(list);

    for (CAlphaButton* button : {menuFiles_, menuEdit_, menuTools_, menuHelp_, add_})
        button->MoveTo(button->x(), button->y());
    // Edit, Remove and Clear follow Add in one row.
    CAlphaButton* previous = add_;
    // Each button's x is the previous button's x plus that button's strip frame width plus 5, and
    // each takes Add's y. For example, with Add at x 32 and a 60-pixel frame, Edit goes to x 97.
    for (CAlphaButton* button : {edit_, remove_, clear_}) {
        button->MoveTo(previous->x() + previous->strip().GetFrameSize().width() + 5, add_->y());
        previous = button;
    }
    addDvd_->hide();
    settingLarge_->hide();
    home_->MoveRightAligned(R - kHomeRightMargin, T + 70);

    const QSize labelSize = GetWindowTextExtent(formatLabel_);
    // The Format label sits 40 pixels under the list's bottom (474 + 40 = 514 with the list as
    // above). The Output label sits 20 pixels under the Format label, at the same size.
    formatLabel_->setGeometry(QRect(QPoint(list.left(), list.top() + list.height() + 40), labelSize));
    outputLabel_->setGeometry(QRect(QPoint(list.left(), formatLabel_->y() + formatLabel_->height() + 20), labelSize));

    // Setting's right edge is 10 pixels past the list's right edge, 35 pixels under the list's
    // bottom. The output box runs from 2 pixels right of the Output label to 3 pixels short of
    // Setting.
    setting_->MoveRightAligned(list.left() + list.width() + 10, list.top() + list.height() + 35);
    const int editLeft = outputLabel_->x() + outputLabel_->width() + 2;
    outputEdit_->setGeometry(editLeft, outputLabel_->y(), setting_->x() - 3 - editLeft, 20);
    // The format button takes the output box's left and width, 38 pixels higher and 24 high.
    // Browse sits 8 pixels under Setting at Setting's size; Open sits 2 pixels right of Browse.
    format_->setGeometry(outputEdit_->x(), outputEdit_->y() - 38, outputEdit_->width(), 24);
    browse_->setGeometry(setting_->x(), setting_->y() + setting_->height() + 8, setting_->width(), setting_->height());
    open_->setGeometry(browse_->x() + browse_->width() + 2, browse_->y(), browse_->width(), browse_->height());

    const QSize goSize = go_->strip().GetFrameSize();
    // Go's bottom-right corner is kept 55 pixels from the client's right and 30 pixels from its
    // bottom.
    go_->MoveTo(R - 55 - goSize.width(), B - 30 - goSize.height());
    PlaceCaptionButtons();
    if (playerPanel_)
        playerPanel_->setGeometry(R - 312, T + 140, 289, 343);
}

void CLumMediaDlg::PlaceCaptionButtons()
{
    const int R = clientRect().left() + clientRect().width();
    const int T = clientRect().top();
    // Close's right edge is 15 pixels inside the client's right edge, 2 pixels below the top.
    // Minimise's right edge is 2 pixels left of close.
    close_->MoveRightAligned(R - 15, T + 2);
    min_->MoveRightAligned(close_->x() - 2, T + 2);
}

bool CLumMediaDlg::event(QEvent* event)
{
    // The picker's selection arrives as a control event carrying a FormatItem pointer and is
    // consumed here; every other event goes to QDialog.
    if (ControlMessage(event) == WM_XMENU_SELECTITEM) {
        OnFormatPicked(static_cast<ControlEvent*>(event)->lparamPointer<const FormatItem>());
        return true;
    }
    return QDialog::event(event);
}

void CLumMediaDlg::PaintSkin(QPainter& painter)
{
    // The first paint queues ReadyPicker, so the picker is built after this paint returns rather
    // than during it; the flag allows only one request.
    if (!pickerQueued_) {
        pickerQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { ReadyPicker(); }, Qt::QueuedConnection);
    }
    // The buttons are children: Qt paints them over this skin by themselves.
    const int R = clientRect().width();
    const int B = clientRect().height();
    // Fixed band heights: top 0–130 and middle 130–493. The bottom band runs from 493 to the
    // client's bottom, for example 107 pixels high with a 600-pixel client.
    StretchBitmapToRect(QRect(0, 0, R, 130), painter, top_);
    StretchBitmapToRect(QRect(0, 130, R, 363), painter, middle_);
    StretchBitmapToRect(QRect(0, 493, R, B - 493), painter, bottom_);
}

std::unique_ptr<QMenu> CLumMediaDlg::PrepareMenu(int menuId)
{
    // Returns null when BuildPopupMenu has no menu for the id. Only the Edit, Tools and list menus
    // get state-dependent items. Every action with a nonzero command id is wired to OnCommand.
    std::unique_ptr<QMenu> menu = BuildPopupMenu(menuId, this);
    if (!menu)
        return menu;
    switch (menuId) {
    case IDR_MENU_EDIT:
        EnableMenuItem(*menu, ID_EDIT_REMOVE, !fileList_->GetSelectedRows().isEmpty());
        EnableMenuItem(*menu, ID_EDIT_CLEAR, HasTasks());
        break;
    case IDR_MENU_TOOLS:
        // The Tools menu's Setting needs exactly one selected row, while the list menu's Setting
        // allows any non-empty selection.
        EnableMenuItem(*menu, ID_TOOLS_SETTING, fileList_->GetSelectedRows().size() == 1);
        EnableMenuItem(*menu, ID_TOOLS_CUSTOMIZE, SingleSelectionEditable());
        break;
    case IDR_MENU_LIST:
        EnableMenuItem(*menu, ID_LIST_REMOVE, !fileList_->GetSelectedRows().isEmpty());
        EnableMenuItem(*menu, ID_LIST_CUSTOMIZE, SingleSelectionEditable());
        EnableMenuItem(*menu, ID_LIST_SETTING, !fileList_->GetSelectedRows().isEmpty());
        break;
    default:
        break;
    }
    for (QAction* action : menu->actions()) {
        const int command = MenuCommandId(action);
        if (command != 0)
            connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
    }
    return menu;
}

void CLumMediaDlg::ShowMenu(int menuId, CAlphaButton* button)
{
    // The button's area is repainted before the menu runs, and the menu opens at the button's
    // bottom-left corner. exec blocks until the menu closes, and the menu is freed on return.
    std::unique_ptr<QMenu> menu = PrepareMenu(menuId);
    if (!menu)
        return;
    repaint(button->geometry());
    activateWindow();
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
}

void CLumMediaDlg::ShowSystemMenu(const QPoint& globalPos)
{
    if (std::unique_ptr<QMenu> menu = PrepareMenu(IDR_MENU_SYSTEM))
        menu->exec(globalPos);
}

void CLumMediaDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click inside the caption strip opens the window menu; anywhere else gets the default
    // handling.
    if (InCaptionStrip(event->pos()))
        ShowSystemMenu(event->globalPos());
    else
        QDialog::contextMenuEvent(event);
}

void CLumMediaDlg::keyPressEvent(QKeyEvent* event)
{
    // Alt+Space opens the window menu 32 pixels below the window's top-left, the caption strip's
    // height.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::AltModifier)
        ShowSystemMenu(mapToGlobal(QPoint(0, 32)));
    else
        QDialog::keyPressEvent(event);
}

void CLumMediaDlg::OnCommand(int commandId)
{
    // Paired menu ids (Edit and list variants) share one handler, and SC_CLOSE and Exit both
    // reject the dialog. Any other id from ID_FORMAT_FIRST to ID_FORMAT_LAST is taken as a format
    // id.
    switch (commandId) {
    case IDM_ABOUTBOX:
        OnHelpAbout();
        break;
    case SC_MINIMIZE:
        OnBnClickedMin();
        break;
    case SC_CLOSE:
        reject();
        break;
    case ID_FILES_ADD:
        OnAddFiles();
        break;
    case ID_ADD_DVD:
        OnAddDvd();
        break;
    case ID_FILES_EXIT:
        reject();
        break;
    case ID_EDIT_REMOVE:
    case ID_LIST_REMOVE:
        OnBnClickedRemove();
        break;
    case ID_EDIT_CLEAR:
    case ID_LIST_CLEAR:
        OnBnClickedClear();
        break;
    case ID_TOOLS_CUSTOMIZE:
    case ID_LIST_CUSTOMIZE:
        OnBnClickedEdit();
        break;
    case ID_TOOLS_SETTING:
    case ID_LIST_SETTING:
        OnSetting();
        break;
    case ID_HELP_HELP:
        OnHelpHelp();
        break;
    case ID_HELP_ABOUT:
        OnHelpAbout();
        break;
    case ID_STOP_ALL_TASKS:
        OnStopAllTasks();
        break;
    default:
        if (commandId >= ID_FORMAT_FIRST && commandId <= ID_FORMAT_LAST)
            OnFormatCommand(commandId);
        break;
    }
}

void CLumMediaDlg::OnHelpHelp()
{
    QString path;
    // Opens the help file from the program folder, and does nothing when its path cannot be
    // resolved.
    if (ProgramFilePath(QString::fromUtf8(kHelpFileName), path))
        ShellOpen(path);
}

void CLumMediaDlg::OnHelpAbout()
{
    CAboutDlg about(this);
    RunModal(about);
}

void CLumMediaDlg::OnBnClickedMin()
{
    showMinimized();
}

void CLumMediaDlg::OnBnClickedClose()
{
    // The close button posts a quit message, while the Close and Exit commands reject the dialog.
    PostQuitMessage(0);
}

void CLumMediaDlg::OnBnClickedMaximize()
{
    showMaximized();
    restore_->hide();
    max_->show();
}

void CLumMediaDlg::OnBnClickedRestore()
{
    showNormal();
    max_->hide();
    restore_->show();
}

void CLumMediaDlg::DestroyWindow()
{
    // Runs at most once: the window is hidden first, then owned windows, rows and tasks are
    // deleted.
    if (destroyed_)
        return;
    destroyed_ = true;
    hide();
    // The player panel goes first, before the tasks it may show; no task is handed to it any more.
    player_ = &playerStandIn_;
    delete playerPanel_;
    playerPanel_ = nullptr;
    delete picker_;
    picker_ = nullptr;
    loadWindow_.reset();
    ClearList();
    // An empty profile path means no current-format file was read at start, so nothing is written.
    if (!catalogue_.profile_path.empty())
        SaveUserProfile(catalogue_.current_profile, catalogue_.profile_path, catalogue_.current_format_name);
}
