#pragma once
// The About box: a skinned, frameless modal dialog with the product line, the legal notice, a
// link to the home page and two buttons that close it.

#include <QDialog>
#include <QRect>

#include "caption_drag.h"
#include "skin_bitmap.h"

class CAlphaButton;
class CStaticLink;
class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void setVisible(bool visible) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OnInitDialog();
    bool LoadBackground();
    bool LoadButtonImages();
    bool InitControls();
    void LayoutControls();
    bool UpdateWindowRegion();
    void OnBnClickedClose();

    QRect clientRect_;
    SkinBitmap background_;
    CAlphaButton* close_ = nullptr;
    CAlphaButton* ok_ = nullptr;
    QLabel* product_ = nullptr;
    QLabel* legal_ = nullptr;
    CStaticLink* link_ = nullptr;
    CaptionDrag* captionDrag_;
    bool initialised_ = false;
};
