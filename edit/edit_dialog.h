#pragma once
// The edit dialog: one item's edits on five tab pages (crop, trim, text watermark, image
// watermark, effect) above a live preview, the source view beside the output view. The pages
// work on copies and write the item's EditSettings only on Apply and OK; the live crop the views
// show follows every crop edit at once.
//
// The dialog owns the two editing graphs, their five filters and the preview player; the pages
// borrow the filters, the player the graphs. Everything runs on the UI thread: the player's
// PT_Play returns at once, so playing, paused and stopped are only what PT_PlayState says.
//
// Playback (edit_dialog_playback.cpp): Play, Pause, Stop, the position timer, seeking from the
// progress slider and its trim markers, volume and mute. The volume (or silence while muted)
// reaches the player at every start and every change, in every playback state.

#include <QBasicTimer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/skin_bitmap.h"
#include "edit/preview/edit_filter_chain.h"
#include "edit/preview/preview_player.h"
#include "frame/skinned_dialog.h"

class CAlphaButton;
class CCropProgertyPage;
class CDragSliderCtrl;
class CEffectPropertyPage;
class CImageWatermarkPropertyPage;
class CPreviewPageBase;
class CStaticPreview;
class CTextWatermarkPropertyPage;
class CTrimPropertyPage;
class CXPTabCtrl;
class CXSliderCtrl;
class QLabel;
struct EditSettings;

// Makes the player the dialog previews with; may give null (then nothing plays).
using PreviewPlayerFactory = std::function<std::unique_ptr<IPreviewPlayer>()>;
// The program's player.
PreviewPlayerFactory DefaultPreviewPlayerFactory();

// The position timer.
inline constexpr int TIMER_PREVIEW_POSITION = 10005;
inline constexpr int kPreviewPositionPeriodMs = 1000;

class CEditDlg : public CSkinnedDialog {
    Q_OBJECT
public:
    // Control ids.
    static constexpr int IDC_TAB = 1058;
    static constexpr int IDC_PLAY = 1037;
    static constexpr int IDC_PAUSE = 1106;
    static constexpr int IDC_STOP = 1084;
    static constexpr int IDC_OK = 1;
    static constexpr int IDC_CANCEL = 2;
    static constexpr int IDC_APPLY = 1010;
    static constexpr int IDC_X = 1006;
    static constexpr int IDC_VOLUME = 1003;
    static constexpr int IDC_PROGRESS = 1061;
    static constexpr int IDC_VOLUME_SLIDER = 1065;
    static constexpr int IDC_SOURCE_VIEW = 1093;
    static constexpr int IDC_OUTPUT_VIEW = 1096;
    static constexpr int IDC_TIME_TEXT = 1110;

    // The tabs, in order.
    enum Tab { kCropTab = 0, kTrimTab, kTextTab, kImageTab, kEffectTab, kTabCount };

    // The edits are borrowed (the task owns them). The source is the item's file, the script the
    // item's script path, which the preview overwrites with its one-line script.
    CEditDlg(EditSettings* settings, const std::string& sourcePath, const std::string& scriptPath,
             QWidget* parent = nullptr, PreviewPlayerFactory playerFactory = DefaultPreviewPlayerFactory());
    ~CEditDlg() override;

    // The handlers, in the order the buttons sit.
    void OnBnClickedApply();
    void OnBnClickedOk();
    void OnBnClickedCancel();
    void OnBnClickedPlay();
    void OnBnClickedPause();
    void OnBnClickedStop();
    void OnBnClickedVolume();
    void OnTimer(int id);
    // The sliders' messages: the control id and the slider value.
    void OnProgressThumbMoved(intptr_t id, intptr_t value);
    void OnTrimStartMarkerMoved(intptr_t id, intptr_t value);
    void OnTrimEndMarkerMoved(intptr_t id, intptr_t value);
    void OnVolumeChanged(intptr_t id, intptr_t value);
    // A page changed something; 1.
    intptr_t OnPageModified();
    // The player's news: PREVIEW_ENDED or PREVIEW_FAILED.
    void OnPreviewNotify(intptr_t code);

    // Writes the preview script for the source; false when the file cannot be written.
    bool WritePreviewScript();

    CXPTabCtrl* tab() const { return tab_; }
    CPreviewPageBase* page(int tab) const { return pages_[tab]; }
    CStaticPreview* sourceView() const { return sourceView_; }
    CStaticPreview* outputView() const { return outputView_; }
    CDragSliderCtrl* progress() const { return progress_; }
    CXSliderCtrl* volumeSlider() const { return volumeSlider_; }
    QLabel* timeText() const { return timeText_; }
    IPreviewPlayer* player() const { return player_.get(); }
    IEditGraph* sourceGraph() const { return sourceGraph_; }
    IEditGraph* outputGraph() const { return outputGraph_; }
    IFilterBase* filter(FILTER_ID id) const;
    int settleCounter() const { return settleCounter_; }
    bool soundOn() const { return soundOn_; }
    int volume() const { return volume_; }
    bool positionTimerActive() const { return positionTimer_.isActive(); }

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // Enter and Esc on the dialog's own controls are OK and Cancel (the pages keep theirs).
    void keyPressEvent(QKeyEvent* event) override;
    // Every way the dialog ends stops the preview first.
    void done(int result) override;

private:
    bool LoadSkin() override;
    bool InitControls() override;
    void LayoutControls() override;
    void EndInit() override;
    void PaintSkin(QPainter& painter) override;

    // edit_dialog_pages.cpp: what the dialog knows of each page's own type.
    void CreatePages();
    void HandFiltersToPages();
    int TrimStartPercent() const;
    int TrimEndPercent() const;
    bool TrimTyped() const;
    void SetTrimStartFromSlider(int64_t ms);
    void SetTrimEndFromSlider(int64_t ms);
    // The item's duration in milliseconds; 0 when it has none.
    int64_t ItemDuration() const;
    void UpdateWatermarkCropAreas();

    // Apply: every page commits its edits; false when a page kept edits it could not store.
    bool CommitPages();
    bool InitTabPages();
    bool InitButtons();
    bool InitSliders();
    void LayoutTabPages();
    void BindViews();
    void OnTcnSelchangeTab();

    // edit_dialog_playback.cpp.
    bool CreatePreviewFilters();
    void DestroyPreviewFilters();
    void StartPreviewGraphs();
    // The frame the item's output keeps at its set size, which the output view stands for; none where the
    // output takes the crop's size and shape.
    std::optional<OutputFrame> KeptOutputFrame() const;
    void StopPreview();
    void ApplyVolume();
    void ShowPreviewError();
    void UpdatePlayButtons(PlayState state);
    PlayState CurrentPlayState() const;
    void OnMarkerMoved(intptr_t id, intptr_t value, bool start);

    EditSettings* settings_;
    std::string sourcePath_;
    std::string scriptPath_;
    PreviewPlayerFactory playerFactory_;

    CXPTabCtrl* tab_ = nullptr;
    CAlphaButton* play_ = nullptr;
    CAlphaButton* pause_ = nullptr;
    CAlphaButton* stop_ = nullptr;
    CAlphaButton* ok_ = nullptr;
    CAlphaButton* cancel_ = nullptr;
    CAlphaButton* apply_ = nullptr;
    CAlphaButton* close_ = nullptr;
    CAlphaButton* volumeButton_ = nullptr;
    CDragSliderCtrl* progress_ = nullptr;
    CXSliderCtrl* volumeSlider_ = nullptr;
    CStaticPreview* sourceView_ = nullptr;
    CStaticPreview* outputView_ = nullptr;
    QLabel* timeText_ = nullptr;

    std::array<CPreviewPageBase*, kTabCount> pages_{};
    CCropProgertyPage* cropPage_ = nullptr;
    CTrimPropertyPage* trimPage_ = nullptr;
    CTextWatermarkPropertyPage* textPage_ = nullptr;
    CImageWatermarkPropertyPage* imagePage_ = nullptr;
    CEffectPropertyPage* effectPage_ = nullptr;
    bool pagesReady_ = false;

    IEditGraph* sourceGraph_ = nullptr;
    IEditGraph* outputGraph_ = nullptr;
    IFilterBase* cropFilter_ = nullptr;
    IFilterBase* imageFilter_ = nullptr;
    IFilterBase* textFilter_ = nullptr;
    IFilterBase* effectFilter_ = nullptr;
    IFilterBase* cropFrameFilter_ = nullptr;

    SkinBitmap top_;
    SkinBitmap bottom_;

    std::unique_ptr<IPreviewPlayer> player_;
    QBasicTimer positionTimer_;
    // 0 normal; 1 or 2 while the position display waits after a seek.
    int settleCounter_ = 0;
    bool soundOn_ = true;
    // 0..400; 100 until the volume slider says otherwise, so that a slider that could not be
    // skinned does not silence the preview.
    int volume_ = 100;
};
