/*
 * Builds, lays out and fills the settings dialog. The constructor creates the format button, the
 * four quality radios, two columns of four combo boxes, the subtitle and audio-track lists, and
 * the skinned buttons. InitControls loads the button images, LayoutControls places them, and
 * EndInit resolves the task's format into the format record before setting up the picker.
 * RefreshControls enables the groups, applies the preset and refills every list from the record
 * and the working profile. A format chosen in the picker comes back as a control message to
 * event() and then ApplyPickedFormat; preset_ keeps the radios and the video bit-rate field in
 * step.
 */
#include "app/settings_dialog.h"

#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "app/settings_fields.h"
#include "controls/alpha_button.h"
#include "controls/combo_box.h"
#include "controls/control_id.h"
#include "controls/control_messages.h"
#include "controls/format_button.h"
#include "controls/format_picker/picker_popup.h"
#include "controls/program_file.h"
#include "engine/encoder_limits.h"
#include "engine/video_task.h"

namespace {

// Skin parameters handed to CSkinnedDialog by the constructor.
constexpr int kCaptionStrip = 45;
constexpr int kCornerEllipse = 4;
const QColor kStaticBackground(228, 228, 228);

// Where the template puts what the layout does not move, and the rows of the combo boxes.
constexpr QRect kFormatButtonRect(123, 58, 389, 24);
// LayoutControls steps each radio by width plus gap, 130 px, so the radios start at L+80, 210, 340
// and 470.
constexpr QSize kRadioSize(90, 21);
constexpr int kRadioLeft = 80;
constexpr int kRadioTop = 110;
constexpr int kRadioGap = 40;
constexpr int kVideoColumn = 123;
constexpr int kAudioColumn = 377;
// Rows are 36 px apart, with tops at T+170, 206, 242 and 278. The track list goes 42 px below the
// last row's bottom (299), at 341.
constexpr int kComboTop = 170;
constexpr int kComboWidth = 135;
constexpr int kComboHeight = 21;
constexpr int kComboGap = 15;
constexpr int kTrackGap = 42;

// EnableVideoGroup and EnableAudioGroup walk these lists, so each column's track list is enabled
// and disabled with its codec.
constexpr int kVideoGroup[] = {COptionsDlg::IDC_VIDEO_CODEC, COptionsDlg::IDC_VIDEO_BITRATE,
                               COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_FRAME_RATE, COptionsDlg::IDC_SUBTITLE};
constexpr int kAudioGroup[] = {COptionsDlg::IDC_AUDIO_CODEC, COptionsDlg::IDC_AUDIO_BITRATE, COptionsDlg::IDC_CHANNELS,
                               COptionsDlg::IDC_SAMPLE_RATE, COptionsDlg::IDC_AUDIO_TRACK};
// Top to bottom in each column.
constexpr int kVideoRows[] = {COptionsDlg::IDC_VIDEO_CODEC, COptionsDlg::IDC_VIDEO_SIZE, COptionsDlg::IDC_VIDEO_BITRATE,
                              COptionsDlg::IDC_FRAME_RATE};
constexpr int kAudioRows[] = {COptionsDlg::IDC_AUDIO_CODEC, COptionsDlg::IDC_CHANNELS, COptionsDlg::IDC_AUDIO_BITRATE,
                              COptionsDlg::IDC_SAMPLE_RATE};
// Kept in the order of radios_. The indexing radios_[preset - IDC_PRESET_CUSTOMIZE] used elsewhere
// needs these ids to run consecutively from IDC_PRESET_CUSTOMIZE.
constexpr int kPresets[] = {IDC_PRESET_CUSTOMIZE, IDC_PRESET_LOW, IDC_PRESET_MID, IDC_PRESET_HIGH};

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Appends the text unless the list holds it already. The first entry of an empty list becomes
// its current one, which an editable field would report as typed text: a refill is no choice of
// the user's.
void AddUnique(QComboBox* combo, const QString& text)
{
    // Without the blocker, adding to the bit-rate field would emit editTextChanged and reach
    // OnCbnChangeVideoBitrate, which would uncheck the chosen preset.
    const QSignalBlocker blocker(combo);
    if (combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        AddComboString(combo, text);
}

}  // namespace

void SelectComboString(QComboBox* combo, const QString& text)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A text the list lacks, such as a profile value outside the format's list, is appended, so
    // the field always shows the value asked for.
    if (index < 0)
        index = AddComboString(combo, text);
    combo->setCurrentIndex(index);
}

// profile_ is a value member initialised from the task's profile, so edits here stay in the
// dialog. preset_ starts at Customize to match the radio checked below.
COptionsDlg::COptionsDlg(IVideoTask& task, FormatCatalogue& catalogue, QWidget* parent)
    : CSkinnedDialog({.size = QSize(kWidth, kHeight),
                      .captionStrip = kCaptionStrip,
                      .cornerEllipse = kCornerEllipse,
                      .fill = kStaticBackground,
                      .background = "images/Setting_background.bmp"},
                     parent, Qt::Dialog),
      task_(task),
      catalogue_(catalogue),
      profile_(task.GetProfile()),
      preset_(IDC_PRESET_CUSTOMIZE)
{
    setWindowTitle(QStringLiteral("Setting"));

    formatButton_ = new CFormatButton(QStringLiteral("Select Format"), this);
    SetControlId(formatButton_, IDC_SELECT_FORMAT);
    formatButton_->setGeometry(kFormatButtonRect);
    formatButton_->setAutoDefault(false);
    connect(formatButton_, &QPushButton::clicked, this, &COptionsDlg::OnBnClickedSelectFormat);

    const char* const presetNames[] = {"Customize", "Low", "Mid", "High"};
    for (int i = 0; i < 4; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(presetNames[i]), this);
        SetControlId(radio, kPresets[i]);
        radio->resize(kRadioSize);
        QPalette palette = radio->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        radio->setPalette(palette);
        radios_[i] = radio;
    }
    radios_[0]->setChecked(true);
    connect(radios_[0], &QRadioButton::clicked, this, &COptionsDlg::OnBnClickedCustomize);
    // Low, Mid and High pass their own ids to one handler; Customize has its own, which only
    // records the choice.
    for (int i = 1; i < 4; ++i)
        connect(radios_[i], &QRadioButton::clicked, this, [this, i] { OnPresetClicked(kPresets[i]); });

    // The frame size, video bit rate and frame rate take typed values unless the format fixes them.
    for (const int* column : {kVideoRows, kAudioRows}) {
        for (int row = 0; row < 4; ++row) {
            const int id = column[row];
            const bool editable = id == IDC_VIDEO_SIZE || id == IDC_VIDEO_BITRATE || id == IDC_FRAME_RATE;
            // Only these three ids get a CXComboBox. The static_casts below are valid for these
            // ids alone.
            QComboBox* combo = editable ? new CXComboBox(this) : new QComboBox(this);
            SetControlId(combo, id);
            combo->setEditable(editable);
            combo->setInsertPolicy(QComboBox::NoInsert);
        }
    }
    // Sorting may move entries away from their choice's position. FillTrackCombos therefore stores
    // each choice's index as item data.
    for (int id : {IDC_SUBTITLE, IDC_AUDIO_TRACK}) {
        auto* combo = new QComboBox(this);
        SetControlId(combo, id);
        SetComboBoxSorted(combo, true);
    }
    videoSize_ = static_cast<CXComboBox*>(Combo(IDC_VIDEO_SIZE));
    videoBitrate_ = static_cast<CXComboBox*>(Combo(IDC_VIDEO_BITRATE));
    frameRate_ = static_cast<CXComboBox*>(Combo(IDC_FRAME_RATE));
    // Typing and picking both stand for a bit rate of the user's own. The connections are to the
    // combo box, so they outlive the switches between list and edit field.
    connect(videoBitrate_, &QComboBox::editTextChanged, this, &COptionsDlg::OnCbnChangeVideoBitrate);
    // activated also fires when the entry already shown is picked again, and editTextChanged
    // covers typed text.
    connect(videoBitrate_, &QComboBox::activated, this, &COptionsDlg::OnCbnChangeVideoBitrate);
    // The sound lists follow the encoder chosen and, for the bit rates, the channels and sample rate.
    for (int id : {IDC_AUDIO_CODEC, IDC_CHANNELS, IDC_SAMPLE_RATE})
        connect(Combo(id), &QComboBox::activated, this, &COptionsDlg::OnSoundChoiceChanged);

    auto makeButton = [this](int id, const char* text) {
        auto* button = new CAlphaButton(QString::fromUtf8(text), this);
        SetControlId(button, id);
        button->setAutoDefault(false);
        return button;
    };
    save_ = makeButton(IDC_SAVE, "Save");
    load_ = makeButton(IDC_LOAD, "Load");
    ok_ = makeButton(IDC_OK, "OK");
    cancel_ = makeButton(IDC_CANCEL, "Cancel");
    close_ = makeButton(IDC_X, "X");
    ok_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &COptionsDlg::OnBnClickedSave);
    connect(load_, &QPushButton::clicked, this, &COptionsDlg::OnBnClickedLoad);
    connect(ok_, &QPushButton::clicked, this, &COptionsDlg::OnBnClickedOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);

    picker_ = new CXMenuDlg(this);
}

COptionsDlg::~COptionsDlg()
{
    // Deleting the child here detaches it from the dialog before the base destructor runs, so it
    // is destroyed only once.
    delete picker_;
}

QComboBox* COptionsDlg::Combo(int id) const
{
    // Returns null for a missing id or a control that is not a combo box. The callers in this file
    // dereference the result, so they pass only ids created in the constructor.
    return qobject_cast<QComboBox*>(FindControlById(this, id));
}

bool COptionsDlg::InitControls()
{
    QString folder;
    // Returns false at the first folder or image that fails; the images after it stay unloaded.
    if (!ProgramFilePath(QString(), folder))
        return false;
    if (!formatButton_->LoadImage(folder + QStringLiteral("images/button_format.png")))
        return false;
    const std::pair<CAlphaButton*, const char*> images[] = {
        {save_, "images/option_button_save.png"},
        {load_, "images/option_button_load.png"},
        {ok_, "images/button_ok.png"},
        {cancel_, "images/button_cancel.png"},
        {close_, "images/button_close.png"},
    };
    for (const auto& [button, image] : images) {
        if (!button->LoadImage(folder + QString::fromUtf8(image)))
            return false;
    }
    return true;
}

void COptionsDlg::LayoutControls()
{
    const QRect& client = clientRect();
    const int L = client.left();
    const int T = client.top();
    // QRect::right() and bottom() are inclusive, so R and B are one past the client area's edge.
    const int R = client.right() + 1;
    const int B = client.bottom() + 1;

    close_->MoveRightAligned(R - 10, T + 3);
    // Keeps the template's position and width but forces the height to 24.
    formatButton_->setGeometry(formatButton_->x(), formatButton_->y(), formatButton_->width(), 24);
    // Save sits 70 px from the left and 12 px above the bottom. Cancel mirrors this on the right,
    // with OK 10 px to its left.
    save_->MoveTo(L + 70, B - 12 - save_->strip().GetFrameSize().height());
    load_->MoveTo(save_->x() + save_->width() + 10, save_->y());
    const QSize cancelSize = cancel_->strip().GetFrameSize();
    cancel_->MoveTo(R - 70 - cancelSize.width(), B - 12 - cancelSize.height());
    ok_->MoveTo(cancel_->x() - 10 - ok_->strip().GetFrameSize().width(), cancel_->y());

    int x = L + kRadioLeft;
    for (int i = 0; i < 4; ++i) {
        // The fourth radio is 60 px wide; x still advances by the full 130.
        const int width = i == 3 ? kRadioSize.width() - 30 : kRadioSize.width();
        radios_[i]->setGeometry(x, T + kRadioTop, width, kRadioSize.height());
        x += kRadioSize.width() + kRadioGap;
    }

    for (const auto& [column, left] : {std::pair{kVideoRows, kVideoColumn}, std::pair{kAudioRows, kAudioColumn}}) {
        int y = T + kComboTop;
        for (int row = 0; row < 4; ++row) {
            Combo(column[row])->setGeometry(L + left, y, kComboWidth, kComboHeight);
            y += kComboHeight + kComboGap;
        }
        // y is now the bottom of the last row plus the row gap.
        const int trackTop = y - kComboGap + kTrackGap;
        // The column is told apart by comparing array pointers, which picks the matching track
        // list.
        Combo(column == kVideoRows ? IDC_SUBTITLE : IDC_AUDIO_TRACK)
            ->setGeometry(L + left, trackTop, kComboWidth, kComboHeight);
    }
}

void COptionsDlg::EndInit()
{
    const FormatItem& item = catalogue_.FindFormatItemByName(task_.GetFormatName());
    ShowFormatName(item.name);
    // An id of 0 or a failed resolve leaves the combos empty and only the format name shown.
    if (item.id != 0 && catalogue_.ResolveFormatOptions(task_.GetFormatName(), format_, item.vcodec, item.acodec))
        RefreshControls();

    picker_->SetCategoryList(&catalogue_.categories);
    picker_->Create();
    picker_->hide();
    // Picker selections come back as WM_XMENU_SELECTITEM, handled in event().
    picker_->SetNotifyWindow(this);
}

void COptionsDlg::ShowFormatName(const std::string& name)
{
    // Sets both the button text and its caption, then repaints at once instead of waiting for the
    // next update.
    formatButton_->setText(Text(name));
    formatButton_->SetCaption(Text(name));
    formatButton_->repaint();
}

void COptionsDlg::RefreshControls()
{
    // With zero or one video bit rate there is nothing for a preset to pick, so the radios are
    // disabled.
    EnableQualityRadios(format_.video_bit_rates.size() > 1);
    EnableVideoGroup(!format_.vcodec.empty());
    EnableAudioGroup(!format_.acodec.empty());
    // Runs before FillCombos, so the bit-rate field shows the rate the preset left in the profile.
    ApplyQualityPreset(preset_, format_.video_bit_rates, profile_);
    // Clearing first matters: AddUnique only appends, so the previous format's entries would
    // otherwise remain.
    ClearCombos();
    FillCombos();
    FillTrackCombos();
}

void COptionsDlg::EnableVideoGroup(bool enable)
{
    for (int id : kVideoGroup) {
        if (QWidget* control = FindControlById(this, id))
            control->setEnabled(enable);
    }
}

void COptionsDlg::EnableAudioGroup(bool enable)
{
    for (int id : kAudioGroup) {
        if (QWidget* control = FindControlById(this, id))
            control->setEnabled(enable);
    }
}

void COptionsDlg::EnableQualityRadios(bool enable)
{
    for (QRadioButton* radio : radios_)
        radio->setEnabled(enable);
}

void COptionsDlg::ClearCombos()
{
    for (int id : {IDC_VIDEO_CODEC, IDC_VIDEO_SIZE, IDC_VIDEO_BITRATE, IDC_FRAME_RATE, IDC_AUDIO_CODEC, IDC_CHANNELS,
                   IDC_AUDIO_BITRATE, IDC_SAMPLE_RATE, IDC_SUBTITLE, IDC_AUDIO_TRACK}) {
        QComboBox* combo = Combo(id);
        const QSignalBlocker blocker(combo);
        combo->clear();
    }
}

void COptionsDlg::SetComboEditable(QComboBox* combo, bool editable)
{
    if (combo->isEditable() == editable)
        return;
    if (editable)
        RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWN);
    else
        RecreateComboBox(combo, CBS_TYPEMASK, CBS_DROPDOWNLIST);
}

void COptionsDlg::FillCombos()
{
    const FormatItem& R = format_;
    const ConversionProfile& P = profile_;
    // A format without video codecs skips the whole block, leaving those combos cleared and
    // disabled.
    if (!R.vcodec.empty()) {
        QComboBox* codec = Combo(IDC_VIDEO_CODEC);
        for (const std::string& code : R.vcodec_codes)
            AddUnique(codec, Text(VideoCodecDisplayName(catalogue_, code)));
        // The profile's codec is selected even when the format does not list it; SelectComboString
        // appends it.
        SelectComboString(codec, Text(VideoCodecDisplayName(catalogue_, P.vcodec)));

        for (const std::string& size : R.resolutions)
            AddUnique(videoSize_, Text(size));
        // The source's size that "original" resolved to shows as "original" where the format offers it, so that OK
        // leaves the size following the source (and a crop) rather than setting it.
        const bool offersOriginal = std::find(R.resolutions.begin(), R.resolutions.end(), kOriginal) !=
                                    R.resolutions.end();
        // Example: with size_from_source set and the format listing kOriginal, the field shows
        // kOriginal; otherwise it shows P.vresolution.
        SelectComboString(videoSize_, Text(P.size_from_source && offersOriginal ? kOriginal : P.vresolution));
        SetComboEditable(videoSize_, !(R.fix_flags & kFixResolution));

        for (const std::string& rate : R.video_bit_rates)
            AddUnique(videoBitrate_, Text(BpsTextToKbps(rate)));
        SelectComboString(videoBitrate_, Text(BitrateFieldText(P.vbitrate)));
        SetComboEditable(videoBitrate_, !(R.fix_flags & kFixVideoBitRate));

        for (const std::string& rate : R.frame_rates)
            AddUnique(frameRate_, Text(rate));
        SelectComboString(frameRate_, Text(P.vframerate));
        SetComboEditable(frameRate_, !(R.fix_flags & kFixFrameRate));
    }
    if (!R.acodec.empty()) {
        QComboBox* codec = Combo(IDC_AUDIO_CODEC);
        for (const std::string& code : R.acodec_codes)
            AddUnique(codec, Text(AudioCodecDisplayName(catalogue_, code)));
        SelectComboString(codec, Text(AudioCodecDisplayName(catalogue_, P.acodec)));

        // giveWay is false, so profile values show as they are, even ones the encoder refuses.
        FillSoundCombos(P.acodec, P.achannel, P.abitrate, P.asamplerate, false);
    }
}

namespace {

// The entries of list that pass, else those of fallback that pass.
template <typename Takes>
std::vector<int32_t> Taken(const std::vector<int32_t>& list, const std::vector<int32_t>* fallback, Takes takes)
{
    // Example: list {1, 2, 6} with an encoder taking 1 and 2 gives {1, 2}. If nothing passes, the
    // fallback is filtered the same way. A null fallback or no passing entries gives an empty
    // list.
    std::vector<int32_t> taken;
    for (const std::vector<int32_t>* source : {&list, fallback}) {
        if (!source)
            continue;
        for (int32_t value : *source) {
            if (takes(value))
                taken.push_back(value);
        }
        // Stops after the first source that gives anything, so entries of the two sources never
        // mix.
        if (!taken.empty())
            break;
    }
    return taken;
}

}  // namespace

std::vector<int32_t> COptionsDlg::OfferedChannels(const std::string& acodec) const
{
    const AudioCodecInfo* codec = catalogue_.FindAudioCodec(acodec);
    return Taken(format_.channels, codec ? &codec->channels : nullptr,
                 [&](int32_t count) { return EncoderTakesChannels(acodec, count); });
}

std::vector<int32_t> COptionsDlg::OfferedSampleRates(const std::string& acodec) const
{
    const AudioCodecInfo* codec = catalogue_.FindAudioCodec(acodec);
    return Taken(format_.audio_sample_rates, codec ? &codec->sample_rates : nullptr,
                 [&](int32_t rate) { return EncoderTakesSampleRate(acodec, rate); });
}

std::vector<int32_t> COptionsDlg::OfferedAudioBitRates(const std::string& acodec, int32_t channels,
                                                       int32_t sampleRate) const
{
    const AudioCodecInfo* codec = catalogue_.FindAudioCodec(acodec);
    return Taken(format_.audio_bit_rates, codec ? &codec->bit_rates : nullptr,
                 [&](int32_t bps) { return EncoderTakesAudioBitRate(acodec, bps, channels, sampleRate); });
}

void COptionsDlg::FillSoundCombos(const std::string& acodec, int32_t channels, int32_t bps, int32_t sampleRate,
                                  bool giveWay)
{
    const std::vector<int32_t> channelList = OfferedChannels(acodec);
    // Channels and sample rate are settled before the bit-rate list, because which bit rates pass
    // depends on both. Example: 6 channels refused, list {2, 1}: channels become 2 and bit rates
    // are filtered at 2.
    if (giveWay && !EncoderTakesChannels(acodec, channels) && !channelList.empty())
        channels = channelList.front();
    const std::vector<int32_t> rateList = OfferedSampleRates(acodec);
    if (giveWay && !EncoderTakesSampleRate(acodec, sampleRate) && !rateList.empty())
        sampleRate = rateList.front();
    const std::vector<int32_t> bitrateList = OfferedAudioBitRates(acodec, channels, sampleRate);
    if (giveWay && !EncoderTakesAudioBitRate(acodec, bps, channels, sampleRate) && !bitrateList.empty())
        bps = bitrateList.front();

    // Each list is rebuilt from scratch. A value missing from it is appended by SelectComboString,
    // so the field still shows it.
    const auto fill = [](QComboBox* combo, const std::vector<int32_t>& values, int32_t value, auto text) {
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (int32_t entry : values)
            AddUnique(combo, text(entry));
        SelectComboString(combo, text(value));
    };
    const auto number = [](int32_t value) { return QString::number(value); };
    fill(Combo(IDC_CHANNELS), channelList, channels, number);
    fill(Combo(IDC_AUDIO_BITRATE), bitrateList, bps, [](int32_t value) { return Text(FormatKbps(value)); });
    fill(Combo(IDC_SAMPLE_RATE), rateList, sampleRate, number);
}

void COptionsDlg::OnSoundChoiceChanged()
{
    const std::string acodec = AudioCodecLib(catalogue_, GetDlgItemString(IDC_AUDIO_CODEC));
    const auto value = [this](int id) { return static_cast<int32_t>(LeadingNumber(GetDlgItemString(id))); };
    // The bit-rate field reads in kbps, so "128" becomes 128000 bps and "96.5" becomes 96500,
    // truncated toward zero.
    const auto bps = static_cast<int32_t>(std::trunc(LeadingNumber(GetDlgItemString(IDC_AUDIO_BITRATE)) * 1000.0));
    FillSoundCombos(acodec, value(IDC_CHANNELS), bps, value(IDC_SAMPLE_RATE), true);
}

void COptionsDlg::FillTrackCombos()
{
    for (const auto& [id, choices] :
         {std::pair{IDC_SUBTITLE, &profile_.subtitle_tracks}, std::pair{IDC_AUDIO_TRACK, &profile_.audio_tracks}}) {
        QComboBox* combo = Combo(id);
        const QSignalBlocker blocker(combo);
        combo->clear();
        for (size_t i = 0; i < choices->size(); ++i) {
            // Item data is the choice's index into the profile's track list, whatever position
            // sorting gives the entry.
            const int index = AddComboString(combo, Text((*choices)[i].label), static_cast<int>(i));
            if ((*choices)[i].selected)
                combo->setCurrentIndex(index);
        }
        // The "None" entry is numbered one past the choices: with two choices it reads "[3] None".
        AddComboString(combo, QStringLiteral("[%1] %2").arg(combo->count() + 1).arg(QStringLiteral("None")),
                       kNoTrackData);
        // With no choice marked selected, index 0 becomes current. The count is at least 1 here
        // because of "None".
        if (combo->currentIndex() < 0 && combo->count() > 0)
            combo->setCurrentIndex(0);
    }
}

void COptionsDlg::OnPresetClicked(int preset)
{
    const QRadioButton* radio = radios_[preset - IDC_PRESET_CUSTOMIZE];
    // clicked also fires on a radio that is already checked. The early return leaves the bit rate
    // alone when the preset does not change.
    if (!radio->isChecked() || preset == preset_)
        return;
    preset_ = preset;
    ApplyQualityPreset(preset_, format_.video_bit_rates, profile_);
    // Only the bit-rate field is updated; the other lists keep their state.
    SelectComboString(videoBitrate_, Text(BitrateFieldText(profile_.vbitrate)));
}

void COptionsDlg::CheckPresetOfBitrate()
{
    int matching = IDC_PRESET_CUSTOMIZE;
    // Without a choice of bit rates the radios are disabled and Customize stays. The chosen preset
    // is tried first: two presets may pick the same entry.
    if (format_.video_bit_rates.size() > 1) {
        // Example: if Mid and High both pick the same entry and preset_ is High, High stays
        // checked. A preset_ of Customize is passed over by the check below.
        for (int preset : {preset_, IDC_PRESET_LOW, IDC_PRESET_MID, IDC_PRESET_HIGH}) {
            ConversionProfile picked = profile_;
            ApplyQualityPreset(preset, format_.video_bit_rates, picked);
            if (preset != IDC_PRESET_CUSTOMIZE && picked.vbitrate == profile_.vbitrate) {
                matching = preset;
                break;
            }
        }
    }
    preset_ = matching;
    radios_[preset_ - IDC_PRESET_CUSTOMIZE]->setChecked(true);
}

void COptionsDlg::OnBnClickedCustomize()
{
    // Records Customize only when the click left it checked.
    if (radios_[0]->isChecked())
        preset_ = IDC_PRESET_CUSTOMIZE;
}

void COptionsDlg::OnCbnChangeVideoBitrate()
{
    if (preset_ == IDC_PRESET_CUSTOMIZE)
        return;
    // Typing or picking a bit rate under Low, Mid or High moves the dialog to Customize, since the
    // rate is then the user's own.
    radios_[preset_ - IDC_PRESET_CUSTOMIZE]->setChecked(false);
    radios_[0]->setChecked(true);
    preset_ = IDC_PRESET_CUSTOMIZE;
}

void COptionsDlg::OnBnClickedSelectFormat()
{
    // Opens the picker in global coordinates, under the button's bottom-left corner.
    picker_->move(formatButton_->mapToGlobal(QPoint(0, formatButton_->height())));
    picker_->show();
}

bool COptionsDlg::event(QEvent* event)
{
    if (ControlMessage(event) == WM_XMENU_SELECTITEM) {
        // The message carries a pointer to the picked FormatItem in its lparam.
        OnFormatPicked(static_cast<ControlEvent*>(event)->lparamPointer<const FormatItem>());
        return true;
    }
    return CSkinnedDialog::event(event);
}

void COptionsDlg::OnFormatPicked(const FormatItem* item)
{
    if (item)
        ApplyPickedFormat(*item);
}

void COptionsDlg::TakeFormat(const FormatItem& item, ConversionProfile& profile) const
{
    profile.format = item.format;
    profile.ext = item.ext;
    profile.vcodec = item.vcodec;
    profile.acodec = item.acodec;
    // The named format's defaults apply on top of the container, extension and codecs set above.
    catalogue_.ApplyFormatDefaults(item.name, profile);
}

void COptionsDlg::ApplyPickedFormat(const FormatItem& item)
{
    // The profile takes the format at once. When resolving fails or item.id is 0, the format
    // record and the lists stay as they were, while the new name is shown.
    TakeFormat(item, profile_);
    // Resolved into a fresh record: lists the new format lacks must not linger from the old one.
    FormatItem record;
    if (item.id != 0 && catalogue_.ResolveFormatOptions(item.name, record, item.vcodec, item.acodec)) {
        format_ = std::move(record);
        RefreshControls();
    }
    ShowFormatName(item.name);
}

std::string COptionsDlg::GetDlgItemString(int id) const
{
    const QWidget* control = FindControlById(this, id);
    // For an editable combo box currentText is the edit text, so a typed value is read back as
    // typed.
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText().toStdString();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text().toStdString();
    return {};
}
