#pragma once
// The main window's item list: the skinned list with grid lines and movable columns, and a tip
// that shows the full text of the cell under the pointer. The tip starts afresh for every cell,
// and shows while the window is inactive too.

#include <QBasicTimer>
#include <QPoint>

#include "controls/list_ctrl_ex.h"

class CListCtrl_ToolTip : public CListCtrlEx {
    Q_OBJECT
public:
    // Tips wrap at this width, as a tip for a long path would otherwise cross the screen.
    static constexpr int kTipMaxWidth = 200;

    explicit CListCtrl_ToolTip(QWidget* parent = nullptr);

    // The tip for a point of the viewport: the text of the cell when the point is over the cell's
    // text area (not its check box), else empty.
    QString TipTextAt(const QPoint& viewportPos) const;

    // The cell under the pointer at the last move; (-1, -1) before any.
    int lastItem() const { return lastItem_; }
    int lastSubItem() const { return lastSubItem_; }

protected:
    bool viewportEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void TrackCell(const QPoint& viewportPos);

    int lastSubItem_ = -1;
    int lastItem_ = -1;
    // Qt asks for tips only in the active window; in an inactive one the list asks itself after
    // the same delay.
    QBasicTimer inactiveTip_;
    QPoint inactiveTipPos_;
};

// The text broken into lines no wider than maxWidth in the font (at blanks where it can, inside a
// word that is wider alone).
QString WrapTipText(const QString& text, const QFont& font, int maxWidth);
