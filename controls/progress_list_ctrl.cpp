/*
 * Draws the progress list through a delegate that fills each cell, draws the check box where the
 * style places it, and hands the rest of the cell back to the list's DrawCell, which draws a
 * framed bar or centred text. Rows are held at MeasureItem's height by a fixed vertical header,
 * and colours are read from the palette once, with only the bar colour changing later.
 */
#include "controls/progress_list_ctrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cmath>

#include "common/number_text.h"

namespace {

// The cell's text and bar keep this distance from its edges.
constexpr int kCellInsetX = 2;
constexpr int kCellInsetY = 1;

}  // namespace

bool IsProgressText(const QString& text)
{
    return text.endsWith(QLatin1Char('%'));
}

int ProgressValue(const QString& text)
{
    // With no number at the start, as in "%" alone, the value is 0.
    return ParseLeadingInt(text.toStdString()).value_or(0);
}

int ProgressBarRight(int left, int width, int value)
{
    // Example: value 45 over a width of 98 gives round(44.1) = 44, so the fill ends at left + 44;
    // 150 is held to the width, -10 to 0, and a negative width counts as 0.
    const double filled = std::round(static_cast<double>(value) * width / 100.0);
    return left + static_cast<int>(std::clamp(filled, 0.0, static_cast<double>(std::max(width, 0))));
}

ProgressCellDelegate::ProgressCellDelegate(CProgressListCtrlEx* list) : QStyledItemDelegate(list), list_(list) {}

void ProgressCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // An unfocused list without SetShowSelectionAlways paints its selected rows like the others.
    const bool selected = (option.state & QStyle::State_Selected) && list_->ShowsSelection();
    QRect cell = option.rect;
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect, selected ? list_->colours().selectedBackground : list_->colours().background);
    // The check box of the first cell, where the style puts it; the text takes the rest.
    if (index.data(Qt::CheckStateRole).isValid()) {
        QStyleOptionViewItem check = option;
        initStyleOption(&check, index);
        // The indicator is styled without the selection, so it looks the same on every row.
        check.state &= ~QStyle::State_Selected;
        const QRect box = list_->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, list_);
        check.rect = box;
        check.state |= index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        list_->style()->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, list_);
        // The text or bar starts one pixel right of the box, so it never covers the check box.
        cell.setLeft(box.right() + 1);
    }
    list_->DrawCell(*painter, cell, index.data(Qt::DisplayRole).toString(), selected);
    painter->restore();
}

QSize ProgressCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The width comes from the style; the height is always the list's row height.
    return {QStyledItemDelegate::sizeHint(option, index).width(), list_->MeasureItem()};
}

CProgressListCtrlEx::CProgressListCtrlEx(QWidget* parent) : CListCtrlEx(parent)
{
    // The system colours are read once.
    const QPalette palette = QApplication::palette(this);
    // Order follows ProgressListColours: text, background, selected text, selected background,
    // then the yellow of the bar.
    colours_ = {palette.color(QPalette::Active, QPalette::Text), palette.color(QPalette::Active, QPalette::Base),
                palette.color(QPalette::Active, QPalette::HighlightedText),
                palette.color(QPalette::Active, QPalette::Highlight), QColor(255, 222, 0)};
    setItemDelegate(new ProgressCellDelegate(this));
    QHeaderView* rows = verticalHeader();
    rows->setMinimumSectionSize(MeasureItem());
    rows->setDefaultSectionSize(MeasureItem());
    rows->setSectionResizeMode(QHeaderView::Fixed);
}

void CProgressListCtrlEx::RemeasureItems()
{
    QHeaderView* rows = verticalHeader();
    // The minimum can only shrink, so a subclass giving a smaller height is not held at the
    // constructor's minimum.
    rows->setMinimumSectionSize(std::min(rows->minimumSectionSize(), MeasureItem()));
    rows->setDefaultSectionSize(MeasureItem());
    for (int row = 0; row < rowCount(); ++row)
        setRowHeight(row, MeasureItem());
}

void CProgressListCtrlEx::SetBarColor(const QColor& colour)
{
    colours_.bar = colour;
    viewport()->update();
}

void CProgressListCtrlEx::SetShowSelectionAlways(bool on)
{
    showSelectionAlways_ = on;
    viewport()->update();
}

void CProgressListCtrlEx::DrawCell(QPainter& painter, const QRect& cell, const QString& text, bool selected) const
{
    const QRect inner = cell.adjusted(kCellInsetX, kCellInsetY, -kCellInsetX, -kCellInsetY);
    painter.save();
    painter.setFont(font());
    if (IsProgressText(text)) {
        // A black frame on the cell's border, then the bar and the empty part inside it.
        painter.setPen(Qt::black);
        painter.setBrush(Qt::white);
        // One pixel less on the right and bottom, as a rectangle drawn with a one-pixel pen covers
        // one pixel more than its size.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
        const QRect bar = inner.adjusted(1, 1, -1, -1);
        const int barRight = ProgressBarRight(bar.left(), bar.width(), ProgressValue(text));
        painter.fillRect(QRect(bar.left(), bar.top(), barRight - bar.left(), bar.height()), colours_.bar);
        // The part right of the fill takes the list background; a full bar leaves it zero wide.
        painter.fillRect(QRect(barRight, bar.top(), bar.left() + bar.width() - barRight, bar.height()),
                         colours_.background);
        painter.setPen(colours_.text);
        painter.drawText(bar, Qt::AlignCenter | Qt::TextSingleLine, text);
    } else {
        painter.setPen(selected ? colours_.selectedText : colours_.text);
        // Plain text is clipped to the inset, so a long text does not spill into the next cell.
        painter.setClipRect(inner, Qt::IntersectClip);
        painter.drawText(inner, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    painter.restore();
}
