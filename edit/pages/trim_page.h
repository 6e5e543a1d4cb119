#pragma once
// The trim page: the part of the source that is converted, as Start and End texts ("h:m:s"), with
// the Length between them, typed, reset to the whole source, or set by the trim markers of the
// dialog's progress slider. Saving checks the times against each other and the source duration,
// tells the user what is wrong, and stores valid times as the trim. Reset writes the trim at once.

#include <cstdint>

#include "edit/pages/preview_page_base.h"

class CAlphaButton;
class QLabel;
class QLineEdit;

// The box caption and the texts of the checks on saving, in the order they are made.
inline constexpr const char* kStartFormatText = "Invalid input format at Start time, time format should like:hh:mm:ss.";
inline constexpr const char* kStartPastDurationText =
    "The Start time is greater then the source video duration, reset it again. ";
inline constexpr const char* kEndFormatText = "Invalid input format at End time, time format should like:hh:mm:ss.";
inline constexpr const char* kEndNotAfterStartText = "The End time should greater then the Start time ";
inline constexpr const char* kEndPastDurationText =
    "The End time is greater then the source video duration, reset it again. ";

class CTrimPropertyPage : public CPreviewPageBase {
    Q_OBJECT
public:
    static constexpr int IDC_START = 1079;
    static constexpr int IDC_END = 1062;
    static constexpr int IDC_LENGTH = 1066;
    static constexpr int IDC_RESET = 1073;

    CTrimPropertyPage(EditSettings* settings, QWidget* parent);

    // Checks the times; stores them as the trim when they are valid. False when a check failed.
    // The page is no longer modified afterwards in either case.
    bool SaveToSettings() override;

    PreviewView GetEditView() const override { return PreviewView::None; }
    QRect GetObjectRect() const override { return {}; }

    // True when the times last changed through the page (typing, Reset, saving); false when they
    // last came from the markers. The dialog moves the markers to the texts only while it holds.
    bool typed() const { return typed_; }

    // The markers' places on the 0..100 slider.
    int TrimStartPercent() const;
    int TrimEndPercent() const;

    // A marker was dragged to `ms`; the times stay at least one second apart.
    void SetTrimStartFromSlider(int64_t ms);
    void SetTrimEndFromSlider(int64_t ms);

    // The item's duration in milliseconds; 0 for a record without a task.
    int64_t Duration() const;

protected:
    void OnInitDialog() override;

private:
    void LayoutControls();
    void LoadFromSettings();
    void OnBnClickedReset();
    void OnEnChangeTime();
    void SetTimeText(QLineEdit* edit, int64_t ms);

    QLineEdit* start_ = nullptr;
    QLineEdit* end_ = nullptr;
    QLineEdit* length_ = nullptr;
    QLabel* labels_[3] = {};
    CAlphaButton* reset_ = nullptr;
    bool typed_ = false;
};
