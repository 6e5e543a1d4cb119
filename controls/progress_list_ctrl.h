#pragma once
// The progress dialog's task list: rows 16 pixels high drawn by the list itself, and every cell
// whose text ends in "%" shown as a framed bar of the number it starts with, the text centred over
// it.

#include <QColor>
#include <QStyledItemDelegate>

#include "controls/list_ctrl_ex.h"

class CProgressListCtrlEx;

// How a progress cell reads its text: a text ending in '%' is a progress cell, and its bar follows
// the decimal number at its start (0 when there is none; not limited to 0 ... 100).
bool IsProgressText(const QString& text);
int ProgressValue(const QString& text);
// Right edge (exclusive) of the filled part of a bar across [left, left + width): value percent of
// the width, rounded, kept inside the bar.
int ProgressBarRight(int left, int width, int value);

struct ProgressListColours {
    QColor text;
    QColor background;
    QColor selectedText;
    QColor selectedBackground;
    QColor bar;
};

class ProgressCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProgressCellDelegate(CProgressListCtrlEx* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CProgressListCtrlEx* list_;
};

class CProgressListCtrlEx : public CListCtrlEx {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;

    explicit CProgressListCtrlEx(QWidget* parent = nullptr);

    // The height of every row.
    virtual int MeasureItem() const { return kRowHeight; }
    // Applies MeasureItem to every row again.
    void RemeasureItems();

    const ProgressListColours& colours() const { return colours_; }
    void SetBarColor(const QColor& colour);

    // A selected row shows as selected while the list has the focus, or always when this is set.
    void SetShowSelectionAlways(bool on);
    bool showSelectionAlways() const { return showSelectionAlways_; }
    // Whether a selected row is drawn as selected now.
    bool ShowsSelection() const { return showSelectionAlways_ || hasFocus(); }

    // Draws one cell as the list shows it: the row's fill, then a bar or the text.
    void DrawCell(QPainter& painter, const QRect& cell, const QString& text, bool selected) const;

private:
    ProgressListColours colours_;
    bool showSelectionAlways_ = false;
};
