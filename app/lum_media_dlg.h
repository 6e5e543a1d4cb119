#pragma once
// The main window: a frameless, skinned 860 x 600 dialog run modally by the application. This
// class holds the frame (controls, skin, layout, menus, caption strip, tear-down); the item list,
// adding files, format choice, the output folder and the conversion commands are the item
// commands, declared together below and defined in lum_media_dlg_items.cpp.

#include <QDialog>
#include <QIcon>
#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "caption_drag.h"
#include "format_catalogue.h"
#include "skin_bitmap.h"
#include "video_task.h"

class CAlphaButton;
class CFormatButton;
class CListCtrl_ToolTip;
class CLoadDialog;
class CXMenuDlg;
class QLabel;
class QLineEdit;
class QMenu;

class CLumMediaDlg : public QDialog, public IVideoTaskCallback {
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
    CXMenuDlg* picker() const { return picker_; }

    // A menu button's pop-up (141, 142, 143, 144) or the window menu (1) with its items enabled as the window's state
    // allows, without showing it.
    std::unique_ptr<QMenu> PrepareMenu(int menuId);
    // Runs a menu command or a command button's action.
    void OnCommand(int commandId);

    // Applies the format with that id as the current format; nothing when there is none.
    void OnFormatCommand(int formatId);

    // IVideoTaskCallback.
    void OnProgress(IVideoTask* task, float fraction) override;
    void OnFinished(IVideoTask* task, bool success) override;

protected:
    void setVisible(bool visible) override;
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Frame.
    bool OnInitDialog();
    bool InitControls();
    bool LoadSkinBands();
    void LoadFormatTables();
    void LayoutControls();
    void PlaceCaptionButtons();
    bool UpdateWindowRegion();
    void PaintSkin(QPainter& painter);
    void InitToolTips();
    void ShowMenu(int menuId, CAlphaButton* button);
    void ShowSystemMenu(const QPoint& globalPos);
    void OnHelpHelp();
    void OnHelpAbout();
    void OnBnClickedMin();
    void OnBnClickedClose();
    void OnBnClickedMaximize();
    void OnBnClickedRestore();

    // Item commands.
    void UpdateButtons();
    void ClearList();
    // Each first empties the list, then appends in row order the tasks of the selected rows or of
    // all rows; rows without a task are skipped. The selected count is returned.
    int CollectSelectedTasks(std::vector<IVideoTask*>& tasks);
    void CollectAllTasks(std::vector<IVideoTask*>& tasks);
    bool HasTasks() const;
    // Exactly one row is selected and its task's edit settings are bound to it (sources with video).
    bool SingleSelectionEditable();
    void OnFormatPicked(const FormatItem* item);
    void OnApplyFormatItem(const FormatItem& item);
    void ApplyFormatToSelectedTasks(const FormatItem& item);
    void RetargetOutputs();
    void SetDefaultOutputFolder();
    void OnAddFiles();
    void OnBnClickedRemove();
    void OnBnClickedClear();
    void OnCustomize();
    void OnSetting();
    void OnBnClickedSelectFormat();
    void OnBnClickedBrowse();
    void OnBnClickedOpen();
    void OnBnClickedGo();
    void OnBnClickedHome();

    CAlphaButton* AddSkinButton(int id, const char* text);

    QIcon icon_;
    CListCtrl_ToolTip* fileList_ = nullptr;
    std::string outputFolder_;
    FormatCatalogue catalogue_;
    QRect clientRect_;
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
    // The player panel's place (right of the list) stays empty until the panel exists.
    QWidget* playerPanel_ = nullptr;
    CXMenuDlg* picker_ = nullptr;
    std::unique_ptr<CLoadDialog> loadWindow_;

    CaptionDrag* captionDrag_;
    bool initialised_ = false;
    bool destroyed_ = false;
};
