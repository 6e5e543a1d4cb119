#pragma once
// The plain skinned trackbar (volume and effect sliders): a press jumps the thumb to the value
// under the pointer and a drag follows it; every move, by the mouse, a key or the wheel, sends
// WM_XSLIDER_POSCHANGED to the parent, so that what the owner shows follows the thumb.

#include "controls/skin_trackbar.h"

class CXSliderCtrl : public CSkinTrackbar {
    Q_OBJECT
public:
    using CSkinTrackbar::CSkinTrackbar;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void OnStepMoved(int value) override;
};
