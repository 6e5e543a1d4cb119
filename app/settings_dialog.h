#pragma once
// The settings dialog: edits one item's output format and conversion profile. It works on a copy
// of the item's profile (the working profile) and on the chosen format's option lists resolved
// from the catalogue (the format record); the task changes only on OK, which also makes the format
// the catalogue's current one. Its own format picker chooses another format; the quality radios
// pick a video bit rate from the format's list; Save and Load write and read profile files.
// The main window applies the result to the rest of the selection (SelectionProfile).
//
// Reading the fields back, their checks, OK, Save and Load: settings_dialog_fields.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion_profile.h"
#include "engine/format_catalogue.h"
#include "frame/skinned_dialog.h"

class CAlphaButton;
class CFormatButton;
class CXComboBox;
class CXMenuDlg;
class IVideoTask;
class QComboBox;
class QRadioButton;

class COptionsDlg : public CSkinnedDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 563;
    static constexpr int kHeight = 440;

    // Control ids (the quality radios' ids are in settings_fields.h).
    static constexpr int IDC_SELECT_FORMAT = 1031;
    static constexpr int IDC_VIDEO_CODEC = 1044;
    static constexpr int IDC_VIDEO_SIZE = 1045;
    static constexpr int IDC_VIDEO_BITRATE = 1046;
    static constexpr int IDC_FRAME_RATE = 1047;
    static constexpr int IDC_SUBTITLE = 1043;
    static constexpr int IDC_AUDIO_CODEC = 1048;
    static constexpr int IDC_CHANNELS = 1049;
    static constexpr int IDC_AUDIO_BITRATE = 1050;
    static constexpr int IDC_SAMPLE_RATE = 1051;
    static constexpr int IDC_AUDIO_TRACK = 1042;
    static constexpr int IDC_SAVE = 1036;
    static constexpr int IDC_LOAD = 1052;
    static constexpr int IDC_OK = 1;
    static constexpr int IDC_CANCEL = 2;
    static constexpr int IDC_X = 1108;
    // Item data of the "None" entry that ends each track list: no index into a list of choices,
    // however many streams the source has.
    static constexpr int kNoTrackData = -1;

    // The task and the catalogue are borrowed and must outlive the dialog.
    COptionsDlg(IVideoTask& task, FormatCatalogue& catalogue, QWidget* parent = nullptr);
    ~COptionsDlg() override;

    // The working profile; after OK it is what the task received.
    const ConversionProfile& profile() const { return profile_; }
    // The working profile as the other selected items take it: the fields the user left at
    // "original" stay "original", so each item resolves them against its own source.
    ConversionProfile SelectionProfile() const;
    const FormatItem& formatRecord() const { return format_; }
    int chosenPreset() const { return preset_; }
    CXMenuDlg* picker() const { return picker_; }

    // The text of a control: a combo box's edit text or selected entry; empty without the control.
    std::string GetDlgItemString(int id) const;

    // Reads every field into the working profile and checks it; the first refusal is shown (caption
    // "Parameter is error:") and ends the reading with false, keeping what was read before it.
    bool CollectSettings();

    // The command handlers.
    void OnBnClickedSelectFormat();
    void OnBnClickedOk();
    void OnBnClickedSave();
    void OnBnClickedLoad();
    // Runs what a click on a format in the picker runs.
    void ApplyPickedFormat(const FormatItem& item);

protected:
    bool event(QEvent* event) override;

private:
    struct OriginalFields {
        bool size = false;
        bool bitrate = false;
        bool frameRate = false;
    };

    bool InitControls() override;
    void LayoutControls() override;
    void EndInit() override;

    QComboBox* Combo(int id) const;
    void RefreshControls();
    void EnableVideoGroup(bool enable);
    void EnableAudioGroup(bool enable);
    void EnableQualityRadios(bool enable);
    void ClearCombos();
    void FillCombos();
    // The channel, bit-rate and sample-rate lists for the audio codec: the entries the encoder takes,
    // the bit rates those it takes at the channels and sample rate given. Each list then shows the
    // value given, also one no encoder takes (a profile file's, which OK refuses) unless giveWay: then
    // such a value gives way to the list's first entry.
    void FillSoundCombos(const std::string& acodec, int32_t channels, int32_t bps, int32_t sampleRate, bool giveWay);
    // The user chose another audio codec, channel count or sample rate.
    void OnSoundChoiceChanged();
    // The format record's entries that the encoder takes, else its codec table's.
    std::vector<int32_t> OfferedChannels(const std::string& acodec) const;
    std::vector<int32_t> OfferedSampleRates(const std::string& acodec) const;
    std::vector<int32_t> OfferedAudioBitRates(const std::string& acodec, int32_t channels, int32_t sampleRate) const;
    void FillTrackCombos();
    void SetComboEditable(QComboBox* combo, bool editable);
    void ShowFormatName(const std::string& name);
    // The format's container, extension, codecs and defaults into the profile, as picking it gives.
    void TakeFormat(const FormatItem& item, ConversionProfile& profile) const;

    void OnPresetClicked(int preset);
    // Checks the radio whose preset gives the working profile's bit rate, or Customize.
    void CheckPresetOfBitrate();
    void OnBnClickedCustomize();
    void OnCbnChangeVideoBitrate();
    void OnFormatPicked(const FormatItem* item);

    void StoreSubtitleSelection();
    void StoreAudioTrackSelection();

    IVideoTask& task_;
    FormatCatalogue& catalogue_;
    ConversionProfile profile_;
    FormatItem format_;
    int preset_ = 0;
    OriginalFields originals_;

    CXMenuDlg* picker_ = nullptr;
    CFormatButton* formatButton_ = nullptr;
    CAlphaButton* save_ = nullptr;
    CAlphaButton* load_ = nullptr;
    CAlphaButton* ok_ = nullptr;
    CAlphaButton* cancel_ = nullptr;
    CAlphaButton* close_ = nullptr;
    QRadioButton* radios_[4] = {};
    CXComboBox* videoSize_ = nullptr;
    CXComboBox* videoBitrate_ = nullptr;
    CXComboBox* frameRate_ = nullptr;
};

// Finds the text (exactly), appends it when missing and makes it the selection without a change
// signal.
void SelectComboString(QComboBox* combo, const QString& text);
