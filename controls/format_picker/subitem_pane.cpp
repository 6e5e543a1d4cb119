/*
 * Lists the formats of one category as rows of varying height, each a title band of kTitleHeight
 * pixels above a wrapped description band. GetContentRect measures every description and writes
 * the height into the item's description_height. RowHeight, HitTest, GetItemRect and DrawAll all
 * read that field, so until GetContentRect has run they use whatever height the items already
 * hold. A row is found by walking the category's items in order and adding up heights, so each
 * lookup is linear in the row number. A click posts the item's pointer to the notify window and
 * hides the owner.
 */
#include "controls/format_picker/subitem_pane.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <algorithm>

#include "controls/control_messages.h"
#include "controls/gui_font.h"
#include "engine/format_catalogue.h"

namespace {

// Column where the icon starts; kTextLeft is where the icon band ends and the title and
// description start.
constexpr int kIconLeft = 5;
constexpr int kTextLeft = 50;
constexpr int kTextInset = 3;
// Right margin of the description band; DescriptionWidth and DrawItem both use it, so their widths
// agree.
constexpr int kDescriptionRightInset = 8;  // the inset and 5 more

constexpr const char* kRowBackground = "menu_ico/menu_background_sub.bmp";

// A row is the title band plus the measured description, e.g. a description_height of 43 gives 20
// + 43 = 63.
int RowHeight(const FormatItem& item)
{
    return CPaintSubitem::kTitleHeight + item.description_height;
}

}  // namespace

// 13 is a positive cell height, so FontFromLogFont makes lround(13 * 0.85) = 11 pixels; weight 700
// and underlined, not italic.
CPaintSubitem::CPaintSubitem() : titleFont_(FontFromLogFont({"System", 13, 700, false, true}))
{
    LoadRowBackground(QString::fromUtf8(kRowBackground));
}

QStringList CPaintSubitem::SkinPictures()
{
    return {QString::fromUtf8(kRowBackground)};
}

void CPaintSubitem::SetCategory(FormatCategory* category)
{
    if (category == category_)
        return;
    category_ = category;
    if (!owner())
        return;
    // Init with the pane's current rectangle re-lays out the new category; the pointer is
    // forgotten and the pane repainted only after Init succeeds.
    if (!Init(owner(), paneRect()))
        return;
    ForgetPointer();
    owner()->repaint(paneRect());
}

FormatItem* CPaintSubitem::GetItem(int row) const
{
    if (!category_ || row < 0 || row >= RowCount())
        return nullptr;
    // Steps row times from the first item, matching the order HitTest and DrawAll walk.
    return &std::next(category_->items.begin(), row)->second;
}

int CPaintSubitem::RowCount() const
{
    return category_ ? static_cast<int>(category_->items.size()) : 0;
}

void CPaintSubitem::OnClick(int row)
{
    FormatItem* item = GetItem(row);
    if (!item)
        return;
    // The receiver gets a pointer into the category's items, which stays valid only as long as the
    // category does.
    PostControlEvent(notifyWindow_, WM_XMENU_SELECTITEM, 0, reinterpret_cast<intptr_t>(item));
    if (owner())
        owner()->hide();
}

// x outside the pane or y below the last row gives -1; e.g. rows of 63 and 35 put y = 70 in row 1,
// since 63 <= 70 < 98.
int CPaintSubitem::HitTest(int x, int y) const
{
    if (!category_ || x < 0 || x >= paneRect().width())
        return -1;
    int top = 0;
    int row = 0;
    for (const auto& [name, item] : category_->items) {
        const int bottom = top + RowHeight(item);
        if (y >= top && y < bottom)
            return row;
        top = bottom;
        ++row;
    }
    return -1;
}

// A row that does not exist yields a zero-height rectangle at the top, which DrawItem treats as
// nothing to draw.
QRect CPaintSubitem::GetItemRect(int row) const
{
    if (!category_ || row < 0 || row >= RowCount())
        return {0, 0, paneRect().width(), 0};
    int top = 0;
    auto it = category_->items.begin();
    for (int i = 0; i < row; ++i, ++it)
        top += RowHeight(it->second);
    return {0, top, paneRect().width(), RowHeight(it->second)};
}

// E.g. a pane 300 wide gives 300 - 53 - 8 = 239, the same width DrawItem's description rectangle
// spans.
int CPaintSubitem::DescriptionWidth() const
{
    return paneRect().width() - (kTextLeft + kTextInset) - kDescriptionRightInset;
}

QRect CPaintSubitem::GetContentRect()
{
    int total = 0;
    if (category_) {
        // Wraps in nameFont_, the font DrawItem draws descriptions in, so measured and drawn
        // heights match.
        const QFontMetrics metrics(nameFont_);
        // At least 1, so a pane narrower than the margins still wraps instead of passing a width
        // of 0 or less.
        const int width = std::max(DescriptionWidth(), 1);
        for (auto& [name, item] : category_->items) {
            const QString description = QString::fromStdString(item.description);
            const int height =
                description.isEmpty()
                    ? 0
                    : metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, description).height();
            // An empty description still gets kDescriptionExtra, so its row is 20 + 0 + 15 = 35
            // pixels.
            item.description_height = height + kDescriptionExtra;
            total += RowHeight(item);
        }
    }
    // At least as tall as the pane, so a short list still fills it.
    return {0, 0, paneRect().width(), std::max(total, paneRect().height())};
}

void CPaintSubitem::DrawAll(QPainter& painter, const QRect& area)
{
    if (!rowBackground_.isNull())
        StretchBitmapToRect(QRect(QPoint(0, 0), rowBackground_.size()), painter, rowBackground_);
    if (!category_)
        return;
    // Rows are drawn in order, so that one reaching into the next is covered by it as before.
    const int overhang = Overhang(icons_);
    // The overhang widens the band so rows whose icons reach into the area are redrawn; e.g. area
    // top 100, height 50 and overhang 4 draw rows with bottom > 96 and top < 154.
    const int from = area.top() - overhang;
    const int to = area.top() + area.height() + overhang;
    int top = 0;
    int row = 0;
    for (const auto& [name, item] : category_->items) {
        // Tops only grow, so once a row starts below the band no later row can reach it.
        if (top >= to)
            break;
        const int bottom = top + RowHeight(item);
        if (bottom > from)
            DrawItem(painter, row, kRowNormal);
        top = bottom;
        ++row;
    }
}

void CPaintSubitem::DrawItem(QPainter& painter, int row, int state)
{
    const FormatItem* item = GetItem(row);
    const QRect rect = GetItemRect(row);
    if (!item || rect.height() <= 0)
        return;
    const int left = rect.left();
    const int top = rect.top();
    const int right = rect.left() + rect.width();
    const int bottom = rect.top() + rect.height();

    DrawRowBackground(painter, rect, state, QMargins(1, 1, 1, 1));
    DrawMenuIcon(painter, icons_, item->ico, left + kIconLeft, top, left + kTextLeft, bottom);

    painter.save();
    painter.setPen(Qt::black);
    // QPoint corners are inclusive, hence the -1s; the title runs from top + 3 to top + 16.
    const QRect title(QPoint(left + kTextLeft + kTextInset, top + kTextInset),
                      QPoint(right - kTextInset - 1, top + kTitleHeight - kTextInset - 1));
    painter.setFont(titleFont_);
    // The clip keeps a long name from running past the title band.
    painter.setClipRect(title);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, QString::fromStdString(item->name));

    // The description starts 3 pixels below the title band and ends 4 above the row's bottom.
    const QRect description(QPoint(left + kTextLeft + kTextInset, top + kTitleHeight + kTextInset),
                            QPoint(right - kDescriptionRightInset - 1, bottom - kTextInset - 1));
    painter.setFont(nameFont_);
    painter.setClipRect(description);
    painter.drawText(description, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     QString::fromStdString(item->description));
    // Undoes the pen, font and clip, so the next row starts from the painter's prior state.
    painter.restore();
}
