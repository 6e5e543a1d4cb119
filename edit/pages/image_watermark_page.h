#pragma once
// The edit dialog's image watermark page: a picture file laid over the output video, placed and
// sized with number fields or by dragging its rectangle in the output view. The image filter
// shows the picture straight from its file. Apply writes the working values to the edits, and the
// picture at the watermark's size as BMP (with a mask BMP for pictures with alpha) into the
// program folder's "temp" folder (names made once per page from fresh GUIDs). UI thread only.

#include <string>

#include "edit/pages/watermark_page_base.h"

class CAlphaButton;
class QCheckBox;
class QLabel;
class CNumberEdit;
class QLineEdit;

class CImageWatermarkPropertyPage : public CWatermarkPageBase {
    Q_OBJECT
public:
    enum {
        IDC_BROWSE = 1008,
        IDC_LEFT = 1059,
        IDC_TOP = 1060,
        IDC_WIDTH = 1064,
        IDC_HEIGHT = 1069,
        IDC_ENABLE = 1075,
        IDC_PATH = 1078,
        IDC_OPACITY = 1082,
    };

    // The file dialog's filters.
    static const QStringList& PictureFilters();

    CImageWatermarkPropertyPage(EditSettings* settings, QWidget* parent);

    // Stores the working values and writes the BMP (and mask). The files of the last commit are
    // removed first; a path is stored only for a file that was written, so a picture that cannot
    // be read or a size of 0 leaves no overlay. False, with a message, when the watermark is on
    // and its picture cannot be read or written: the page then stays modified.
    bool SaveToSettings() override;

    // The working values besides the rectangle (opacity in tenths).
    const std::string& sourcePath() const { return sourcePath_; }
    int opacityTenths() const { return opacity_; }
    const std::string& bmpPath() const { return bmpPath_; }
    const std::string& maskPath() const { return maskPath_; }

    // Page size.
    static constexpr int kWidth = 724;
    static constexpr int kHeight = 96;

protected:
    void OnInitDialog() override;

private:
    void LoadSkin();
    void LayoutControls();
    void LoadFromSettings();
    void EnableControls(bool on);
    void ReadEdits();
    void WriteEdits();
    void PassRect();

    void OnBnClickedEnable();
    void OnBnClickedBrowse();
    void OnEnChangeLeft();
    void OnEnChangeTop();
    void OnEnChangeSize();
    bool ShowsWatermark() const override;
    void OnWatermarkDragged() override;

    std::string bmpPath_;
    std::string maskPath_;
    std::string sourcePath_;
    int opacity_ = 10;  // tenths

    QCheckBox* enable_;
    QLineEdit* pathEdit_;
    CAlphaButton* browse_;
    CNumberEdit* leftEdit_;
    CNumberEdit* topEdit_;
    CNumberEdit* widthEdit_;
    CNumberEdit* heightEdit_;
    QLabel* opacityLabel_;
    CNumberEdit* opacityEdit_;
};
