#pragma once
// The edit dialog's text watermark page: a text laid over the output video in a font and colour
// of the user's choice, placed with number fields or by dragging its rectangle in the output view.
// The page renders the text for the text filter's live preview. Apply writes the working values
// to the edits, the rendered text as PNG, a BMP of it at the watermark's size and the mask of its
// alpha into the program folder's "temp" folder (names made once per page from fresh GUIDs).
// UI thread only.

#include <QImage>
#include <QSize>
#include <string>

#include "edit/pages/watermark_page_base.h"
#include "engine/edit_settings.h"

class CAlphaButton;
class QCheckBox;
class CNumberEdit;
class QPlainTextEdit;

class CTextWatermarkPropertyPage : public CWatermarkPageBase {
    Q_OBJECT
public:
    enum {
        IDC_FONT = 1009,
        IDC_COLOR = 1011,
        IDC_LEFT = 1059,
        IDC_TOP = 1060,
        IDC_ENABLE = 1075,
        IDC_TEXT = 1080,
    };

    CTextWatermarkPropertyPage(EditSettings* settings, QWidget* parent);

    // Stores the working values and writes the three pictures. The stored picture paths are
    // cleared first (the old picture must not show at the new place). False, with a message, when
    // the watermark is on and its pictures could not be written: the page then stays modified.
    bool SaveToSettings() override;

    // The working values besides the rectangle.
    const QImage& renderedImage() const { return image_; }
    const WatermarkFont& font() const { return font_; }
    int pointSize() const { return pointSize_; }
    RgbColor color() const { return color_; }
    const std::string& pngPath() const { return pngPath_; }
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
    // Renders the text in the page's font and colour; gives the measured size.
    QSize Render();
    void PassBitmap();

    void OnEnChangeText();
    void OnEnChangeLeft();
    void OnEnChangeTop();
    void OnBnClickedEnable();
    void OnBnClickedColor();
    void OnBnClickedFont();
    bool ShowsWatermark() const override;
    void OnWatermarkDragged() override;

    QString text_;
    std::string faceName_;
    RgbColor color_;
    int pointSize_ = 15;
    WatermarkFont font_;
    QImage image_;      // null while there is no text
    QSize passedSize_;  // the size the filter draws the text at
    std::string pngPath_;
    std::string bmpPath_;
    std::string maskPath_;

    QCheckBox* enable_;
    QPlainTextEdit* textEdit_;
    CNumberEdit* leftEdit_;
    CNumberEdit* topEdit_;
    CAlphaButton* fontButton_;
    CAlphaButton* colorButton_;
};
