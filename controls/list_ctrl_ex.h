#pragma once
// The report lists of the skinned windows: a table with the skinned header, whole-row selection,
// pixel scrolling both ways, and the few row operations their owners use (column set-up, cell
// texts, a check box in the first column, one pointer of owner data per row).

#include <QTableWidget>

#include "controls/header_ctrl_ex.h"

class CListCtrlEx : public QTableWidget {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);

    CHeaderCtrlEx* GetHeaderCtrl() const { return header_; }

    // Inserts a column before col (appends when col is past the end); cells of the column are
    // aligned as given. The index of the new column.
    int InsertColumn(int col, const QString& heading, Qt::Alignment alignment, int width);

    // Rows get a check box in their first cell from the next InsertItem on.
    void SetCheckBoxes(bool on) { checkBoxes_ = on; }
    bool HasCheckBoxes() const { return checkBoxes_; }

    // Inserts a row before row (appends when row is past the end) with text in its first cell;
    // -1 when the list has no columns.
    int InsertItem(int row, const QString& text);
    bool DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const { return rowCount(); }

    // False when the cell does not exist.
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;

    // Owner data of a row (the main list keeps its tasks here); null for a row that does not exist.
    bool SetItemData(int row, void* owner);
    void* GetItemData(int row) const;
    // The first row holding data, or -1.
    int FindItemByData(const void* owner) const;

    // Check box of a row: false for a row without one.
    bool SetCheck(int row, bool checked);
    bool GetCheck(int row) const;

    // Selected rows, top to bottom.
    QList<int> GetSelectedRows() const;

    // Scrolls up or down just far enough to show the whole row; the horizontal position stays.
    // False for a row that does not exist.
    bool EnsureVisible(int row);

protected:
    bool event(QEvent* event) override;

private:
    CHeaderCtrlEx* header_;
    bool checkBoxes_ = false;
    QList<Qt::Alignment> alignments_;
};

// The list's platform theme. Qt draws lists in its own style, so this takes the path of a system
// without visual themes: nothing changes and the result is 1.
int EnableExplorerTheme(QWidget* list);
