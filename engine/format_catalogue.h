#pragma once
// The format menu and the codec tables, as read from the shipped XML tables.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/conversion_profile.h"

// fix_flags bits: the user may type a value of his own only where the bit is clear.
enum FormatFixFlag : uint32_t {
    kFixVideoBitRate = 1,
    kFixResolution = 2,
    kFixFrameRate = 4,
};

struct FormatItem {
    int32_t id = 0;  // 20000 or more; 0 only in the shared "not found" item
    std::string name;
    std::string description;
    std::string format;
    std::string ext;
    std::string vcodec;
    std::string acodec;
    std::string ico;
    std::string aspect;
    std::string pix_fmt;
    uint32_t fix_flags = 0;
    std::vector<std::string> vcodec_codes;
    std::vector<std::string> acodec_codes;
    std::string video_bit_rate_default;
    std::vector<std::string> video_bit_rates;
    std::string resolution_default;
    std::vector<std::string> resolutions;
    std::string frame_rate_default;
    std::vector<std::string> frame_rates;
    int32_t audio_sample_rate_default = 0;
    std::vector<int32_t> audio_sample_rates;
    int32_t audio_bit_rate_default = 0;
    std::vector<int32_t> audio_bit_rates;
    int32_t channel_default = 0;
    std::vector<int32_t> channels;
    int32_t description_height = 0;  // written by the picker's format pane
};

struct FormatCategory {
    int32_t id = 0;
    std::string name;
    std::string description;
    std::string ico;
    std::map<std::string, FormatItem> items;  // by name; node-based, so item addresses are stable
};

struct AudioCodecInfo {
    std::string name;
    std::string lib;
    std::vector<int32_t> sample_rates;
    std::vector<int32_t> bit_rates;
    std::vector<int32_t> channels;
};

struct VideoCodecFrameRates {
    std::string name;
    std::string lib;
    std::vector<std::string> frame_rates;
};

class FormatCatalogue {
public:
    FormatCatalogue() = default;
    FormatCatalogue(const FormatCatalogue&) = delete;
    FormatCatalogue& operator=(const FormatCatalogue&) = delete;
    // Moved only before anything holds its records (a catalogue read on a worker, then taken).
    FormatCatalogue(FormatCatalogue&&) = default;
    FormatCatalogue& operator=(FormatCatalogue&&) = default;
    ~FormatCatalogue();

    void ClearAudioCodecs();
    void ClearVideoCodecs();
    void ClearCategories();

    void SetCurrentFormatName(const std::string& name);

    // Item look-ups never return null: a miss gives a shared empty item whose id is 0.
    const FormatItem& FindCurrentFormat() const;
    const FormatItem& FindFormatItemById(int32_t id) const;
    const FormatItem& FindFormatItemByName(const std::string& name) const;

    const VideoCodecFrameRates* FindVideoCodecRates(const std::string& lib) const;
    const AudioCodecInfo* FindAudioCodec(const std::string& lib) const;

    // The settings dialog's copy of a format, with option lists following the given codecs.
    bool ResolveFormatOptions(const std::string& name, FormatItem& out, const std::string& vcodec,
                              const std::string& acodec) const;
    // Writes the format's default settings into the profile. Always true.
    bool ApplyFormatDefaults(const std::string& name, ConversionProfile& profile) const;

    std::map<std::string, AudioCodecInfo> audio_codecs;        // by lib
    std::map<std::string, VideoCodecFrameRates> video_codecs;  // by lib
    std::deque<FormatCategory> categories;                     // file order; references stay valid on append
    std::string current_format_name;
    ConversionProfile current_profile;
    std::string profile_path;
};

// The shared "not found" item (id 0). Callers must not modify it; it is const.
const FormatItem& EmptyFormatItem();
