/*
 * Gives QTableWidget a row-and-column list API over the skinned header. Every cell gets its
 * QTableWidgetItem when its row or column is inserted, so item() finds any existing cell.
 * alignments_ runs parallel to the columns, so rows added later take their column's alignment.
 * Owner data lives as an integer in the first cell under kDataRole. A check box exists only in
 * first cells of rows inserted while checkBoxes_ is set.
 */
#include "controls/list_ctrl_ex.h"

#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>

#include "controls/control_messages.h"
#include "controls/gui_font.h"

namespace {

// Role of the owner pointer in each row's first cell.
constexpr int kDataRole = Qt::UserRole;
// Rows as compact as a report list's: room for a 16-pixel icon and the check box.
constexpr int kDefaultRowHeight = 20;

}  // namespace

// The header is parented to the table, which owns it from here on.
CListCtrlEx::CListCtrlEx(QWidget* parent) : QTableWidget(parent), header_(new CHeaderCtrlEx(this))
{
    setHorizontalHeader(header_);
    header_->setStretchLastSection(false);
    header_->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(16);
    verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    setFont(DefaultGuiFont());
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setShowGrid(true);
    // Dragging a scroll bar's thumb moves the content by pixels, not by whole rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
}

int CListCtrlEx::InsertColumn(int col, const QString& heading, Qt::Alignment alignment, int width)
{
    // E.g. with 2 columns, -3 becomes 0 and 99 becomes 2, an append.
    col = std::clamp(col, 0, columnCount());
    // Cells are centred vertically unless told otherwise.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    insertColumn(col);
    // Inserted at the same index as the column, so alignments_.value(col) in InsertItem reads this
    // column's alignment.
    alignments_.insert(col, alignment);
    setHorizontalHeaderItem(col, new QTableWidgetItem(heading));
    setColumnWidth(col, width);
    // Existing rows get cells in the new column; without them item() would be null there and
    // SetItemText would fail.
    for (int row = 0; row < rowCount(); ++row) {
        auto* cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        cell->setTextAlignment(alignment);
        setItem(row, col, cell);
    }
    return col;
}

int CListCtrlEx::InsertItem(int row, const QString& text)
{
    // A row without columns would have no first cell to hold text, data or a check box.
    if (columnCount() == 0)
        return -1;
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    for (int col = 0; col < columnCount(); ++col) {
        auto* cell = new QTableWidgetItem;
        Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (col == 0 && checkBoxes_) {
            flags |= Qt::ItemIsUserCheckable;
            cell->setCheckState(Qt::Unchecked);
        }
        cell->setFlags(flags);
        // Columns not known to alignments_ fall back to left and vertically centred.
        cell->setTextAlignment(alignments_.value(col, Qt::AlignLeft | Qt::AlignVCenter));
        if (col == 0)
            cell->setText(text);
        setItem(row, col, cell);
    }
    return row;
}

bool CListCtrlEx::DeleteItem(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    removeRow(row);
    return true;
}

void CListCtrlEx::DeleteAllItems()
{
    // Removes every row and its items; columns and headings stay.
    setRowCount(0);
}

bool CListCtrlEx::SetItemText(int row, int col, const QString& text)
{
    QTableWidgetItem* cell = item(row, col);
    if (!cell)
        return false;
    cell->setText(text);
    return true;
}

QString CListCtrlEx::GetItemText(int row, int col) const
{
    const QTableWidgetItem* cell = item(row, col);
    return cell ? cell->text() : QString();
}

bool CListCtrlEx::SetItemData(int row, void* owner)
{
    QTableWidgetItem* cell = item(row, 0);
    if (!cell)
        return false;
    // Stored as an integer; the list neither owns nor frees what it points to.
    cell->setData(kDataRole, QVariant::fromValue(reinterpret_cast<quintptr>(owner)));
    return true;
}

void* CListCtrlEx::GetItemData(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    // A row with no data reads as 0, so it returns null like a missing row.
    return cell ? reinterpret_cast<void*>(cell->data(kDataRole).value<quintptr>()) : nullptr;
}

int CListCtrlEx::FindItemByData(const void* owner) const
{
    // Linear; a null owner matches the first row without data.
    for (int row = 0; row < rowCount(); ++row)
        if (GetItemData(row) == owner)
            return row;
    return -1;
}

bool CListCtrlEx::EnsureVisible(int row)
{
    if (row < 0 || row >= rowCount())
        return false;
    // The scroll range follows rows inserted since the last layout.
    executeDelayedItemsLayout();
    const int top = rowViewportPosition(row);
    const int bottom = top + rowHeight(row);
    QScrollBar* bar = verticalScrollBar();
    // Above the viewport: scroll up by the overlap. Below: scroll down by the overflow, but not
    // past the row's top, so a row taller than the viewport shows its top. E.g. viewport 100, top
    // 90, height 20 scrolls by min(10, 90) = 10.
    if (top < 0)
        bar->setValue(bar->value() + top);
    else if (bottom > viewport()->height())
        bar->setValue(bar->value() + std::min(bottom - viewport()->height(), top));
    return true;
}

bool CListCtrlEx::SetCheck(int row, bool checked)
{
    QTableWidgetItem* cell = item(row, 0);
    // Rows inserted before SetCheckBoxes(true) have no checkable cell and return false.
    if (!cell || !(cell->flags() & Qt::ItemIsUserCheckable))
        return false;
    cell->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return true;
}

bool CListCtrlEx::GetCheck(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    return cell && (cell->flags() & Qt::ItemIsUserCheckable) && cell->checkState() == Qt::Checked;
}

QList<int> CListCtrlEx::GetSelectedRows() const
{
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows follows selection order, so the rows are sorted here.
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool CListCtrlEx::event(QEvent* event)
{
    // The skinned header is the table's own from construction and stays attached, so the request
    // to attach it again is answered with nothing to do.
    if (ControlMessage(event) == WM_LISTEX_SUBCLASSHEADER)
        return true;
    return QTableWidget::event(event);
}

int EnableExplorerTheme(QWidget*)
{
    // The widget is not touched.
    return 1;
}
