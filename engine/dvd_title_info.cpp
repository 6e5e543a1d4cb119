#include "engine/dvd_title_info.h"

#include <atomic>
#include <charconv>
#include <filesystem>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "engine/dvd_cell_time.h"
#include "engine/dvd_disc.h"
#include "engine/dvd_folder.h"
#include "engine/dvd_ifo_check.h"
#include "engine/dvd_language.h"
#include "engine/forked_call.h"

namespace {

constexpr int kConvertedTitleSet = 1;
constexpr int kAudioStreams = 8;
constexpr int kSubpictureStreams = 32;
constexpr uint16_t kAudioPresent = 0x8000;
constexpr uint32_t kSubpicturePresent = 0x80000000u;

// A good disc is read in milliseconds; a drive that spins up takes seconds.
std::atomic<int64_t> reader_time_limit_ms{15000};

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
    std::map<std::pair<uint32_t, uint32_t>, std::pair<int64_t, uint32_t>> cells;  // time, last unit
    const pgcit_t* table = title_set.vts_pgcit;
    for (int c = 0; table && table->pgci_srp && c < table->nr_of_pgci_srp; ++c) {
        const pgc_t* chain = table->pgci_srp[c].pgc;
        for (int k = 0; chain && chain->cell_playback && k < chain->nr_of_cells; ++k) {
            const cell_playback_t& cell = chain->cell_playback[k];
            if (cell.last_sector >= cell.first_sector)
                cells.emplace(std::make_pair(cell.first_sector, cell.last_sector),
                              std::make_pair(CellMs(cell), cell.last_vobu_start_sector));
        }
    }
    std::vector<DvdCell> stored;
    for (const auto& [sectors, time] : cells)
        stored.push_back(DvdCell{sectors.first, sectors.second, time.first, time.second});
    return stored;
}

// Title set 1 as the reader process hands it over: plain values, no library structure.
struct TitleSetReading {
    bool opened = false;  // the set's information (and the manager's, when asked for) was read
    bool titles = false;  // some title of the set has its program chain
    std::vector<std::string> audio, subtitles;
    std::vector<DvdCell> cells;
};

// In the reader process: what libdvdread makes of the disc.
TitleSetReading ReadWithLibrary(const std::string& path, bool with_titles)
{
    TitleSetReading reading;
    const DvdReader disc = OpenDvdQuietly(path);
    if (!disc)
        return reading;
    DvdIfo manager;
    if (with_titles) {
        manager = OpenDvdIfo(disc, 0);
        if (!manager || !manager->tt_srpt)
            return reading;
    }
    const DvdIfo title_set = OpenDvdIfo(disc, kConvertedTitleSet);
    if (!title_set)
        return reading;
    reading.opened = true;
    reading.cells = StoredCells(*title_set);
    if (!with_titles)
        return reading;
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
    reading.titles = !chains_read.empty();
    AppendLabels(*title_set, present, reading.audio, reading.subtitles);
    return reading;
}

// One item a line: "opened", "titles", "a <label>", "s <label>", "c <first> <last> <ms> <last unit>",
// then "end", which a reader that died on the way never writes. Labels hold no line break.
std::string Encode(const TitleSetReading& reading)
{
    std::string text;
    if (reading.opened)
        text += "opened\n";
    if (reading.titles)
        text += "titles\n";
    for (const std::string& label : reading.audio)
        text += "a " + label + "\n";
    for (const std::string& label : reading.subtitles)
        text += "s " + label + "\n";
    for (const DvdCell& cell : reading.cells)
        text += "c " + std::to_string(cell.first_sector) + " " + std::to_string(cell.last_sector) + " " +
                std::to_string(cell.ms) + " " + std::to_string(cell.last_unit_sector) + "\n";
    return text + "end\n";
}

bool Decode(const std::string& text, TitleSetReading& reading)
{
    std::istringstream lines(text);
    lines.imbue(std::locale::classic());
    std::string line;
    while (std::getline(lines, line)) {
        if (line == "end")
            return true;
        if (line == "opened") {
            reading.opened = true;
        } else if (line == "titles") {
            reading.titles = true;
        } else if (line.rfind("a ", 0) == 0) {
            reading.audio.push_back(line.substr(2));
        } else if (line.rfind("s ", 0) == 0) {
            reading.subtitles.push_back(line.substr(2));
        } else if (line.rfind("c ", 0) == 0) {
            std::istringstream fields(line.substr(2));
            fields.imbue(std::locale::classic());
            DvdCell cell;
            if (!(fields >> cell.first_sector >> cell.last_sector >> cell.ms >> cell.last_unit_sector))
                return false;
            reading.cells.push_back(cell);
        } else {
            return false;
        }
    }
    return false;
}

// The title VOB files of title set 1 beside its information file (or its backup) as libdvdread finds it.
std::vector<std::string> TitleVobs(const std::string& path)
{
    std::string ifo = FindDvdDiscFile(path, "VTS_01_0.IFO");
    if (ifo.empty())
        ifo = FindDvdDiscFile(path, "VTS_01_0.BUP");
    std::vector<std::string> vobs;
    if (ifo.empty())
        return vobs;
    for (const std::string& vob : FindFirstTitleSetVobs(std::filesystem::path(ifo).parent_path().string())) {
        if (std::filesystem::path(vob).stem().string().back() != '0')  // VTS_01_0.VOB holds the menus
            vobs.push_back(vob);
    }
    return vobs;
}

// Title set 1 of the disc, read by libdvdread in a process of its own once its files have passed the
// checks: neither a crash nor a stall of the library on a damaged file reaches this process. The
// cells' times are then held against the VOB data. False with a message when it cannot be read.
bool ReadTitleSet(const std::string& path, bool with_titles, TitleSetReading& reading, std::string& message)
{
    if (!CheckDvdInformationFiles(path, with_titles, true, message))
        return false;
    std::string answer, failure;
    if (!CallInForkedChild([&] { return Encode(ReadWithLibrary(path, with_titles)); },
                           std::chrono::milliseconds(reader_time_limit_ms.load()), answer, failure)) {
        message = "the disc's information files cannot be read: their reader " + failure;
        return false;
    }
    if (!Decode(answer, reading)) {
        message = "the disc's information files cannot be read: their reader gave no usable answer";
        return false;
    }
    if (!reading.opened) {
        message = "the disc's information files cannot be read";
        return false;
    }
    CorrectDvdCellTimes(TitleVobs(path), reading.cells);
    return true;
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
                                  std::vector<std::string>& subtitle_labels, int64_t& duration_ms, std::string& message)
{
    TitleSetReading reading;
    std::string why;
    if (!ReadTitleSet(path, true, reading, why) || !reading.titles) {
        message = why.empty() ? "no title of the disc plays title set 1" : why;
        return false;
    }
    int64_t total_ms = 0;
    for (const DvdCell& cell : reading.cells)
        total_ms += cell.ms;
    duration_ms = total_ms;
    audio_labels.insert(audio_labels.end(), reading.audio.begin(), reading.audio.end());
    subtitle_labels.insert(subtitle_labels.end(), reading.subtitles.begin(), reading.subtitles.end());
    return true;
}

bool ReadTitleSetCells(const std::string& path, std::vector<DvdCell>& cells, std::string& message)
{
    TitleSetReading reading;
    if (!ReadTitleSet(path, false, reading, message))
        return false;
    cells = std::move(reading.cells);
    return true;
}

std::optional<int> FindFirstTitleSetTitle(const std::string& dvd_folder)
{
    std::string message, answer, failure;
    if (!CheckDvdInformationFiles(dvd_folder, true, false, message))
        return std::nullopt;
    const auto read = [&] {
        const DvdReader disc = OpenDvdQuietly(dvd_folder);
        const DvdIfo manager = OpenDvdIfo(disc, 0);
        if (!manager || !manager->tt_srpt)
            return std::string();
        const tt_srpt_t& titles = *manager->tt_srpt;
        for (int t = 0; t < titles.nr_of_srpts; ++t) {
            if (titles.title[t].title_set_nr == kConvertedTitleSet)
                return std::to_string(t);
        }
        return std::string();
    };
    int title = -1;
    if (!CallInForkedChild(read, std::chrono::milliseconds(reader_time_limit_ms.load()), answer, failure) ||
        std::from_chars(answer.data(), answer.data() + answer.size(), title).ec != std::errc() || title < 0)
        return std::nullopt;
    return title;
}

void SetDvdReaderTimeLimit(std::chrono::milliseconds limit)
{
    reader_time_limit_ms = limit.count();
}
