#pragma once
// The picker's right pane: the formats of one category, each row an icon, the format's name as a
// title and its description wrapped under it. Clicking a row posts the format to the window the
// pane notifies and hides the popup.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include "controls/format_picker/picker_pane.h"

struct FormatCategory;
struct FormatItem;

class CPaintSubitem : public CPaintBase {
public:
    static constexpr int kTitleHeight = 20;
    // Added to the measured height of a description: its margins and a gap before the next row.
    static constexpr int kDescriptionExtra = 15;

    // Loads the row background from "menu_ico"; a file that does not load leaves it undrawn.
    CPaintSubitem();
    // The pictures the constructor reads, program-folder relative.
    static QStringList SkinPictures();

    // Shows another category's formats, from the top and with no highlight. Before the pane's
    // first Init it only remembers the category.
    void SetCategory(FormatCategory* category);
    FormatCategory* category() const { return category_; }

    // Receives WM_XMENU_SELECTITEM with the chosen FormatItem.
    void SetNotifyWindow(QObject* window) { notifyWindow_ = window; }
    QObject* notifyWindow() const { return notifyWindow_; }

    // Shares the category pane's pictures.
    void SetIconCache(const MenuIconCache& icons) { icons_ = icons; }
    const MenuIconCache& iconCache() const { return icons_; }

    // The format of a row in the category's order, or null.
    FormatItem* GetItem(int row) const;
    int RowCount() const;

    int GetPaneKind() const override { return 1; }
    void OnClick(int row) override;
    int HitTest(int x, int y) const override;
    QRect GetItemRect(int row) const override;
    // Measures every description, wrapped to the description band's width in the name font, and
    // stores its height plus kDescriptionExtra in the format's description_height.
    QRect GetContentRect() override;
    void DrawAll(QPainter& painter, const QRect& area) override;
    void DrawItem(QPainter& painter, int row, int state) override;

    // The width descriptions are wrapped to.
    int DescriptionWidth() const;

private:
    FormatCategory* category_ = nullptr;
    QPointer<QObject> notifyWindow_;
    MenuIconCache icons_;
    QFont titleFont_;
};
