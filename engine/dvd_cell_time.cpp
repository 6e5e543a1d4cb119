#include "engine/dvd_cell_time.h"

#include <fstream>

namespace {

constexpr uint64_t kSector = 2048;
constexpr int64_t kTicksPerMs = 90;  // the presentation clock runs at 90 kHz
// A VOB unit plays at most a second; more than that between the two measures is damage.
constexpr int64_t kToleranceMs = 1000;

// The VOB files taken as one run of sectors.
class VobData {
public:
    explicit VobData(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths) {
            files_.emplace_back(path, std::ios::binary);
            files_.back().seekg(0, std::ios::end);
            const std::streamoff size = files_.back().tellg();
            sizes_.push_back(size > 0 ? static_cast<uint64_t>(size) : 0);
        }
    }

    // The sector's bytes; false when it is not whole in one file.
    bool Read(uint32_t sector, std::string& bytes)
    {
        uint64_t at = sector * kSector;
        for (size_t i = 0; i < files_.size(); ++i) {
            if (at < sizes_[i]) {
                if (at + kSector > sizes_[i])
                    return false;
                bytes.resize(kSector);
                files_[i].clear();
                files_[i].seekg(static_cast<std::streamoff>(at));
                return static_cast<bool>(files_[i].read(bytes.data(), kSector));
            }
            at -= sizes_[i];
        }
        return false;
    }

private:
    std::vector<std::ifstream> files_;
    std::vector<uint64_t> sizes_;
};

uint32_t Word(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

bool StartCode(const std::string& bytes, size_t at, uint8_t code)
{
    return bytes[at] == 0 && bytes[at + 1] == 0 && bytes[at + 2] == 1 && static_cast<uint8_t>(bytes[at + 3]) == code;
}

// A navigation pack: a pack header, the system header, its presentation control packet (private
// stream 2, substream 0) and its search packet (substream 1), stating its own sector.
bool IsNavigationPack(const std::string& bytes, uint32_t sector)
{
    return StartCode(bytes, 0x00, 0xBA) && StartCode(bytes, 0x26, 0xBF) && bytes[0x2C] == 0 &&
           StartCode(bytes, 0x400, 0xBF) && bytes[0x406] == 1 && Word(bytes, 0x2D) == sector &&
           Word(bytes, 0x40B) == sector;
}

std::optional<int64_t> Measure(VobData& data, uint32_t first_sector, uint32_t last_unit_sector)
{
    if (last_unit_sector < first_sector)
        return std::nullopt;
    std::string first, last;
    if (!data.Read(first_sector, first) || !IsNavigationPack(first, first_sector) ||
        !data.Read(last_unit_sector, last) || !IsNavigationPack(last, last_unit_sector))
        return std::nullopt;
    const uint32_t start = Word(first, 0x39), end = Word(last, 0x3D);  // the first's start, the last's end
    // The clock's 32 low bits: a span across their wrap still counts forward.
    return static_cast<int64_t>(static_cast<uint32_t>(end - start)) / kTicksPerMs;
}

}  // namespace

std::optional<int64_t> MeasureDvdCellMs(const std::vector<std::string>& vobs, uint32_t first_sector,
                                        uint32_t last_unit_sector)
{
    VobData data(vobs);
    return Measure(data, first_sector, last_unit_sector);
}

void CorrectDvdCellTimes(const std::vector<std::string>& vobs, std::vector<DvdCell>& cells)
{
    VobData data(vobs);
    for (DvdCell& cell : cells) {
        const std::optional<int64_t> measured = Measure(data, cell.first_sector, cell.last_unit_sector);
        if (measured && cell.ms > *measured + kToleranceMs)
            cell.ms = *measured;
    }
}
