/*
 * Looks up format items and codec tables held in the catalogue and derives settings from them.
 * Item look-ups scan the categories in file order and return the first match, or else the shared
 * empty item with id 0, so callers test the id instead of null. Codec look-ups are keyed by lib
 * and return null on a miss. ResolveFormatOptions copies an item for the settings dialog, and
 * ApplyFormatDefaults fills a profile. Both prefer the item's own lists and use a codec table only
 * where the item's list is empty.
 */
#include "engine/format_catalogue.h"

const FormatItem& EmptyFormatItem()
{
    // A function-local static built on first use, so every miss returns the same address.
    static const FormatItem empty;
    return empty;
}

FormatCatalogue::~FormatCatalogue()
{
    ClearAudioCodecs();
    ClearVideoCodecs();
    ClearCategories();
}

void FormatCatalogue::ClearAudioCodecs()
{
    audio_codecs.clear();
}
void FormatCatalogue::ClearVideoCodecs()
{
    video_codecs.clear();
}
void FormatCatalogue::ClearCategories()
{
    categories.clear();
}

void FormatCatalogue::SetCurrentFormatName(const std::string& name)
{
    current_format_name = name;
}

// When the current name matches nothing, this falls back to the first item, in name order, of the
// first non-empty category. The empty item is returned only when every category is empty.
const FormatItem& FormatCatalogue::FindCurrentFormat() const
{
    const FormatItem& named = FindFormatItemByName(current_format_name);
    if (named.id != 0)
        return named;
    for (const auto& category : categories) {
        if (!category.items.empty())
            return category.items.begin()->second;
    }
    return EmptyFormatItem();
}

const FormatItem& FormatCatalogue::FindFormatItemById(int32_t id) const
{
    // A linear scan over every item. With duplicate ids, the first one in category order and then
    // name order wins.
    for (const auto& category : categories) {
        for (const auto& [name, item] : category.items) {
            if (item.id == id)
                return item;
        }
    }
    return EmptyFormatItem();
}

// When two categories hold the same name, the earlier category wins.
const FormatItem& FormatCatalogue::FindFormatItemByName(const std::string& name) const
{
    for (const auto& category : categories) {
        // Names are unique keys within a category, so the map finds the only candidate.
        const auto it = category.items.find(name);
        if (it != category.items.end())
            return it->second;
    }
    return EmptyFormatItem();
}

const VideoCodecFrameRates* FormatCatalogue::FindVideoCodecRates(const std::string& lib) const
{
    const auto it = video_codecs.find(lib);
    return it == video_codecs.end() ? nullptr : &it->second;
}

const AudioCodecInfo* FormatCatalogue::FindAudioCodec(const std::string& lib) const
{
    const auto it = audio_codecs.find(lib);
    return it == audio_codecs.end() ? nullptr : &it->second;
}

namespace {

// The item's list when it has one; else the codec table's list when the codec is known; else unchanged.
template <typename T>
void TakeList(std::vector<T>& out, const std::vector<T>& own, const std::vector<T>* fallback)
{
    if (!own.empty())
        out = own;
    else if (fallback)
        out = *fallback;
}

// Copies the first element and reports whether there was one. An empty list leaves value
// unchanged, which is what lets the callers chain a further fallback.
template <typename T>
bool FirstOf(const std::vector<T>& list, T& value)
{
    if (list.empty())
        return false;
    value = list.front();
    return true;
}

}  // namespace

bool FormatCatalogue::ResolveFormatOptions(const std::string& name, FormatItem& out, const std::string& vcodec,
                                           const std::string& acodec) const
{
    const FormatItem& item = FindFormatItemByName(name);
    // For an unknown name, out is left untouched.
    if (item.id == 0)
        return false;
    const VideoCodecFrameRates* video = FindVideoCodecRates(vcodec);
    const AudioCodecInfo* audio = FindAudioCodec(acodec);

    out.id = item.id;
    out.name = item.name;
    out.description = item.description;
    out.format = item.format;
    out.ext = item.ext;
    out.aspect = item.aspect;
    out.pix_fmt = item.pix_fmt;
    out.fix_flags = item.fix_flags;
    out.vcodec_codes = item.vcodec_codes;
    out.acodec_codes = item.acodec_codes;
    // These are the codecs passed in, not the item's own, so the fallback lists below follow the
    // dialog's choice.
    out.vcodec = vcodec;
    out.acodec = acodec;

    // Resolutions and video bit rates have no codec table, so when the item's list is empty the
    // list already in out is kept.
    TakeList(out.resolutions, item.resolutions, static_cast<const std::vector<std::string>*>(nullptr));
    TakeList(out.video_bit_rates, item.video_bit_rates, static_cast<const std::vector<std::string>*>(nullptr));
    // Example: when the item lists no frame rates and vcodec is in the table, out gets that
    // codec's frame rates.
    TakeList(out.frame_rates, item.frame_rates, video ? &video->frame_rates : nullptr);
    TakeList(out.channels, item.channels, audio ? &audio->channels : nullptr);
    TakeList(out.audio_bit_rates, item.audio_bit_rates, audio ? &audio->bit_rates : nullptr);
    TakeList(out.audio_sample_rates, item.audio_sample_rates, audio ? &audio->sample_rates : nullptr);
    return true;
}

bool FormatCatalogue::ApplyFormatDefaults(const std::string& name, ConversionProfile& profile) const
{
    const FormatItem& item = FindFormatItemByName(name);
    // An unknown name changes nothing and still reports true.
    if (item.id == 0)
        return true;
    // Here the item's own codecs choose the fallback tables, unlike in ResolveFormatOptions.
    const VideoCodecFrameRates* video = FindVideoCodecRates(item.vcodec);
    const AudioCodecInfo* audio = FindAudioCodec(item.acodec);

    if (!item.resolution_default.empty())
        profile.vresolution = item.resolution_default;
    profile.aspect = item.aspect;
    profile.pix_fmt = item.pix_fmt;

    // The default string wins, else the first listed rate. With neither, the profile keeps its
    // current value.
    if (!item.video_bit_rate_default.empty())
        profile.vbitrate = item.video_bit_rate_default;
    else
        FirstOf(item.video_bit_rates, profile.vbitrate);

    if (!item.frame_rate_default.empty())
        profile.vframerate = item.frame_rate_default;
    else if (!FirstOf(item.frame_rates, profile.vframerate) && video)
        FirstOf(video->frame_rates, profile.vframerate);

    // For the numeric fields 0 means no default. Example: with channel_default 0, no item channels
    // and codec channels {2, 1}, achannel becomes 2.
    if (item.channel_default != 0)
        profile.achannel = item.channel_default;
    else if (!FirstOf(item.channels, profile.achannel) && audio)
        FirstOf(audio->channels, profile.achannel);

    if (item.audio_bit_rate_default != 0)
        profile.abitrate = item.audio_bit_rate_default;
    else if (!FirstOf(item.audio_bit_rates, profile.abitrate) && audio)
        FirstOf(audio->bit_rates, profile.abitrate);

    if (item.audio_sample_rate_default != 0)
        profile.asamplerate = item.audio_sample_rate_default;
    else if (!FirstOf(item.audio_sample_rates, profile.asamplerate) && audio)
        FirstOf(audio->sample_rates, profile.asamplerate);
    return true;
}
