/*
 * Builds and runs the trim page: three labelled line edits for start, end and length plus a Reset
 * button, made in the constructor, placed in one row by OnInitDialog and filled from the
 * EditSettings trim. Times pass between settings and texts through FormatTimeHms and ParseTimeHms.
 * Typing, Reset and a successful save set typed_. The slider setters clear it. Saving parses both
 * texts, checks them against each other and Duration(), shows one message box per failed check,
 * and stores the times only when every check passed.
 */
#include "edit/pages/trim_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "common/product_info.h"
#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/gui_font.h"
#include "controls/skin_failure.h"
#include "edit/geometry/trim_markers.h"
#include "edit/geometry/trim_time_text.h"
#include "edit/pages/page_controls.h"
#include "engine/edit_settings.h"
#include "engine/video_task.h"
#include "services/message_box.h"

namespace {

// The row, like the crop page's: label, field, the next group after a gap, then Reset.
constexpr QPoint kFirstLabel(23, 39);
constexpr int kEditGap = 2;
// Each edit sits this many pixels above its label's top, so the label text lines up with the
// edit's text.
constexpr int kEditRaise = 5;
constexpr QSize kEditSize(90, 24);
constexpr int kGroupGap = 60;
constexpr int kResetGap = 40;

// Converts the edit's text to the std::string form the parsing and geometry helpers take.
std::string Text(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

void ShowCheckMessage(QWidget* page, const char* text)
{
    // Shown on the top-level window, with no icon and the product name as caption.
    ShowMessageBox(page->window(), QString::fromUtf8(text), MessageIcon::None, MessageButtons::Ok,
                   QString::fromUtf8(kProductName));
}

}  // namespace

CTrimPropertyPage::CTrimPropertyPage(EditSettings* settings, QWidget* parent) : CPreviewPageBase(settings, parent)
{
    setFont(DefaultGuiFont());
    // Label texts, control ids and edit slots pair up by index; the pointers to the members let
    // one loop create and store each edit.
    const char* const labelTexts[3] = {"Start:", "End:", "Lenght:"};
    const int editIds[3] = {IDC_START, IDC_END, IDC_LENGTH};
    QLineEdit** const edits[3] = {&start_, &end_, &length_};
    for (int i = 0; i < 3; ++i) {
        labels_[i] = AddPageLabel(this, QString::fromUtf8(labelTexts[i]));
        *edits[i] = new QLineEdit(this);
        SetControlId(*edits[i], editIds[i]);
        // Every text change marks the page typed and modified; the page's own writes avoid this
        // through SetTimeText's signal blocker.
        connect(*edits[i], &QLineEdit::textChanged, this, &CTrimPropertyPage::OnEnChangeTime);
    }
    reset_ = AddResetButton(this, IDC_RESET);
    connect(reset_, &QPushButton::clicked, this, &CTrimPropertyPage::OnBnClickedReset);
}

int64_t CTrimPropertyPage::Duration() const
{
    // Records without a task are never edited; they have no duration to check against.
    const IVideoTask* owner = settings()->owner;
    return owner ? owner->GetDuration() : 0;
}

void CTrimPropertyPage::OnInitDialog()
{
    // A failed skin load is reported, but layout and loading still go ahead.
    if (!LoadResetSkin(reset_))
        ReportSkinFailure(SkinFailure::LoadResources);
    LayoutControls();
    LoadFromSettings();
}

void CTrimPropertyPage::LayoutControls()
{
    // All three labels take the size of the third label's text, so the groups are spaced evenly;
    // with that width w, the second label starts at 23 + w + 2 + 90 + 60 = w + 175.
    const QSize labelSize = GetWindowTextExtent(labels_[2]);
    QLineEdit* const edits[3] = {start_, end_, length_};
    int labelLeft = kFirstLabel.x();
    QRect edit;
    for (int i = 0; i < 3; ++i) {
        const QRect label(QPoint(labelLeft, kFirstLabel.y()), labelSize);
        labels_[i]->setGeometry(label);
        // For the first group, a label at (23, 39) with width w puts its edit at (25 + w, 34), 90
        // by 24.
        edit = QRect(QPoint(label.x() + label.width() + kEditGap, label.y() - kEditRaise), kEditSize);
        edits[i]->setGeometry(edit);
        labelLeft = edit.x() + edit.width() + kGroupGap;
    }
    // After the loop, edit still holds the length edit's rectangle, so Reset goes 40 pixels right
    // of it with its top aligned.
    reset_->MoveTo(edit.x() + edit.width() + kResetGap, edit.y());
}

void CTrimPropertyPage::SetTimeText(QLineEdit* edit, int64_t ms)
{
    // The page's own writes are not typing.
    const QSignalBlocker blocker(edit);
    edit->setText(QString::fromStdString(FormatTimeHms(ms)));
}

void CTrimPropertyPage::LoadFromSettings()
{
    const EditSettings& edits = *settings();
    SetTimeText(start_, edits.trim_start);
    SetTimeText(end_, edits.trim_end);
    // Length is not stored; it is end minus start, so 10000 and 70000 ms show 60000 ms.
    SetTimeText(length_, edits.trim_end - edits.trim_start);
}

void CTrimPropertyPage::OnEnChangeTime()
{
    // typed_ tells the dialog to move the markers to the texts rather than the reverse.
    typed_ = true;
    NotifyModified();
}

void CTrimPropertyPage::OnBnClickedReset()
{
    // Written straight into the edits: Cancel keeps it.
    EditSettings& edits = *settings();
    edits.trim_start = 0;
    // The whole source, 0 to Duration(); for a record without a task, both ends are 0.
    edits.trim_end = Duration();
    LoadFromSettings();
    typed_ = true;
    NotifyModified();
}

bool CTrimPropertyPage::SaveToSettings()
{
    // An unmodified page has nothing to check and leaves the settings alone.
    if (!IsModified())
        return true;
    const int64_t duration = Duration();
    bool result = true;
    // A time that does not parse counts as 0 in the later checks.
    int64_t start = 0;
    int64_t end = 0;
    if (const auto parsed = ParseTimeHms(Text(start_)))
        start = *parsed;
    else {
        result = false;
        ShowCheckMessage(this, kStartFormatText);
    }
    // The checks go on after a failure, so one save can show several boxes; with a duration of 0,
    // any positive start fails here.
    if (start > duration) {
        result = false;
        ShowCheckMessage(this, kStartPastDurationText);
    }
    if (const auto parsed = ParseTimeHms(Text(end_)))
        end = *parsed;
    else {
        result = false;
        ShowCheckMessage(this, kEndFormatText);
    }
    // Skipped once an earlier check failed, so a bad format does not also report a misordering;
    // equal times such as 00:01:00 and 00:01:00 fail.
    if (start >= end && result) {
        result = false;
        ShowCheckMessage(this, kEndNotAfterStartText);
    }
    // Runs whatever the earlier checks gave, even with end left at 0.
    if (end > duration) {
        result = false;
        ShowCheckMessage(this, kEndPastDurationText);
    }
    if (result) {
        EditSettings& edits = *settings();
        edits.trim_start = start;
        edits.trim_end = end;
        // This write counts as typing: the texts now stand for the page's own times.
        SetTimeText(length_, end - start);
        // Sets typed_ and notifies a change; the ClearModified below still leaves the page
        // unmodified.
        OnEnChangeTime();
    }
    // Cleared on both outcomes; after a failure the rejected texts stay in the edits while the
    // settings keep the old trim.
    ClearModified();
    return result;
}

void CTrimPropertyPage::SetTrimStartFromSlider(int64_t ms)
{
    const EditSettings& edits = *settings();
    // The geometry helper gets the dragged time, the end text and the stored trim as fallback;
    // only start and length are rewritten, never the end edit.
    const TrimTimes times = TrimStartFromSlider(ms, Text(end_), {edits.trim_start, edits.trim_end});
    SetTimeText(start_, times.start);
    SetTimeText(length_, times.end - times.start);
    // Marks the times as coming from the markers, so the dialog does not move them back from the
    // texts.
    typed_ = false;
    // Marks the page modified, so the next save parses and checks the new texts.
    NotifyModified();
}

void CTrimPropertyPage::SetTrimEndFromSlider(int64_t ms)
{
    const EditSettings& edits = *settings();
    const TrimTimes times = TrimEndFromSlider(ms, Text(start_), {edits.trim_start, edits.trim_end});
    SetTimeText(end_, times.end);
    SetTimeText(length_, times.end - times.start);
    typed_ = false;
    NotifyModified();
}

int CTrimPropertyPage::TrimStartPercent() const
{
    const EditSettings& edits = *settings();
    // The percent comes from the start text, with the stored trim as fallback and the current
    // duration as scale.
    return ::TrimStartPercent(Text(start_), {edits.trim_start, edits.trim_end}, Duration());
}

int CTrimPropertyPage::TrimEndPercent() const
{
    const EditSettings& edits = *settings();
    return ::TrimEndPercent(Text(end_), {edits.trim_start, edits.trim_end}, Duration());
}
