#pragma once
// The plain skinned trackbar (volume and effect sliders): a press jumps the thumb to the value
// under the pointer and a drag follows it, each sending WM_XSLIDER_POSCHANGED to the parent.

#include "skin_trackbar.h"

class CXSliderCtrl : public CSkinTrackbar {
    Q_OBJECT
public:
    using CSkinTrackbar::CSkinTrackbar;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
