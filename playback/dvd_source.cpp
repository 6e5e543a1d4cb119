/*
 * Turns a DVD title set into one mpv address. DvdTitleSetSource gathers the VOB files with their
 * sizes and reads the cells from the information files. DvdCellsSource then lays each cell's
 * sector range over those files taken end to end, one EDL segment per cell. Any failure along the
 * way gives an empty string.
 */
#include "playback/dvd_source.h"

#include <filesystem>

#include "common/app_path.h"
#include "common/number_text.h"
#include "script/dvd_title_set.h"

namespace {

constexpr uint64_t kSectorBytes = 2048;

// A value of the EDL as it stands, whatever characters it holds.
std::string EdlValue(const std::string& value)
{
    // "abc" becomes "%3%abc", so separators inside the address are not parsed as EDL syntax.
    return "%" + std::to_string(value.size()) + "%" + value;
}

// Bytes [start, end) of one file, for libavformat.
std::string ByteRange(const std::string& path, uint64_t start, uint64_t end)
{
    return "subfile,,start," + std::to_string(start) + ",end," + std::to_string(end) + ",,:file:" + path;
}

}  // namespace

std::string DvdCellsSource(const std::vector<DvdVobFile>& vobs, const std::vector<DvdCell>& cells)
{
    std::string edl = "edl://!no_chapters;";
    bool any = false;
    for (const DvdCell& cell : cells) {
        const uint64_t start = cell.first_sector * kSectorBytes;
        // last_sector is inclusive: sectors 10 to 19 give bytes 20480 to 40960, end excluded.
        const uint64_t end = (uint64_t{cell.last_sector} + 1) * kSectorBytes;
        std::vector<std::string> ranges;
        uint64_t offset = 0;  // of the file in the data
        for (const DvdVobFile& vob : vobs) {
            // With files of 4096 and 8192 bytes, bytes 2048 to 6144 read [2048, 4096) of the first
            // file and [0, 2048) of the second.
            const uint64_t from = std::max(start, offset), to = std::min(end, offset + vob.size);
            if (from < to)
                ranges.push_back(ByteRange(vob.path, from - offset, to - offset));
            offset += vob.size;
        }
        if (ranges.empty())
            continue;
        std::string address = "lavf://";
        if (ranges.size() == 1) {
            address += ranges.front();
        } else {
            address += "concat:";
            for (size_t i = 0; i < ranges.size(); ++i) {
                // A single range needs no split, so only the concat list refuses '|'; one such
                // path empties the whole result.
                if (ranges[i].find('|') != std::string::npos)
                    return {};
                address += (i ? "|" : "") + ranges[i];
            }
        }
        // The length is cell.ms in seconds, so 1500 ms gives 1.5.
        edl += EdlValue(address) + ",length=" + FormatFixed(static_cast<double>(cell.ms) / 1000.0, 3) + ";";
        any = true;
    }
    return any ? edl : std::string();
}

std::string DvdTitleSetSource(const std::string& ifoPath)
{
    std::vector<std::string> paths;
    std::string message;
    std::string folder;
    if (!encoder::CollectTitleVobs(ifoPath, paths, message) || !GetFileDir(ifoPath, folder))
        return {};
    std::vector<DvdVobFile> vobs;
    for (const std::string& path : paths) {
        std::error_code error;
        const uintmax_t size = std::filesystem::file_size(path, error);
        if (error)
            return {};
        vobs.push_back(DvdVobFile{std::filesystem::absolute(path, error).string(), size});
    }
    // Read through the folder that holds the information file, whatever the case of its name.
    std::vector<DvdCell> cells;
    if (!ReadTitleSetCells(folder, cells, message))
        return {};
    return DvdCellsSource(vobs, cells);
}
