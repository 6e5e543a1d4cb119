/*
 * Builds the edit dialog's skinned window and routes its controls: the constructor creates every
 * child control, the five pages and the preview player, and the skinned-dialog hooks then load the
 * two skin pictures, size the window, create the preview filters, skin the tabs, buttons and
 * sliders, and place everything at fixed client coordinates. InitControls relies on LoadSkin
 * having filled the skin pictures, since the window size is taken from them. EndInit starts
 * playback, binds both preview views to the selected page and starts the position timer. Apply and
 * OK commit the pages through CommitPages, and Apply stays enabled only while some page still
 * holds edits. Slider, page and player messages arrive through event() and go to their handlers.
 */
#include "edit/edit_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimerEvent>

#include "controls/alpha_button.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/drag_slider_ctrl.h"
#include "controls/program_file.h"
#include "controls/x_slider_ctrl.h"
#include "controls/xp_tab_ctrl.h"
#include "edit/pages/preview_page_base.h"
#include "edit/preview/static_preview.h"

namespace {

constexpr int kCaptionStrip = 25;
constexpr int kCornerEllipse = 5;
// Used both as the dialog's fill and as the time label's background, so the label blends into the
// skin.
const QColor kStaticBackground(228, 228, 228);

// Client rows the two skin pictures are stretched over.
constexpr int kTopRows = 326;
// PaintSkin stretches the pictures over these fixed 326 + 174 = 500 rows whatever the pictures'
// own heights, while InitControls sizes the window from the pictures' heights.
constexpr int kBottomRows = 174;

// The layout, in client pixels.
constexpr int kCloseRightMargin = 10;
constexpr int kCloseTop = 4;
constexpr QRect kSourceViewRect(29, 60, 339, 219);
constexpr QRect kOutputViewRect(383, 60, 339, 219);
constexpr int kPlayLeft = 21;
constexpr int kPauseLeft = 71;
constexpr int kStopLeft = 120;
constexpr int kPlayButtonsTop = 286;
constexpr QPoint kVolumeButton(605, 298);
constexpr int kOkLeft = 458;
constexpr int kCancelLeft = 551;
constexpr int kApplyLeft = 644;
constexpr int kDialogButtonsTop = 463;
constexpr QRect kProgressRect(176, 287, 296, 33);
constexpr QRect kTimeTextRect(473, 296, 101, 16);
constexpr QRect kVolumeSliderRect(615, 292, 111, 23);
constexpr int kPagesLeft = 13;
// Tab and page offsets are measured up from the client's bottom: for a 500-row client starting at
// 0, the tab spans rows 330..350 and the page 351..446, just above the dialog buttons at row 463.
constexpr int kTabAboveBottom = 170;
constexpr int kTabHeight = 21;
constexpr int kPageAboveBottom = 149;
constexpr int kPageHeight = 96;
constexpr QSize kTabItemSize(100, 33);

// Indexed by the Tab enum; InsertItem pairs text i with pages_[i], so this order must match the
// page order in pages_.
const char* const kTabTexts[CEditDlg::kTabCount] = {" Crop ", " Trim ", "  Text Watermark  ", "  Image Watermark  ",
                                                    " Effect "};

// Shown by EndInit until the first position tick while playing replaces it.
constexpr const char* kZeroPreviewTime = "00:00:00/00:00:00";

// The program folder's path of a skin file; false when the folder cannot be found.
bool SkinPath(const char* relative, QString& path)
{
    return ProgramFilePath(QString::fromUtf8(relative), path);
}

}  // namespace

// Only creates widgets here; skin images, sizes and filters come later through the skinned-dialog
// hooks. The settings stay borrowed, and the factory may be empty or yield a null player.
CEditDlg::CEditDlg(EditSettings* settings, const std::string& sourcePath, const std::string& scriptPath,
                   QWidget* parent, PreviewPlayerFactory playerFactory)
    : CSkinnedDialog(
          {.size = QSize(), .captionStrip = kCaptionStrip, .cornerEllipse = kCornerEllipse, .fill = kStaticBackground},
          parent, Qt::Dialog),
      settings_(settings),
      sourcePath_(sourcePath),
      scriptPath_(scriptPath),
      playerFactory_(std::move(playerFactory))
{
    setWindowTitle(QStringLiteral("Edit"));

    tab_ = new CXPTabCtrl(this);
    SetControlId(tab_, IDC_TAB);
    connect(tab_, &CXPTabCtrl::selectionChanged, this, [this] { OnTcnSelchangeTab(); });

    // Holds a reference to each member pointer so the loop below can assign the member itself.
    struct Button {
        CAlphaButton*& button;
        int id;
        const char* text;
        void (CEditDlg::*handler)();
    };
    const Button buttons[] = {
        {play_, IDC_PLAY, "Play", &CEditDlg::OnBnClickedPlay},
        {pause_, IDC_PAUSE, "Pause", &CEditDlg::OnBnClickedPause},
        {stop_, IDC_STOP, "Stop", &CEditDlg::OnBnClickedStop},
        {ok_, IDC_OK, "OK", &CEditDlg::OnBnClickedOk},
        {cancel_, IDC_CANCEL, "Cancel", &CEditDlg::OnBnClickedCancel},
        {apply_, IDC_APPLY, "Apply", &CEditDlg::OnBnClickedApply},
        {close_, IDC_X, "X", &CEditDlg::OnBnClickedCancel},
        {volumeButton_, IDC_VOLUME, "Volume", &CEditDlg::OnBnClickedVolume},
    };
    // Auto-default off and no focus keep any of these buttons from becoming the dialog's default,
    // leaving Enter and Esc to keyPressEvent.
    for (const Button& b : buttons) {
        b.button = new CAlphaButton(QString::fromUtf8(b.text), this);
        SetControlId(b.button, b.id);
        b.button->setAutoDefault(false);
        b.button->setFocusPolicy(Qt::NoFocus);
        // The X button is wired to the Cancel handler, so both end the dialog through reject().
        connect(b.button, &QPushButton::clicked, this, b.handler);
    }

    progress_ = new CDragSliderCtrl(this);
    SetControlId(progress_, IDC_PROGRESS);
    volumeSlider_ = new CXSliderCtrl(this);
    SetControlId(volumeSlider_, IDC_VOLUME_SLIDER);

    sourceView_ = new CStaticPreview(PreviewView::Source, this);
    SetControlId(sourceView_, IDC_SOURCE_VIEW);
    outputView_ = new CStaticPreview(PreviewView::Output, this);
    SetControlId(outputView_, IDC_OUTPUT_VIEW);

    timeText_ = new QLabel(this);
    SetControlId(timeText_, IDC_TIME_TEXT);
    QPalette palette = timeText_->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Window, kStaticBackground);
    timeText_->setPalette(palette);
    timeText_->setAutoFillBackground(true);

    // Pages start hidden; the tab control shows the selected one once InitTabPages has inserted
    // them.
    CreatePages();
    for (CPreviewPageBase* page : pages_) {
        if (page)
            page->hide();
    }

    // With no player, every playback handler returns early and the play state reads as stopped.
    if (playerFactory_)
        player_ = playerFactory_();
}

// Teardown order matters: the timer stops so no tick reaches a half-destroyed dialog, the player
// goes before the graphs and views it draws through, and the pages go before the filters they
// borrow.
CEditDlg::~CEditDlg()
{
    positionTimer_.stop();
    // The player draws through the graphs and into the views: it goes first.
    if (player_)
        player_->PT_Stop();
    player_.reset();
    // The pages borrow the filters.
    for (CPreviewPageBase*& page : pages_) {
        // Deleting the pages here, rather than leaving them to child deletion, makes sure they are
        // gone before DestroyPreviewFilters runs.
        delete page;
        page = nullptr;
    }
    // The typed pointers alias entries of pages_ and would dangle otherwise.
    cropPage_ = nullptr;
    trimPage_ = nullptr;
    textPage_ = nullptr;
    imagePage_ = nullptr;
    effectPage_ = nullptr;
    DestroyPreviewFilters();
}

// True only when both pictures loaded; a program folder that cannot be found fails before either
// load.
bool CEditDlg::LoadSkin()
{
    QString path;
    if (!SkinPath("images/edit_top.bmp", path))
        return false;
    const bool topLoaded = LoadBitmapFromFile(path, top_);
    SkinPath("images/edit_bottom.bmp", path);
    const bool bottomLoaded = LoadBitmapFromFile(path, bottom_);
    return topLoaded && bottomLoaded;
}

// Always reports success, so a skin or filter failure never aborts the dialog.
bool CEditDlg::InitControls()
{
    // The window takes the skin's size; without it, it keeps its own until the quit arrives.
    const QSize size(top_.width(), top_.height() + bottom_.height());
    if (!size.isEmpty())
        setFixedSize(size);
    // Must come before InitTabPages, which hands these filters to the pages.
    CreatePreviewFilters();
    // A failure leaves what follows unskinned, without a message.
    if (InitTabPages() && InitButtons())
        InitSliders();
    return true;
}

// An early false return here skips HandFiltersToPages and every page's InitDialog, and leaves
// pagesReady_ false, so LayoutTabPages never places the tab or pages.
bool CEditDlg::InitTabPages()
{
    QString tabBitmap, background;
    if (!SkinPath("images/Tab_button.bmp", tabBitmap) || !tab_->SetTabBitmap(tabBitmap))
        return false;
    if (!SkinPath("images/tab_background.bmp", background) || !tab_->SetBackgroundBitmap(background))
        return false;
    tab_->SetItemSize(kTabItemSize);
    // The filters first: each page's set-up sees them.
    HandFiltersToPages();
    for (CPreviewPageBase* page : pages_) {
        if (!page)
            continue;
        page->InitDialog();
        page->hide();
    }
    for (int i = 0; i < kTabCount; ++i)
        tab_->InsertItem(i, QString::fromUtf8(kTabTexts[i]), pages_[i]);
    // Lets LayoutTabPages place the tab and pages from now on.
    pagesReady_ = true;
    tab_->SelectTab(0);
    return true;
}

// Stops at the first image that fails, so the buttons after it in this list stay without images.
bool CEditDlg::InitButtons()
{
    const struct {
        CAlphaButton* button;
        const char* file;
    } strips[] = {
        {play_, "images/edit_button_play.png"},   {pause_, "images/edit_button_pause.png"},
        {stop_, "images/edit_button_stop.png"},   {ok_, "images/button_ok.png"},
        {cancel_, "images/button_cancel.png"},    {apply_, "images/button_Apply.png"},
        {close_, "images/button_close_edit.png"}, {volumeButton_, "images/button_volume.png"},
    };
    for (const auto& strip : strips) {
        QString path;
        if (!SkinPath(strip.file, path) || !strip.button->LoadImage(path))
            return false;
    }
    return true;
}

bool CEditDlg::InitSliders()
{
    QString channel, active, thumb, startMarker, endMarker;
    if (!SkinPath("images/slider_effect/slider_channel_edit.bmp", channel) ||
        !SkinPath("images/slider_effect/slider_play_progress_active.bmp", active) ||
        !SkinPath("images/slider_effect/thumb.png", thumb) ||
        !SkinPath("images/slider_effect/slider_left_drag.bmp", startMarker) ||
        !SkinPath("images/slider_effect/slider_right_drag.bmp", endMarker))
        return false;
    if (!progress_->SetChannelBitmap(channel) || !progress_->SetActiveChannelBitmap(active) ||
        !progress_->LoadThumbStrip(thumb) || !progress_->SetStartMarkerBitmap(startMarker) ||
        !progress_->SetEndMarkerBitmap(endMarker))
        return false;
    // The volume slider uses the plain channel picture for its active part too, so its filled and
    // empty parts look the same.
    if (!volumeSlider_->SetChannelBitmap(channel) || !volumeSlider_->SetActiveChannelBitmap(channel) ||
        !volumeSlider_->LoadThumbStrip(thumb))
        return false;

    // The 0..100 range matches the trim page's start and end percentages that position the
    // markers.
    progress_->setRange(0, 100);
    progress_->SetPosRedraw(0);
    progress_->SetLabelsShown(false);
    progress_->SetMarkersShown(true);
    progress_->SetStartMarker(TrimStartPercent());
    progress_->SetEndMarker(TrimEndPercent());

    // Range 0..400 with 100 as the start; volume_ mirrors that start so ApplyVolume has a value
    // before the slider reports any.
    volumeSlider_->setRange(0, 400);
    volumeSlider_->SetPosRedraw(100);
    volumeSlider_->SetLabelsShown(false);
    volume_ = 100;

    // The volume slider's tip shows its position.
    volumeSlider_->setToolTip(QString::number(volumeSlider_->value()));
    // The slider is the connection's context, so the connection ends with the slider.
    connect(volumeSlider_, &QAbstractSlider::valueChanged, volumeSlider_,
            [this](int value) { volumeSlider_->setToolTip(QString::number(value)); });
    return true;
}

void CEditDlg::LayoutControls()
{
    // Does nothing until the buttons exist.
    if (!play_)
        return;
    const QRect& client = clientRect();
    // QRect::right() is the last pixel column, so +1 gives the right edge: for a 750-pixel client
    // at 0, the X button's right edge sits at 740.
    close_->MoveRightAligned(client.right() + 1 - kCloseRightMargin, kCloseTop);
    sourceView_->setGeometry(kSourceViewRect);
    outputView_->setGeometry(kOutputViewRect);
    play_->MoveTo(kPlayLeft, kPlayButtonsTop);
    pause_->MoveTo(kPauseLeft, kPlayButtonsTop);
    stop_->MoveTo(kStopLeft, kPlayButtonsTop);
    volumeButton_->MoveTo(kVolumeButton.x(), kVolumeButton.y());
    ok_->MoveTo(kOkLeft, kDialogButtonsTop);
    cancel_->MoveTo(kCancelLeft, kDialogButtonsTop);
    apply_->MoveTo(kApplyLeft, kDialogButtonsTop);
    progress_->setGeometry(kProgressRect);
    timeText_->setGeometry(kTimeTextRect);
    volumeSlider_->setGeometry(kVolumeSliderRect);
    LayoutTabPages();
}

void CEditDlg::LayoutTabPages()
{
    if (!pagesReady_)
        return;
    const QRect& client = clientRect();
    const int bottom = client.top() + client.height();
    // Leaves kPagesLeft on each side, so the tab and pages are centred.
    const int width = client.width() - 2 * kPagesLeft;
    tab_->setGeometry(kPagesLeft, bottom - kTabAboveBottom, width, kTabHeight);
    for (CPreviewPageBase* page : pages_) {
        if (page)
            page->setGeometry(kPagesLeft, bottom - kPageAboveBottom, width, kPageHeight);
    }
}

void CEditDlg::EndInit()
{
    // Playback starts at once; the text stays at zero until the first tick while playing.
    timeText_->setText(QString::fromUtf8(kZeroPreviewTime));
    OnBnClickedPlay();
    // Disabled after the pages are set up and playback has started, since no edit has been made
    // yet.
    apply_->setEnabled(false);
    BindViews();
    positionTimer_.start(kPreviewPositionPeriodMs, this);
}

void CEditDlg::PaintSkin(QPainter& painter)
{
    // The buttons, sliders and views are children and paint themselves over this.
    const int width = clientRect().width();
    // Both pictures are stretched to the full client width; the child controls paint over them.
    StretchBitmapToRect(QRect(0, 0, width, kTopRows), painter, top_);
    StretchBitmapToRect(QRect(0, kTopRows, width, kBottomRows), painter, bottom_);
}

void CEditDlg::BindViews()
{
    const int selected = tab_->GetCurSel();
    // With no selected tab, both views are bound to no page.
    auto* page = selected >= 0 ? static_cast<CPreviewPageBase*>(tab_->GetItemPage(selected)) : nullptr;
    sourceView_->Bind(page, settings_);
    // The source view shows the whole frame, while the output view is fitted to the crop and drawn
    // inside the frame the output keeps, if any.
    sourceView_->SetFitToCrop(false);
    outputView_->Bind(page, settings_);
    outputView_->SetFitToCrop(true);
    outputView_->SetOutputFrame(KeptOutputFrame());
}

void CEditDlg::OnTcnSelchangeTab()
{
    // The tab control has swapped the pages already.
    BindViews();
}

void CEditDlg::OnBnClickedApply()
{
    CommitPages();
}

bool CEditDlg::CommitPages()
{
    // Each page reports its own failures; a failed check does not keep Apply enabled. A page that
    // could not store its edits keeps them: Apply stays enabled and OK does not close.
    bool kept = false;
    // Walks the tab's items, not pages_: if InitTabPages failed before inserting them, nothing is
    // committed, Apply is disabled and OK accepts.
    for (int i = 0; i < tab_->GetItemCount(); ++i) {
        if (auto* page = static_cast<CPreviewPageBase*>(tab_->GetItemPage(i))) {
            page->SaveToSettings();
            // SaveToSettings runs on every page before this test, so the short-circuit never skips
            // a save.
            kept = kept || page->IsModified();
        }
    }
    apply_->setEnabled(kept);
    return !kept;
}

void CEditDlg::OnBnClickedOk()
{
    if (CommitPages())
        accept();
}

void CEditDlg::OnBnClickedCancel()
{
    reject();
}

// Apply is enabled for any edit. The markers follow the trim page only when it reports typed
// values, and the watermark pages' crop areas are refreshed on every edit.
intptr_t CEditDlg::OnPageModified()
{
    apply_->setEnabled(true);
    if (TrimTyped()) {
        progress_->SetStartMarker(TrimStartPercent());
        progress_->SetEndMarker(TrimEndPercent());
    }
    UpdateWatermarkCropAreas();
    return 1;
}

// OK, Cancel, X and Esc all end here through accept() or reject(), so playback always stops before
// the dialog closes.
void CEditDlg::done(int result)
{
    // The dialog is over: the position is not followed any more.
    positionTimer_.stop();
    StopPreview();
    CSkinnedDialog::done(result);
}

bool CEditDlg::event(QEvent* event)
{
    // Zero means the event is not a control message and goes to the base class unchanged.
    const int message = ControlMessage(event);
    if (message == 0)
        return CSkinnedDialog::event(event);
    auto* control = static_cast<ControlEvent*>(event);
    switch (message) {
    case WM_DRAGSLIDER_POSCHANGED:
        // For slider messages, wparam carries the control id and lparam the slider value.
        OnProgressThumbMoved(control->wparam(), control->lparam());
        return true;
    case WM_DRAGSLIDER_STARTMOVED:
        OnTrimStartMarkerMoved(control->wparam(), control->lparam());
        return true;
    case WM_DRAGSLIDER_ENDMOVED:
        OnTrimEndMarkerMoved(control->wparam(), control->lparam());
        return true;
    case WM_XSLIDER_POSCHANGED:
        OnVolumeChanged(control->wparam(), control->lparam());
        return true;
    case WM_EDITPAGE_MODIFIED:
        // The page's sender receives the handler's 1 as the message result.
        control->setResult(OnPageModified());
        return true;
    case WM_PREVIEW_NOTIFY:
        OnPreviewNotify(control->wparam());
        return true;
    default:
        return CSkinnedDialog::event(event);
    }
}

void CEditDlg::timerEvent(QTimerEvent* event)
{
    // Translates the QBasicTimer's id into the OnTimer id the playback handler checks.
    if (event->timerId() == positionTimer_.timerId())
        OnTimer(TIMER_PREVIEW_POSITION);
    else
        CSkinnedDialog::timerEvent(event);
}

void CEditDlg::keyPressEvent(QKeyEvent* event)
{
    // Keypad Enter arrives with KeypadModifier, so that modifier must count as bare for it to mean
    // OK; keys with other modifiers go to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            OnBnClickedOk();
            return;
        case Qt::Key_Escape:
            OnBnClickedCancel();
            return;
        default:
            break;
        }
    }
    CSkinnedDialog::keyPressEvent(event);
}
