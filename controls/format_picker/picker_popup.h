#pragma once
// The format picker: a borderless popup of 603 x 483 pixels with the catalogue's categories on the
// left, the formats of the category under the pointer on the right, and under each pane a strip
// with two arrow buttons that scroll it. Clicking a format posts WM_XMENU_SELECTITEM to the window
// it notifies and hides the popup; a click outside it or the activation of another window hides
// it too. Hiding keeps the panes' scroll, highlight and category for the next showing.

#include <QWidget>
#include <deque>

#include "controls/format_picker/category_pane.h"
#include "controls/format_picker/subitem_pane.h"
#include "controls/skin_bitmap.h"

class CAlphaButton;

class CXMenuDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 603;
    static constexpr int kHeight = 483;

    // The scroll buttons: down and up under the category pane, down and up under the format pane.
    static constexpr int kCategoryDownId = 1012;
    static constexpr int kCategoryUpId = 1038;
    static constexpr int kFormatDownId = 1129;
    static constexpr int kFormatUpId = 1130;
    // Pixels one click of a pane's buttons scrolls it.
    static constexpr int kCategoryStep = 30;
    static constexpr int kFormatStep = 60;

    // Created hidden; Create sets it up.
    explicit CXMenuDlg(QWidget* parent = nullptr);
    ~CXMenuDlg() override;

    // The catalogue's categories; stored before Create.
    void SetCategoryList(std::deque<FormatCategory>* categories) { categoryPane_.SetCategoryList(categories); }
    // The window that receives the chosen format.
    void SetNotifyWindow(QObject* window) { formatPane_.SetNotifyWindow(window); }

    // Loads the skin and the buttons, builds both panes and shows the first category's formats.
    // A picture that does not load is reported as a skin failure; the set-up goes on.
    bool Create();
    // The pictures Create and the panes read, program-folder relative; with the categories, their
    // icons too.
    static QStringList SkinPictures(const std::deque<FormatCategory>* categories = nullptr);

    static QRect CategoryPaneRect() { return {1, 1, 200, 450}; }
    static QRect FormatPaneRect() { return {202, 1, 400, 450}; }
    static QRect LeftStripRect() { return {1, 452, 200, 30}; }
    static QRect RightStripRect() { return {202, 452, 400, 30}; }
    // The pane under a point of the client area, or null (the lines and the strips).
    CPaintBase* PaneAt(const QPoint& point);

    CPaintCategory& categoryPane() { return categoryPane_; }
    CPaintSubitem& formatPane() { return formatPane_; }
    CAlphaButton* button(int id) const;

    // Each up button is enabled while its pane is scrolled away from the top, each down button
    // while it can scroll further down.
    void UpdateScrollButtons();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void ScrollPane(CPaintBase& pane, int delta);
    void ShowCategory(intptr_t row);

    CPaintCategory categoryPane_;
    CPaintSubitem formatPane_;
    SkinBitmap leftStrip_;
    SkinBitmap rightStrip_;
    CAlphaButton* categoryDown_;
    CAlphaButton* categoryUp_;
    CAlphaButton* formatDown_;
    CAlphaButton* formatUp_;
};
