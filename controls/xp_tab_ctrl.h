#pragma once
// The edit dialog's tab control: fixed-size tabs drawn from a two-half bitmap (left half the
// selected tab, right half the others) over a three-slice pane background. Each tab carries the
// page it shows; the control swaps the pages when the selection changes. A tab may have a close
// box, whose click is sent to the parent as WM_XPTAB_CLOSETAB.

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include "controls/skin_bitmap.h"

class CXPTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CXPTabCtrl(QWidget* parent = nullptr);

    // Each setter keeps the old picture and gives false when the file does not load.
    bool SetTabBitmap(const QString& path);
    bool SetBackgroundBitmap(const QString& path);

    // Every tab's item rectangle takes this size.
    void SetItemSize(QSize size);
    QSize itemSize() const { return itemSize_; }
    // Inserts a tab before index (appends when beyond the end) and returns its index. The page is
    // not owned; it is shown and hidden as its tab is selected.
    int InsertItem(int index, const QString& text, QWidget* page = nullptr);
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    QString GetItemText(int index) const;
    QWidget* GetItemPage(int index) const;
    void SetItemCloseBox(int index, bool closeBox);
    int GetCurSel() const { return current_; }

    // Shows the tab's page, hides the current one when it differs and selects the tab, without
    // the selection notifications.
    void SelectTab(int index);

    // Geometry in client pixels. The item rectangle is the tab's slot; the tab drawn for it is
    // widened 2 px to the left for the first tab and starts 4 px in for the others (a gap between
    // tabs), and takes the client's full height.
    // An item's slot: the set item size, widened to its text where the text needs more.
    QRect GetItemRect(int index) const;
    QRect TabRect(int index) const;
    QRect CloseBoxRect(int index) const;
    // The tab whose item rectangle holds the point across, or -1.
    int HitTest(QPoint point) const;

signals:
    // A click or a key changed the selection; the new page is already shown.
    void selectionChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int ItemWidth(int index) const;
    struct Item {
        QString text;
        QPointer<QWidget> page;
        bool closeBox = false;
    };

    // The selection change a user makes: the old page hidden, the new one shown, then notified.
    void ChangeSelection(int index);
    void ShowPage(int index, bool show);
    void DrawTab(QPainter& painter, int index);

    QList<Item> items_;
    int current_ = -1;
    QSize itemSize_{100, 20};
    QPoint lastMouse_{-1, -1};
    SkinBitmap tabBitmap_;
    // The tab bitmap keyed on magenta for its edge columns.
    QImage tabEdges_;
    SkinBitmap background_;
};
