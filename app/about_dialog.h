#pragma once
// The About box: a skinned, frameless modal dialog with the product line, the legal notice, a
// link to the home page and two buttons that close it.

#include "frame/skinned_dialog.h"

class CAlphaButton;
class CStaticLink;
class QLabel;

class CAboutDlg : public CSkinnedDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

private:
    bool InitControls() override;
    void LayoutControls() override;
    bool LoadButtonImages();
    bool InitTexts();
    void OnBnClickedClose();

    CAlphaButton* close_ = nullptr;
    CAlphaButton* ok_ = nullptr;
    QLabel* product_ = nullptr;
    QLabel* legal_ = nullptr;
    CStaticLink* link_ = nullptr;
};
