#include "engine/dvd_title_info.h"

#include <iterator>
#include <map>
#include <set>
#include <utility>

#include "engine/dvd_disc.h"
#include "engine/dvd_language.h"

namespace {

constexpr int kConvertedTitleSet = 1;
constexpr int kAudioStreams = 8;
constexpr int kSubpictureStreams = 32;
constexpr uint16_t kAudioPresent = 0x8000;
constexpr uint32_t kSubpicturePresent = 0x80000000u;

int32_t Bcd(uint8_t value)
{
    return (value >> 4) * 10 + (value & 0x0f);
}

// The title's program chain: the chain at the title's number within its set. Null when that number
// is outside the set's table or the chain is missing.
const pgc_t* TitleChain(const ifo_handle_t& title_set, const title_info_t& title)
{
    const pgcit_t* table = title_set.vts_pgcit;
    if (!table || !table->pgci_srp || title.vts_ttn == 0 || title.vts_ttn > table->nr_of_pgci_srp)
        return nullptr;
    return table->pgci_srp[title.vts_ttn - 1].pgc;
}

// The streams a title set's program chains carry, by stream number.
struct PresentStreams {
    bool audio[kAudioStreams] = {};
    bool subpictures[kSubpictureStreams] = {};

    void Add(const pgc_t& chain)
    {
        for (int i = 0; i < kAudioStreams; ++i)
            audio[i] = audio[i] || (chain.audio_control[i] & kAudioPresent);
        for (int i = 0; i < kSubpictureStreams; ++i)
            subpictures[i] = subpictures[i] || (chain.subp_control[i] & kSubpicturePresent);
    }
};

// Numbered in stream order, as the encoder counts the streams it finds in the title set's VOB files.
void AppendLabels(const ifo_handle_t& title_set, const PresentStreams& present, std::vector<std::string>& audio_labels,
                  std::vector<std::string>& subtitle_labels)
{
    const vtsi_mat_t* attributes = title_set.vtsi_mat;
    if (!attributes)
        return;
    int number = 0;
    for (int i = 0; i < kAudioStreams; ++i) {
        if (!present.audio[i])
            continue;
        const audio_attr_t& audio = attributes->vts_audio_attr[i];
        audio_labels.push_back(DvdAudioLabel(++number, DvdStreamLanguage(audio.lang_type, audio.lang_code),
                                             audio.audio_format, audio.channels));
    }
    number = 0;
    for (int i = 0; i < kSubpictureStreams; ++i) {
        if (!present.subpictures[i])
            continue;
        const subp_attr_t& subpicture = attributes->vts_subp_attr[i];
        subtitle_labels.push_back(DvdSubtitleLabel(++number, DvdStreamLanguage(subpicture.type, subpicture.lang_code)));
    }
}

int64_t CellMs(const cell_playback_t& cell)
{
    const dvd_time_t& time = cell.playback_time;
    return DvdTimeToMs(time.hour, time.minute, time.second, time.frame_u);
}

// Every cell the set's chains play, each once (chains share the cells they both play), in sector order.
std::vector<DvdCell> StoredCells(const ifo_handle_t& title_set)
{
    std::map<std::pair<uint32_t, uint32_t>, int64_t> cells;
    const pgcit_t* table = title_set.vts_pgcit;
    for (int c = 0; table && table->pgci_srp && c < table->nr_of_pgci_srp; ++c) {
        const pgc_t* chain = table->pgci_srp[c].pgc;
        for (int k = 0; chain && chain->cell_playback && k < chain->nr_of_cells; ++k) {
            const cell_playback_t& cell = chain->cell_playback[k];
            if (cell.last_sector >= cell.first_sector)
                cells.emplace(std::make_pair(cell.first_sector, cell.last_sector), CellMs(cell));
        }
    }
    std::vector<DvdCell> stored;
    for (const auto& [sectors, ms] : cells)
        stored.push_back(DvdCell{sectors.first, sectors.second, ms});
    return stored;
}

}  // namespace

int32_t DvdTimeToMs(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames)
{
    int32_t ms = Bcd(hours) * 3600000 + Bcd(minutes) * 60000 + Bcd(seconds) * 1000;
    const int32_t count = ((frames >> 4) & 0x03) * 10 + (frames & 0x0f);
    switch (frames >> 6) {
    case 1:
        ms += count * 100000 / 2500;
        break;
    case 3:
        ms += count * 100000 / 2997;
        break;
    default:
        break;  // no frame rate: the frames say nothing
    }
    return ms;
}

std::string DvdStreamLanguage(int language_type, uint16_t language_code)
{
    if (language_type != 1)
        return GetDvdLanguageName("unknown");
    const char code[] = {static_cast<char>(language_code >> 8), static_cast<char>(language_code & 0xff), '\0'};
    return GetDvdLanguageName(code);
}

std::string DvdAudioLabel(int number, const std::string& language, int coding_mode, int channels)
{
    static const char* const kCodings[] = {"ac3", "unknown", "mpeg1", "mpeg2ext", "lpcm", "unknown", "dts"};
    static const char* const kChannels[] = {"mono", "stereo", "unknown", "unknown", "5.1/6.1", "5.1"};
    const bool known_coding = coding_mode >= 0 && coding_mode < static_cast<int>(std::size(kCodings));
    const bool known_channels = channels >= 0 && channels < static_cast<int>(std::size(kChannels));
    return "[" + std::to_string(number) + "] " + language + " " + (known_coding ? kCodings[coding_mode] : "unknown") +
           " " + (known_channels ? kChannels[channels] : "unknown");
}

std::string DvdSubtitleLabel(int number, const std::string& language)
{
    return "[" + std::to_string(number) + "] " + language;
}

bool ReadTitleSetStreamsAndLength(const std::string& path, std::vector<std::string>& audio_labels,
                                  std::vector<std::string>& subtitle_labels, int64_t& duration_ms)
{
    const DvdReader disc = OpenDvdQuietly(path);
    if (!disc)
        return false;
    const DvdIfo manager = OpenDvdIfo(disc, 0);
    if (!manager || !manager->tt_srpt)
        return false;
    const DvdIfo title_set = OpenDvdIfo(disc, kConvertedTitleSet);
    if (!title_set)
        return false;
    const tt_srpt_t& titles = *manager->tt_srpt;
    PresentStreams present;
    std::set<int> chains_read;  // two titles may play one chain: its streams count once
    for (int t = 0; t < titles.nr_of_srpts; ++t) {
        const title_info_t& title = titles.title[t];
        if (title.title_set_nr != kConvertedTitleSet)
            continue;
        const pgc_t* chain = TitleChain(*title_set, title);
        if (!chain || !chains_read.insert(title.vts_ttn).second)
            continue;
        present.Add(*chain);
    }
    if (chains_read.empty())
        return false;
    int64_t total_ms = 0;
    for (const DvdCell& cell : StoredCells(*title_set))
        total_ms += cell.ms;
    duration_ms = total_ms;
    AppendLabels(*title_set, present, audio_labels, subtitle_labels);
    return true;
}

std::vector<DvdCell> ReadTitleSetCells(const std::string& path)
{
    const DvdReader disc = OpenDvdQuietly(path);
    const DvdIfo title_set = OpenDvdIfo(disc, kConvertedTitleSet);
    return title_set ? StoredCells(*title_set) : std::vector<DvdCell>();
}
