#pragma once
// The picker's left pane: one 30-pixel row per category of the catalogue, with its icon, its name
// and an arrow. Hovering a row tells the popup to show that category's formats.

#include <QStringList>
#include <deque>

#include "controls/format_picker/picker_pane.h"
#include "controls/image_strip.h"

struct FormatCategory;

class CPaintCategory : public CPaintBase {
public:
    static constexpr int kRowHeight = 30;

    // Loads the row background and the arrow from "menu_ico"; a file that does not load leaves
    // that part undrawn.
    CPaintCategory();
    // The pictures the constructor reads, program-folder relative.
    static QStringList SkinPictures();

    // The catalogue's category list, stored before the popup is set up; null shows no rows.
    void SetCategoryList(std::deque<FormatCategory>* categories) { categories_ = categories; }
    std::deque<FormatCategory>* categoryList() const { return categories_; }
    int CategoryCount() const;

    // Loads the icon of every category from "menu_ico" and of every format from "menu_ico/sub".
    void LoadIcons();
    // The files LoadIcons reads for the categories, program-folder relative.
    static QStringList IconFiles(const std::deque<FormatCategory>& categories);
    const MenuIconCache& iconCache() const { return icons_; }

    int GetPaneKind() const override { return 0; }
    void OnClick(int row) override;
    int HitTest(int x, int y) const override;
    QRect GetItemRect(int row) const override;
    QRect GetContentRect() override;
    void DrawAll(QPainter& painter, const QRect& area) override;
    void DrawItem(QPainter& painter, int row, int state) override;

private:
    std::deque<FormatCategory>* categories_ = nullptr;
    ImageStrip arrow_;
    MenuIconCache icons_;
};
