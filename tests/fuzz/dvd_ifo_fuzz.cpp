// A DVD-Video disc's information files, damaged any way, read as the DVD task and the player read them:
// the reader gives streams, a length and cells, or refuses the disc with a message, and neither a crash
// nor a stall of libdvdread reaches the program. The input: the sizes of VIDEO_TS.IFO and VTS_01_0.IFO
// (two bytes each, big-endian), a byte of flags, the two files, then the start of VTS_01_1.VOB. Flag 1:
// each .BUP is a copy of its .IFO (else there is none); flag 2: VTS_01_0.IFO is missing, only its .BUP
// is there.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "engine/dvd_title_info.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// A disc folder of this process, made once and rewritten for each input; removed at exit (it outlives
// every static, so the exit handler may still name it).
const std::string& DiscFolder()
{
    static const std::string* const folder = [] {
        std::string pattern = (fs::temp_directory_path() / "qvc-dvd-fuzz-XXXXXX").string();
        FUZZ_CHECK(mkdtemp(pattern.data()) != nullptr);
        fs::create_directory(pattern + "/VIDEO_TS");
        SetDvdReaderTimeLimit(std::chrono::seconds(3));
        std::atexit([] {
            std::error_code error;
            fs::remove_all(DiscFolder(), error);
        });
        return new std::string(pattern);
    }();
    return *folder;
}

void Put(const std::string& name, std::string_view bytes, bool present)
{
    const std::string path = DiscFolder() + "/VIDEO_TS/" + name;
    std::error_code error;
    fs::remove(path, error);
    if (present)
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const std::string_view input = AsText(data, size);
    const size_t manager_size = std::min<size_t>((size_t{data[0]} << 8) | data[1], size - 5);
    const size_t set_size = std::min<size_t>((size_t{data[2]} << 8) | data[3], size - 5 - manager_size);
    const bool backups = data[4] & 1, set_ifo_missing = data[4] & 2;
    const std::string_view manager = input.substr(5, manager_size);
    const std::string_view set = input.substr(5 + manager_size, set_size);
    const std::string_view vob = input.substr(5 + manager_size + set_size);
    Put("VIDEO_TS.IFO", manager, true);
    Put("VIDEO_TS.BUP", manager, backups);
    Put("VTS_01_0.IFO", set, !set_ifo_missing);
    Put("VTS_01_0.BUP", set, backups || set_ifo_missing);
    Put("VTS_01_1.VOB", vob, true);

    std::vector<std::string> audio, subtitles;
    int64_t duration = -1;
    std::string message;
    if (ReadTitleSetStreamsAndLength(DiscFolder(), audio, subtitles, duration, message)) {
        FUZZ_CHECK(audio.size() <= 8);
        FUZZ_CHECK(subtitles.size() <= 32);
        FUZZ_CHECK(duration >= 0);
    } else {
        FUZZ_CHECK(!message.empty());
        FUZZ_CHECK(audio.empty() && subtitles.empty() && duration == -1);
    }
    message.clear();
    std::vector<DvdCell> cells;
    if (!ReadTitleSetCells(DiscFolder(), cells, message))
        FUZZ_CHECK(!message.empty() && cells.empty());
    for (const DvdCell& cell : cells) {
        FUZZ_CHECK(cell.first_sector <= cell.last_sector);
        FUZZ_CHECK(cell.ms >= 0);
    }
    return 0;
}
