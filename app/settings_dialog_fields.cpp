// The settings dialog's fields read back into the working profile and checked, OK, and the profile
// files of Save and Load.

#include <QComboBox>

#include "app/settings_dialog.h"
#include "app/settings_fields.h"
#include "engine/catalogue_xml.h"
#include "engine/video_task.h"
#include "services/file_dialog.h"
#include "services/message_box.h"

namespace {

const QString kProfileFilter = QStringLiteral("xml Files (*.xml)");

// Shows a refused field and gives false.
bool Refuse(QWidget* parent, const std::string& message)
{
    ShowMessageBox(parent, QString::fromStdString(message), MessageIcon::None, MessageButtons::Ok,
                   QString::fromUtf8(kParameterErrorCaption));
    return false;
}

// Only the chosen entry's choice stays marked; the "None" entry, whose data is no index, leaves
// none marked.
void StoreTrackSelection(const QComboBox* combo, std::vector<TrackChoice>& choices)
{
    if (!combo || combo->currentIndex() < 0)
        return;
    for (TrackChoice& choice : choices)
        choice.selected = 0;
    bool ok = false;
    const int index = combo->currentData().toInt(&ok);
    if (ok && index >= 0 && static_cast<size_t>(index) < choices.size())
        choices[static_cast<size_t>(index)].selected = 1;
}

}  // namespace

bool COptionsDlg::CollectSettings()
{
    ConversionProfile& P = profile_;
    const ConversionProfile& S = task_.GetSourceProfile();
    std::string message;

    const std::string vcodec = VideoCodecLib(catalogue_, GetDlgItemString(IDC_VIDEO_CODEC));
    if (!vcodec.empty()) {
        P.vcodec = vcodec;

        // An item without a picture (an audio file) has nothing the size, bit rate and frame rate
        // apply to: they never refuse OK. A value that fails its check is still left out, so that
        // it reaches no other item of the selection either: the format's default takes its place
        // (none: the encoder keeps the source's), not what a profile file put in the working profile.
        const bool applies = !S.vresolution.empty();
        ConversionProfile defaults;
        catalogue_.ApplyFormatDefaults(format_.name, defaults);

        const std::string size = GetDlgItemString(IDC_VIDEO_SIZE);
        // "original" is the source's size made even, as the task makes it.
        const std::string frameSize = size == kOriginal ? EvenFrameSize(S.vresolution) : size;
        if (CheckVideoSizeField(size, S, message) &&
            (frameSize.empty() || CheckFrameSizeForCodec(frameSize, vcodec, message))) {
            originals_.size = size == kOriginal;
            P.vresolution = frameSize;
            P.size_from_source = originals_.size;
        } else if (applies) {
            return Refuse(this, message);
        } else {
            P.vresolution = defaults.vresolution;
        }

        const std::string bitrate = GetDlgItemString(IDC_VIDEO_BITRATE);
        if (CheckVideoBitrate(bitrate, message)) {
            originals_.bitrate = bitrate == kOriginal;
            P.vbitrate = originals_.bitrate ? S.vbitrate : KbpsTextToBps(bitrate);
        } else if (applies) {
            return Refuse(this, message);
        } else {
            P.vbitrate = defaults.vbitrate;
        }

        const std::string frameRate = GetDlgItemString(IDC_FRAME_RATE);
        const std::string rate = frameRate == kOriginal ? S.vframerate : frameRate;
        if (CheckFrameRateField(frameRate, S, message) &&
            (rate.empty() || CheckFrameRateForCodec(rate, vcodec, message))) {
            originals_.frameRate = frameRate == kOriginal;
            P.vframerate = rate;
        } else if (applies) {
            return Refuse(this, message);
        } else {
            P.vframerate = defaults.vframerate;
        }
    }

    const std::string acodec = AudioCodecLib(catalogue_, GetDlgItemString(IDC_AUDIO_CODEC));
    if (!acodec.empty()) {
        P.acodec = acodec;
        int32_t bps = 0;
        if (!CheckAudioBitrate(GetDlgItemString(IDC_AUDIO_BITRATE), format_.audio_bit_rates, bps, message))
            return Refuse(this, message);
        P.abitrate = bps;
        int32_t channels = 0;
        if (!CheckChannels(GetDlgItemString(IDC_CHANNELS), channels, message))
            return Refuse(this, message);
        P.achannel = channels;
        int32_t sampleRate = 0;
        if (!CheckSampleRate(GetDlgItemString(IDC_SAMPLE_RATE), sampleRate, message) ||
            !CheckSampleRateOffered(sampleRate, OfferedSampleRates(acodec), message))
            return Refuse(this, message);
        P.asamplerate = sampleRate;
        // The lists offer only what the encoder takes; a profile file's values show as they are and
        // stop here.
        if (!CheckSoundForCodec(acodec, bps, channels, sampleRate, message))
            return Refuse(this, message);
    }

    StoreSubtitleSelection();
    StoreAudioTrackSelection();
    return true;
}

void COptionsDlg::StoreSubtitleSelection()
{
    StoreTrackSelection(Combo(IDC_SUBTITLE), profile_.subtitle_tracks);
}

void COptionsDlg::StoreAudioTrackSelection()
{
    StoreTrackSelection(Combo(IDC_AUDIO_TRACK), profile_.audio_tracks);
}

ConversionProfile COptionsDlg::SelectionProfile() const
{
    ConversionProfile profile = profile_;
    if (originals_.size)
        profile.vresolution = kOriginal;
    if (originals_.bitrate)
        profile.vbitrate = kOriginal;
    if (originals_.frameRate)
        profile.vframerate = kOriginal;
    return profile;
}

void COptionsDlg::OnBnClickedOk()
{
    if (!CollectSettings())
        return;
    if (format_.id == 0)
        return;
    task_.SetFormat(format_.name, format_.format, format_.ext, format_.vcodec, format_.acodec);
    task_.SetProfile(profile_);
    catalogue_.SetCurrentFormatName(format_.name);
    accept();
}

void COptionsDlg::OnBnClickedSave()
{
    FileDialogRequest request;
    request.parent = this;
    request.filters = QStringList{kProfileFilter};
    request.defaultSuffix = QStringLiteral("xml");
    const QString path = GetSaveFileName(request);
    if (path.isEmpty())
        return;
    // A refused field is shown; the file still gets what was read before it. What was left
    // "original" stays so, for whichever source the file is loaded for; the file names the format
    // whose settings it holds.
    CollectSettings();
    const std::string formatName = format_.id != 0 ? format_.name : task_.GetFormatName();
    if (!SaveUserProfile(SelectionProfile(), path.toStdString(), formatName))
        ShowMessageBox(this, QStringLiteral("Fail to save the file %1.").arg(path), MessageIcon::Warning);
}

void COptionsDlg::OnBnClickedLoad()
{
    FileDialogRequest request;
    request.parent = this;
    request.filters = QStringList{kProfileFilter};
    request.defaultSuffix = QStringLiteral("xml");
    const QStringList paths = GetOpenFileNames(request);
    if (paths.isEmpty())
        return;

    UserProfileFile file;
    const ProfileLoadStatus status = ReadUserProfile(paths.front().toStdString(), file);
    if (status != ProfileLoadStatus::Loaded) {
        const QString message = QString::fromUtf8(ProfileLoadMessage(status));
        if (!message.isEmpty())
            ShowMessageBox(this, message);
        return;
    }
    const FormatItem& item = catalogue_.FindFormatItemByName(task_.GetFormatName());
    if (item.id == 0)
        return;
    const FormatItem& named = catalogue_.FindFormatItemByName(*file.name);
    if (named.id == 0)
        return;
    // A file carries only some of the fields. The rest is the working profile's while the file names
    // the format shown; a file that names another format gets the rest from that format, as picking
    // it would. Built in a copy, so that a refused file leaves the dialog as it was.
    ConversionProfile loaded = profile_;
    if (named.name != format_.name)
        TakeFormat(named, loaded);
    ApplyUserProfile(file, loaded);
    std::string message;
    if (!CheckProfileCodecs(named, loaded, message)) {
        Refuse(this, message);
        return;
    }
    FormatItem record;
    if (!catalogue_.ResolveFormatOptions(named.name, record, loaded.vcodec, loaded.acodec))
        return;
    profile_ = std::move(loaded);
    format_ = std::move(record);
    ShowFormatName(item.name);
    CheckPresetOfBitrate();
    RefreshControls();
}
