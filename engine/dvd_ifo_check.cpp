/*
 * Validates DVD information files by reading each one whole and checking that every offset and
 * count libdvdread would follow stays inside the bytes. CheckDvdInformationFiles finds each file
 * (.IFO, else .BUP), reads it through ReadSmallFile and passes the bytes to
 * CheckDvdInformationBytes. That function checks the signature and header size, then hands off to
 * CheckManager or CheckTitleSet, which run CheckTable over table pointers and walk program chains
 * with ChainTableFits and ChainFits. Every check returns an empty string when it passes and the
 * first problem found otherwise.
 */
#include "engine/dvd_ifo_check.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "engine/dvd_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kSector = 2048;
constexpr uint64_t kChainBytes = 236;  // a program chain's fixed part
constexpr uint64_t kCellBytes = 24;    // a cell's playback entry
// Bigger information files exist on no disc; reading one whole to check it must stay cheap.
constexpr uintmax_t kLargestInformationFile = 64u << 20;

// Big-endian fields of the bytes, 0 past their end.
struct Bytes {
    const std::string& data;
    uint64_t size() const { return data.size(); }
    uint32_t Word(uint64_t at, int length) const
    {
        // A field reaching past the end reads as 0, like an absent one, rather than as a partial
        // value.
        if (at + static_cast<uint64_t>(length) > data.size())
            return 0;
        uint32_t value = 0;
        for (int i = 0; i < length; ++i)
            value = (value << 8) | static_cast<uint8_t>(data[at + static_cast<uint64_t>(i)]);
        return value;
    }
};

// A table the header points to by sector: its size field (the offset of its last byte) at
// last_byte_at; it must lie in the file. Zero sectors mean no table. Its start and end, in bytes.
struct Table {
    uint64_t start = 0;
    uint64_t end = 0;  // one past its last byte
};

// The table is reset first, so an absent table leaves start and end at 0; CheckManager relies on
// start 0 to mean there is no title table.
std::string CheckTable(const Bytes& bytes, uint32_t header_field, const char* name, int last_byte_at, Table& table)
{
    table = {};
    // The sector is widened to 64 bits, so sector * 2048 cannot wrap.
    const uint64_t sector = bytes.Word(header_field, 4);
    if (sector == 0)
        return {};
    table.start = sector * kSector;
    // The 8 bytes that hold the size field must be present before it is read; sector 3, for
    // example, gives start 6144 and needs at least 6152 bytes.
    if (table.start + 8 > bytes.size())
        return std::string("its ") + name + " lies past the end of the file";
    // The size field is the offset of the last byte, hence the + 1: a field of 99 at start 6144
    // gives end 6244.
    table.end = table.start + uint64_t{bytes.Word(table.start + static_cast<uint64_t>(last_byte_at), 4)} + 1;
    if (table.end > bytes.size())
        return std::string("its ") + name + " runs past the end of the file";
    return {};
}

// A program chain at start, inside a table that ends at end: its program, cell and command tables
// inside the table.
bool ChainFits(const Bytes& bytes, uint64_t start, uint64_t end)
{
    // The fixed part must fit before any of its fields is trusted.
    if (start + kChainBytes > end)
        return false;
    const uint64_t programs = bytes.Word(start + 2, 1), cells = bytes.Word(start + 3, 1);
    const uint64_t commands = bytes.Word(start + 0xE4, 2), program_map = bytes.Word(start + 0xE6, 2);
    const uint64_t playback = bytes.Word(start + 0xE8, 2), positions = bytes.Word(start + 0xEA, 2);
    // The command table's 8-byte head must fit before its last-byte offset at + 6 is read; that
    // offset plus 1 gives its end.
    if (commands && start + commands + 8 > end)
        return false;
    if (commands && start + commands + uint64_t{bytes.Word(start + commands + 6, 2)} + 1 > end)
        return false;
    // A nonzero count with a zero offset fails. Programs take 1 byte each, playback entries 24 and
    // positions 4, so 3 cells need 72 bytes of playback entries.
    if (programs && (!program_map || start + program_map + programs > end))
        return false;
    if (cells && (!playback || start + playback + cells * kCellBytes > end))
        return false;
    // Positions are checked only when both the cell count and their offset are nonzero.
    return !cells || !positions || start + positions + cells * 4 <= end;
}

// A table of program chains: its search pointers and each chain they point to inside it.
bool ChainTableFits(const Bytes& bytes, const Table& table)
{
    // Search pointers are 8 bytes each after an 8-byte head, and each chain's offset from the
    // table start is the pointer's last 4 bytes. For example, 5 chains need 48 bytes.
    const uint64_t chains = bytes.Word(table.start, 2);
    if (table.start + 8 + chains * 8 > table.end)
        return false;
    for (uint64_t c = 0; c < chains; ++c) {
        if (!ChainFits(bytes, table.start + bytes.Word(table.start + 8 + c * 8 + 4, 4), table.end))
            return false;
    }
    return true;
}

std::string CheckManager(const Bytes& bytes)
{
    Table table;
    // The first-play chain's offset counts from the file's start, so it is checked against the
    // whole file rather than against a table.
    const uint64_t first_play = bytes.Word(0x84, 4);
    if (first_play && !ChainFits(bytes, first_play, bytes.size()))
        return "its first-play program chain does not fit in the file";
    // Tables are checked in this order and the first problem is returned; the address maps keep
    // their size field at offset 0, the others at 4.
    for (const auto& [field, name, last_byte_at] :
         {std::tuple{0xC8u, "menu program chains", 4}, std::tuple{0xCCu, "parental management table", 4},
          std::tuple{0xD0u, "title set attributes", 4}, std::tuple{0xD8u, "menu cell table", 4},
          std::tuple{0xDCu, "menu address map", 0}}) {
        if (std::string problem = CheckTable(bytes, field, name, last_byte_at, table); !problem.empty())
            return problem;
    }
    // The title table is checked last, so table still holds its bounds for the count check; unlike
    // the others, it must exist.
    if (std::string problem = CheckTable(bytes, 0xC4, "title table", 4, table); !problem.empty())
        return problem;
    if (table.start == 0)
        return "it has no title table";
    // Titles take 12 bytes each after an 8-byte head: 10 titles need 128 bytes.
    if (table.start + 8 + uint64_t{bytes.Word(table.start, 2)} * 12 > table.end)
        return "its title table holds more titles than it has room for";
    return {};
}

std::string CheckTitleSet(const Bytes& bytes)
{
    Table table;
    for (const auto& [field, name, last_byte_at] :
         {std::tuple{0xC8u, "part-of-title table", 4}, std::tuple{0xD0u, "menu program chains", 4},
          std::tuple{0xD4u, "time map table", 4}, std::tuple{0xD8u, "menu cell table", 4},
          std::tuple{0xDCu, "menu address map", 0}, std::tuple{0xE0u, "cell table", 4},
          std::tuple{0xE4u, "address map", 0}}) {
        if (std::string problem = CheckTable(bytes, field, name, last_byte_at, table); !problem.empty())
            return problem;
    }
    if (std::string problem = CheckTable(bytes, 0xCC, "program chain table", 4, table); !problem.empty())
        return problem;
    // Only this table's chains are walked; the menu program chains are checked for bounds alone.
    if (table.start && !ChainTableFits(bytes, table))
        return "a program chain runs past the end of its table";
    return {};
}

std::string ReadSmallFile(const std::string& path, bool& read)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(path, error);
    // The size is checked before reading, so an oversized file or one whose size cannot be found
    // is never loaded; read is false in both cases.
    read = !error && size <= kLargestInformationFile;
    if (!read)
        return {};
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Read is true when the stream is still good or has reached end of file; a file that failed to
    // open is neither.
    read = static_cast<bool>(in) || in.eof();
    return bytes;
}

std::string CheckDiscFile(const std::string& path, const std::string& stem, int title_set)
{
    // The .BUP is used only when no .IFO exists; a damaged .IFO is reported, not replaced by its
    // backup.
    std::string file = FindDvdDiscFile(path, stem + ".IFO");
    if (file.empty())
        file = FindDvdDiscFile(path, stem + ".BUP");
    if (file.empty())
        return {};  // libdvdread finds none either, and says so by failing
    std::error_code error;
    // A folder or other non-regular entry with the file's name is refused before any read is
    // attempted.
    if (!fs::is_regular_file(file, error))
        return fs::path(file).filename().string() + " is not a file";
    bool read = false;
    const std::string bytes = ReadSmallFile(file, read);
    if (!read)
        return fs::path(file).filename().string() + " cannot be read, or is far too big for an information file";
    const std::string problem = CheckDvdInformationBytes(bytes, title_set);
    return problem.empty() ? problem : fs::path(file).filename().string() + " is damaged: " + problem;
}

}  // namespace

std::string CheckDvdInformationBytes(const std::string& data, int title_set)
{
    const Bytes bytes{data};
    if (bytes.size() < kSector)
        return "it is shorter than its header";
    const bool manager = title_set == 0;
    // At least 2048 bytes are present here, so the 12-byte signature compare stays inside the
    // data.
    if (data.compare(0, 12, manager ? "DVDVIDEO-VMG" : "DVDVIDEO-VTS") != 0)
        return manager ? "it is not a video manager's information file" : "it is not a title set's information file";
    // The header size also counts its last byte: a field of 0xFF gives 256, the smallest size
    // accepted.
    const uint64_t header_end = uint64_t{bytes.Word(0x80, 4)} + 1;
    if (header_end < 0x100 || header_end > bytes.size())
        return "its header has a wrong size";
    return manager ? CheckManager(bytes) : CheckTitleSet(bytes);
}

bool CheckDvdInformationFiles(const std::string& path, bool manager, bool title_set, std::string& message)
{
    std::error_code error;
    // An empty path or a non-folder passes and leaves message untouched.
    if (path.empty() || !fs::is_directory(path, error))
        return true;
    // The manager's file is checked first, and the title set's only when that one passes; when
    // manager is false, message starts empty.
    message = manager ? CheckDiscFile(path, "VIDEO_TS", 0) : std::string();
    if (message.empty() && title_set)
        message = CheckDiscFile(path, "VTS_01_0", 1);
    return message.empty();
}
