#pragma once
// Moving a frameless window by a strip at the top of its client area. Watches the window's own
// mouse events: a press inside the strip hands the move to the window system when it can, and
// otherwise the window follows the pointer until the button is released.

#include <QObject>
#include <QPoint>

class QMouseEvent;
class QWidget;

class CaptionDrag : public QObject {
public:
    CaptionDrag(QWidget* window, int stripHeight);

    // Whether a client point lies in the strip (its bottom edge excluded).
    bool InStrip(const QPoint& clientPoint) const;
    bool dragging() const { return dragging_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Press(QMouseEvent* event);
    bool Move(QMouseEvent* event);
    bool Release(QMouseEvent* event);

    QWidget* window_;
    int stripHeight_;
    bool dragging_ = false;
    QPoint grabOffset_;  // pointer position minus window position at the press
};
