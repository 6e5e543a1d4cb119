#pragma once
// The main window: a frameless, skinned 860 x 600 dialog run modally by the application. This
// class holds its part of the frame (controls, skin, layout, menus, tear-down; the caption strip,
// the outline and the paint buffer are CSkinnedDialog's); the item list, adding files, format
// choice, the output folder and the conversion commands are the item commands, declared together
// below: the list and its rows in main_window_items.cpp, adding files in main_window_add.cpp,
// format choice and the output folder in main_window_output.cpp, the settings command in
// main_window_settings.cpp.

#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/player_panel_interface.h"
#include "common/claimed_task.h"
#include "controls/skin_bitmap.h"
#include "engine/format_catalogue.h"
#include "engine/video_task.h"
#include "frame/skinned_dialog.h"

class CAlphaButton;
class CFormatButton;
class CListCtrl_ToolTip;
class CLoadDialog;
class CPlayerDlg;
class CXMenuDlg;
class IPreviewPlayer;
class SkinPictureBatch;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QMenu;

class CLumMediaDlg : public CSkinnedDialog, public IVideoTaskCallback {
    Q_OBJECT
public:
    explicit CLumMediaDlg(QWidget* parent = nullptr);
    ~CLumMediaDlg() override;

    // Tears the window down once: closes the windows it owns, deletes every item's task and saves
    // the current format to "current_format.xml" when that file was read at start. The
    // application calls it when the modal loop has ended; the destructor calls it otherwise.
    void DestroyWindow();

    FormatCatalogue& catalogue() { return catalogue_; }
    const std::string& outputFolder() const { return outputFolder_; }
    CLoadDialog* loadWindow() const { return loadWindow_.get(); }
    // The format picker, made first if it is not yet (see ReadyPicker); null once the window is torn down.
    CXMenuDlg* picker() { return ReadyPicker(); }

    // A menu button's pop-up (141, 142, 143, 144) or the window menu (1) with its items enabled as the window's state
    // allows, without showing it.
    std::unique_ptr<QMenu> PrepareMenu(int menuId);
    // Runs a menu command or a command button's action.
    void OnCommand(int commandId);

    // Applies the format with that id as the current format; nothing when there is none.
    void OnFormatCommand(int formatId);

    // The player panel the list's selection feeds; null restores the window's own panel (or, before
    // it exists or after the tear-down, a stand-in that only keeps the source). The window does not
    // own a panel given here.
    void SetPlayerPanel(IPlayerPanel* panel);
    IPlayerPanel& playerPanel() const { return *player_; }

    // The player the edit dialog previews with; empty restores the program's own.
    void SetPreviewPlayerFactory(std::function<std::unique_ptr<IPreviewPlayer>()> factory);

    // IVideoTaskCallback. Progress may arrive on an encoder's reader thread: the title it sets is
    // handed to the UI thread.
    void OnProgress(IVideoTask* task, float fraction) override;
    void OnFinished(IVideoTask* task, bool success) override;

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Frame. The set-up runs the controls before the skin, with the format tables between.
    void BeginInit() override;
    void SetUp() override;
    void EndInit() override;
    bool InitControls() override;
    bool LoadSkinBands();
    void LoadFormatTables();
    void LayoutControls() override;
    void PlaceCaptionButtons();
    void PaintSkin(QPainter& painter) override;
    void InitToolTips();
    void ShowMenu(int menuId, CAlphaButton* button);
    void ShowSystemMenu(const QPoint& globalPos);
    void OnHelpHelp();
    void OnHelpAbout();
    void OnBnClickedMin();
    void OnBnClickedClose();
    void OnBnClickedMaximize();
    void OnBnClickedRestore();

    // Item commands: the list and its rows.
    void UpdateButtons();
    bool InsertRow(IVideoTask* task);
    void FillRow(int row, IVideoTask* task);
    void RefreshRow(IVideoTask* task);
    void ClearList();
    // Clears the task's callback, stops its encoder when it runs, then deletes it.
    static void DeleteTask(IVideoTask* task);
    // Each first empties the list, then appends in row order the tasks of the selected rows or of
    // all rows; rows without a task are skipped. The selected count is returned.
    int CollectSelectedTasks(std::vector<IVideoTask*>& tasks);
    void CollectAllTasks(std::vector<IVideoTask*>& tasks);
    bool HasTasks() const;
    // Exactly one row is selected and its task's edit settings are bound to it (sources with video).
    bool SingleSelectionEditable();
    void OnLvnItemchangedFileList();
    void OnNMDblclkFileList();
    void OnNMRClickFileList(const QPoint& pos);
    // The player panel shows the only selected row's source, or none.
    void ShowSelectionInPlayer();
    void OnBnClickedRemove();
    void OnBnClickedClear();

    // Adding files. A source is read on a worker thread while the window serves its events (a large
    // MPEG stream is read whole to measure it): the loading window shows how far, the commands are
    // held meanwhile, and closing the window or quitting abandons the read, adding nothing more.
    bool AddFile(const std::string& sourcePath, int kind);
    // Init of the new task, the window responsive; false when it failed or was abandoned.
    bool InitTask(IVideoTask& task, const std::string& sourcePath);
    // Disables the commands (all but the caption's buttons and the player panel) while files are
    // added, and gives them back; the buttons' own rules apply again once released.
    void HoldCommands(bool hold);
    std::vector<QWidget*> CommandWidgets() const;
    void ShowLoadWindow(const QString& sourcePath);
    void RepaintLoadWindowNow();
    void HideLoadWindow();
    // Adds the files in order; one that cannot be added is reported, and then the later ones are
    // still added (Add dialog) or not (drop, stopAtFailure).
    void AddFiles(const QStringList& paths, bool stopAtFailure);
    void OnAddFiles();
    void OnDropFiles(const QList<QUrl>& urls);
    // Adds title set 1 of a DVD-Video folder the user picks (the folder that holds VIDEO_TS, or
    // VIDEO_TS itself) as one item.
    void OnAddDvd();

    // Format choice and the output folder.
    void OnFormatPicked(const FormatItem* item);
    void OnApplyFormatItem(const FormatItem& item);
    // Applies the format to the selected items, makes it the current one and re-targets every
    // output; resetCurrentProfile also resets the profile saved at exit to the format's defaults.
    void ChooseFormat(const FormatItem& item, bool resetCurrentProfile);
    void ApplyFormatToSelectedTasks(const FormatItem& item);
    void ApplyFormatToTask(const FormatItem& item, IVideoTask& task);
    void RetargetOutputs();
    void SetDefaultOutputFolder();
    bool OnBrowseOutputFolder();
    void OnStopAllTasks();

    // The edit command (main_window_edit.cpp): the edit dialog for the only selected item.
    void OnBnClickedEdit();

    // The settings command (main_window_settings.cpp): the settings dialog for the first
    // selected item, then its format and profile for every selected item.
    void OnSetting();
    // Gives every selected item the format and the profile, each keeping its own track lists and
    // source display aspect and resolving "original" against its own source; false when the
    // catalogue has no such format.
    bool ApplyProfileToSelection(const std::string& formatName, const ConversionProfile& profile);
    void OnBnClickedSelectFormat();
    void OnBnClickedBrowse();
    void OnBnClickedOpen();
    void OnBnClickedGo();
    void OnBnClickedHome();

    // The controls, made in the order the tab key walks them, and their signals joined to the commands.
    void CreateControls();
    void ConnectControls();
    CAlphaButton* AddSkinButton(int id, const char* text);
    // The picker stays hidden until the format button opens it, so its set-up (skin, icons, the
    // descriptions measured) need not hold up the window's first showing: it runs after the first
    // paint, or at its first use if that comes sooner.
    CXMenuDlg* ReadyPicker();

    // The skin pictures of the window and its player panel, decoded ahead while the window is built;
    // released when the set-up is done.
    std::unique_ptr<SkinPictureBatch> pictures_;
    std::shared_ptr<ClaimedTask<std::vector<QImage>>> iconPictures_;
    std::future<void> iconHelper_;
    QIcon icon_;
    CListCtrl_ToolTip* fileList_ = nullptr;
    QIcon listImage_;
    std::string outputFolder_;
    FormatCatalogue catalogue_;
    SkinBitmap top_;
    SkinBitmap middle_;
    SkinBitmap bottom_;

    CAlphaButton* menuFiles_ = nullptr;
    CAlphaButton* menuEdit_ = nullptr;
    CAlphaButton* menuTools_ = nullptr;
    CAlphaButton* menuHelp_ = nullptr;
    CAlphaButton* add_ = nullptr;
    CAlphaButton* addDvd_ = nullptr;
    CAlphaButton* edit_ = nullptr;
    CAlphaButton* settingLarge_ = nullptr;
    CAlphaButton* remove_ = nullptr;
    CAlphaButton* clear_ = nullptr;
    CAlphaButton* go_ = nullptr;
    CAlphaButton* min_ = nullptr;
    CAlphaButton* max_ = nullptr;
    CAlphaButton* restore_ = nullptr;
    CAlphaButton* close_ = nullptr;
    CAlphaButton* browse_ = nullptr;
    CAlphaButton* open_ = nullptr;
    CAlphaButton* home_ = nullptr;
    CFormatButton* format_ = nullptr;
    CAlphaButton* setting_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    QLabel* outputLabel_ = nullptr;
    QLineEdit* outputEdit_ = nullptr;
    // The window's own player panel, right of the list; a child, destroyed first at the tear-down.
    CPlayerDlg* playerPanel_ = nullptr;
    PlayerPanelStandIn playerStandIn_;
    IPlayerPanel* player_ = &playerStandIn_;
    CXMenuDlg* picker_ = nullptr;  // made by ReadyPicker
    bool pickerQueued_ = false;
    std::unique_ptr<CLoadDialog> loadWindow_;
    std::function<std::unique_ptr<IPreviewPlayer>()> previewPlayerFactory_;

    bool destroyed_ = false;
    bool commandsHeld_ = false;
    std::vector<QPointer<QWidget>> heldEnabled_;  // held widgets that were enabled
    bool addAbandoned_ = false;                   // the window closed or the program quit during a read
};
