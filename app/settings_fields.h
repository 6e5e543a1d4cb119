#pragma once
// The settings dialog's field texts: bit rates shown in kbps while profiles count bits per second,
// the quality presets over a format's bit-rate list, codec names shown for library names, and the
// checks of what the user typed or picked. Every number is read and written with '.' as the
// separator, whatever the user's locale.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion_profile.h"
#include "engine/format_catalogue.h"

// The quality radios; a preset is named by its radio's id.
inline constexpr int IDC_PRESET_CUSTOMIZE = 1053;
inline constexpr int IDC_PRESET_LOW = 1054;
inline constexpr int IDC_PRESET_MID = 1055;
inline constexpr int IDC_PRESET_HIGH = 1056;

// The caption of every box that reports a field check.
inline constexpr const char* kParameterErrorCaption = "Parameter is error:";

// "64" for 64000, " 64.50" for 64500 (two decimals, padded to six characters).
std::string FormatKbps(int32_t bps);
// A bps text shown in kbps: the last three characters dropped; "original" stays.
std::string BpsTextToKbps(const std::string& text);
// The video bit-rate field's text for a profile's bps text, so that a refusal names the value the
// profile holds: BpsTextToKbps of 1000 bps and more, exact kbps below ("0" stays "0", "500" gives
// "0.5"), "original" and any text that is not digits as read.
std::string BitrateFieldText(const std::string& bps);
// A kbps text stored as bps: "000" appended; "original" stays.
std::string KbpsTextToBps(const std::string& text);

// Sets the profile's video bit rate from the format's list (bps texts, catalogue order): Low the
// first entry that is not "original", Mid the middle one, High the last; Customize and unknown ids
// leave it alone.
void ApplyQualityPreset(int preset, const std::vector<std::string>& rates, ConversionProfile& profile);

// The decimal number a field starts with, leading blanks skipped; 0 when it starts with none.
double LeadingNumber(const std::string& text);

// Digits with at most one point among them (the empty text included).
bool IsDecimalNumber(const std::string& text);

// Each check gives false and the text to show when the field's text is refused.
// "original" stands for the source's size, then "WxH" with both sides from 1 to 1999. A source
// without a size (no picture) leaves nothing to check: "original" passes.
bool CheckVideoSizeField(const std::string& text, const ConversionProfile& source, std::string& message);
// "original", or kbps as digits only, 1 to 99999.
bool CheckVideoBitrate(const std::string& text, std::string& message);
// "original" stands for the source's frame rate, then CheckVideoFrameRate; like the size, it passes
// for a source without a frame rate.
bool CheckFrameRateField(const std::string& text, const ConversionProfile& source, std::string& message);
// A decimal number of frames per second from 5 to 120.
bool CheckVideoFrameRate(const std::string& text, std::string& message);
// kbps (two decimals at most count) above 0 and up to 1000 kbps, or one of the rates the format
// offers (bits per second); bps receives the value in bits per second. 0 passes only for a format
// that offers no bit rates (its encoder picks its own).
bool CheckAudioBitrate(const std::string& text, const std::vector<int32_t>& offeredRates, int32_t& bps,
                       std::string& message);
// Digits only, 1 to 10.
bool CheckChannels(const std::string& text, int32_t& channels, std::string& message);
// A "WxH" size (checked before) that the video encoder opens on; refused with the size's
// "not support" message.
bool CheckFrameSizeForCodec(const std::string& size, const std::string& vcodec, std::string& message);
// A frame rate (checked before) that the video encoder opens on; refused with the frame rate's
// "not support" message.
bool CheckFrameRateForCodec(const std::string& rate, const std::string& vcodec, std::string& message);
// Digits only, 1 to 384000 Hz.
bool CheckSampleRate(const std::string& text, int32_t& rate, std::string& message);
// One of the rates the dialog offers (the format's, else its codec table's), which its encoder
// takes; any rate when none is offered.
bool CheckSampleRateOffered(int32_t rate, const std::vector<int32_t>& offered, std::string& message);
// Sound settings (each checked before) that the audio encoder opens on: refused with the message of
// the channels, then of the sample rate, then of the bit rate, which some encoders take only for
// some channel counts and sample rates.
bool CheckSoundForCodec(const std::string& acodec, int32_t bps, int32_t channels, int32_t sampleRate,
                        std::string& message);
// The codecs a profile file brings must be among those its format offers (none where the format
// has none): an encoder the format does not name cannot write it.
bool CheckProfileCodecs(const FormatItem& format, const ConversionProfile& profile, std::string& message);

// The display name of a codec's library name; a library the tables do not hold shows as itself.
std::string VideoCodecDisplayName(const FormatCatalogue& catalogue, const std::string& lib);
std::string AudioCodecDisplayName(const FormatCatalogue& catalogue, const std::string& lib);
// The library name of the first codec (by library name) shown under that name; a name that no
// codec shows is given back unchanged.
std::string VideoCodecLib(const FormatCatalogue& catalogue, const std::string& displayName);
std::string AudioCodecLib(const FormatCatalogue& catalogue, const std::string& displayName);
