/*
 * Builds small PAL DVD-Video folders for encoder tests: ffmpeg renders each title's program
 * stream, spumux muxes in an optional subpicture, and dvdauthor authors the folder from generated
 * XML. MakeDvdDisc and MakePlayAllDvdDisc turn DvdTitleContent descriptions into that XML, placing
 * every intermediate file in the TempDir under a name-based stem. The remaining helpers work on a
 * finished disc. They read a VIDEO_TS file whole with ReadBytes, patch or split it, and write it
 * back with WriteBytes. When a file is too short or an index falls outside it, they return false,
 * an empty string or zero.
 */
#include "tests/encoder/dvd_disc_maker.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include <sys/stat.h>

#include "tests/encoder/media_tools.h"

namespace {

// Language codes handed to audio streams by position; StreamAttributes declares at most these
// eight audio streams.
const char* const kAudioLanguages[] = {"en", "fr", "es", "it", "de", "ja", "nl", "sv"};

// The title's program stream, with its subpicture stream multiplexed in when it has one.
bool MakeTitleStream(const TempDir& dir, const std::string& stem, const DvdTitleContent& title)
{
    const std::string seconds = std::to_string(title.seconds);
    std::string inputs = "-f lavfi -i testsrc=size=720x576:rate=25:d=" + seconds;
    std::string maps = " -map 0:v";
    for (size_t i = 0; i < title.audio.size(); ++i) {
        // A delay in seconds becomes whole milliseconds, e.g. 1.5 gives "-itsoffset 1500ms", which
        // applies to the input added next. A missing or zero start adds no offset.
        if (i < title.audio_starts.size() && title.audio_starts[i] != 0)
            inputs += " -itsoffset " + std::to_string(std::llround(title.audio_starts[i] * 1000)) + "ms";
        inputs += " -f lavfi -i " + title.audio[i];
        // Input 0 is the test video, so audio i is input i+1.
        maps += " -map " + std::to_string(i + 1) + ":a";
    }
    // With a subpicture the plain stream is only an intermediate, and the stem's ".mpg" name is
    // kept for the muxed result, so callers find stem.mpg either way.
    const std::string plain = dir.file(stem + (title.subpicture ? "_plain.mpg" : ".mpg"));
    if (!RunFfmpeg(inputs + maps + " -t " + seconds + " -target pal-dvd -c:a ac3 -b:a 192k -ac 2 " + ShellQuote(plain)))
        return false;
    if (!title.subpicture)
        return true;
    const std::string image = dir.file(stem + "_box.png");
    const std::string box = "drawbox=x=" + std::to_string(kDvdBoxX) + ":y=" + std::to_string(kDvdBoxY) +
                            ":w=" + std::to_string(kDvdBoxWidth) + ":h=" + std::to_string(kDvdBoxHeight) +
                            ":color=white:t=fill";
    if (!RunFfmpeg("-f lavfi -i color=black:size=720x576 -vf " + box + " -frames:v 1 -pix_fmt rgb24 " +
                   ShellQuote(image)))
        return false;
    // e.g. seconds 8 gives shown 7 and end "00:00:07.80"; seconds 1 gives "00:00:00.80". Callers
    // keep seconds within 1..59, so the minutes field stays zero.
    const int shown = title.seconds - 1;  // to 0.2 s before the end
    const std::string end = std::string("00:00:") + (shown < 10 ? "0" : "") + std::to_string(shown) + ".80";
    const std::string xml = dir.write(stem + "_spu.xml",
                                      "<subpictures format=\"PAL\"><stream><spu start=\"00:00:00.00\" end=\"" + end +
                                          "\" image=\"" + image +
                                          "\" transparent=\"000000\" force=\"yes\"/></stream></subpictures>");
    // spumux reads the plain stream from stdin and writes the muxed stream to stdout; its stderr
    // is discarded.
    return RunCommand("VIDEO_FORMAT=PAL spumux -s 0 " + ShellQuote(xml) + " < " + ShellQuote(plain) + " > " +
                      ShellQuote(dir.file(stem + ".mpg")) + " 2>/dev/null");
}

// The title set's stream attributes as the title's streams have them.
std::string StreamAttributes(const DvdTitleContent& title)
{
    std::string xml = "<video format=\"pal\"/>";
    // Audio streams beyond the eighth get no attribute.
    for (size_t a = 0; a < title.audio.size() && a < std::size(kAudioLanguages); ++a)
        xml += std::string("<audio lang=\"") + kAudioLanguages[a] + "\"/>";
    if (title.subpicture)
        xml += "<subpicture lang=\"de\"/>";
    return xml;
}

bool RunDvdauthor(const TempDir& dir, const std::string& name, const std::string& xml)
{
    const std::string config = dir.write(name + "_dvdauthor.xml", xml);
    return RunCommand("VIDEO_FORMAT=PAL dvdauthor -x " + ShellQuote(config) + " >/dev/null 2>&1");
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An unopenable file yields an empty string, which the callers' size checks then reject.
    return in ? bytes.str() : std::string();
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // True only if both the write and the flush succeeded.
    return static_cast<bool>(out.flush());
}

}  // namespace

std::string MakeDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& titles)
{
    std::string xml = "<dvdauthor dest=\"" + dir.file(name) + "\"><vmgm/>";
    // first jumps to end at the bottom of the loop, so each title falls into exactly one title
    // set.
    for (size_t first = 0; first < titles.size();) {
        // The titles of one title set: this one and those that join it. The set declares the most
        // audio streams and the subpicture stream any of its titles carries.
        size_t end = first + 1;
        while (end < titles.size() && titles[end].joins_previous_title_set)
            ++end;
        // declared starts as a copy of the set's first title. e.g. titles with 1, 3 and 2 audio
        // streams declare the 3-stream list, plus a subpicture if any title has one.
        DvdTitleContent declared = titles[first];
        std::string chains;
        for (size_t t = first; t < end; ++t) {
            const std::string stem = name + "_title" + std::to_string(t + 1);
            // A title outside 1..59 seconds or a failed build abandons the whole disc with an
            // empty path.
            if (titles[t].seconds < 1 || titles[t].seconds > 59 || !MakeTitleStream(dir, stem, titles[t]))
                return {};
            if (titles[t].audio.size() > declared.audio.size())
                declared.audio = titles[t].audio;
            declared.subpicture = declared.subpicture || titles[t].subpicture;
            // Each title becomes its own program chain holding its single VOB.
            chains += "<pgc><vob file=\"" + dir.file(stem + ".mpg") + "\"/></pgc>";
        }
        xml += "<titleset><titles>" + StreamAttributes(declared) + chains + "</titles></titleset>";
        first = end;
    }
    xml += "</dvdauthor>";
    // The returned path is the dvdauthor dest folder.
    return RunDvdauthor(dir, name, xml) ? dir.file(name) : std::string();
}

std::string MakePlayAllDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& clips,
                               const std::vector<std::vector<int>>& chains)
{
    if (clips.empty() || chains.empty())
        return {};
    std::vector<std::string> streams;
    for (const DvdTitleContent& clip : clips) {
        // Named by content: the discs made in one folder share their clips.
        std::string stem = "clip_" + std::to_string(clip.seconds) + (clip.subpicture ? "_spu" : "");
        for (const std::string& audio : clip.audio)
            stem += "_" + std::to_string(std::hash<std::string>()(audio) % 100000);
        std::error_code error;
        // An existing stream is reused without rebuilding. The error_code overload keeps exists
        // from throwing, and an error counts as absent.
        if (clip.seconds < 1 || clip.seconds > 59 ||
            (!std::filesystem::exists(dir.file(stem + ".mpg"), error) && !MakeTitleStream(dir, stem, clip)))
            return {};
        streams.push_back(dir.file(stem + ".mpg"));
    }
    // dvdauthor stores a file that several chains play once, and its chains share the cells.
    std::string xml = "<dvdauthor dest=\"" + dir.file(name) + "\"><vmgm/><titleset><titles>" +
                      StreamAttributes(clips.front());
    for (const std::vector<int>& chain : chains) {
        xml += "<pgc>";
        for (int clip : chain) {
            // Any clip index outside the clips list abandons the disc.
            if (clip < 0 || clip >= static_cast<int>(streams.size()))
                return {};
            xml += "<vob file=\"" + streams[static_cast<size_t>(clip)] + "\"/>";
        }
        xml += "</pgc>";
    }
    xml += "</titles></titleset></dvdauthor>";
    return RunDvdauthor(dir, name, xml) ? dir.file(name) : std::string();
}

std::vector<DvdTitleContent> ThreeAndEightSecondClips()
{
    DvdTitleContent three;
    three.seconds = 3;
    three.subpicture = false;
    // eight copies three's other fields, so the two clips differ only in length.
    DvdTitleContent eight = three;
    eight.seconds = 8;
    return {three, eight};
}

bool ShareTitleChain(const std::string& disc, int title, int with_title)
{
    // The title table's sector is at 0xC4 (big-endian); its entries, 12 bytes each from its byte 8,
    // hold the title's number within its title set at 7.
    for (const char* name : {"VIDEO_TS.IFO", "VIDEO_TS.BUP"}) {
        const std::string path = disc + "/VIDEO_TS/" + name;
        std::string bytes = ReadBytes(path);
        // The file must reach past the four sector bytes read at 0xC4.
        if (bytes.size() < 0xC8)
            return false;
        const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])); };
        // e.g. sector 1 puts the table at byte 2048.
        const size_t table = ((b(0xC4) << 24) | (b(0xC5) << 16) | (b(0xC6) << 8) | b(0xC7)) * size_t{2048};
        const auto entry = [&](int t) { return table + 8 + 12 * static_cast<size_t>(t); };
        // If the entry after the larger index starts within the file, both entries' 12 bytes lie
        // inside it.
        if (title < 0 || with_title < 0 || entry(std::max(title, with_title) + 1) > bytes.size())
            return false;
        // Gives title the same in-set number as with_title, so both refer to one chain. The IFO
        // and its backup get the same patch, but if the backup write fails the IFO stays patched.
        bytes[entry(title) + 7] = bytes[entry(with_title) + 7];
        if (!WriteBytes(path, bytes))
            return false;
    }
    return true;
}

bool SplitTitleVob(const std::string& disc, int first_sectors)
{
    const std::string first = disc + "/VIDEO_TS/VTS_01_1.VOB";
    const std::string bytes = ReadBytes(first);
    // e.g. 10 sectors split at byte 20480. The split must leave at least one byte for the second
    // file.
    const size_t split = static_cast<size_t>(first_sectors) * 2048;
    if (first_sectors <= 0 || split >= bytes.size())
        return false;
    // The tail is written before the first file is truncated, so a failed tail write leaves
    // VTS_01_1.VOB whole.
    return WriteBytes(disc + "/VIDEO_TS/VTS_01_2.VOB", bytes.substr(split)) &&
           WriteBytes(first, bytes.substr(0, split));
}

std::string CopyDvdDiscInMixedCase(const std::string& disc, const std::string& to)
{
    namespace fs = std::filesystem;
    // Capitalises the letter after the start, "_" or "."; e.g. "VTS_01_0.IFO" becomes
    // "Vts_01_0.Ifo".
    const auto mixed = [](std::string name) {
        bool word_start = true;
        for (char& c : name) {
            const auto u = static_cast<unsigned char>(c);
            c = static_cast<char>(word_start ? std::toupper(u) : std::tolower(u));
            word_start = c == '_' || c == '.';
        }
        return name;
    };
    std::error_code ec;
    const std::string video_ts = to + "/" + mixed("VIDEO_TS");
    fs::create_directories(video_ts, ec);
    // Only files directly inside VIDEO_TS are copied. The first error from opening, advancing or
    // copying stops the loop, and the function then returns an empty string.
    for (fs::directory_iterator it(disc + "/VIDEO_TS", ec), end; !ec && it != end; it.increment(ec))
        fs::copy_file(it->path(), video_ts + "/" + mixed(it->path().filename().string()), ec);
    return ec ? std::string() : to;
}

bool OverwriteDiscFile(const std::string& disc, const std::string& name, size_t offset, const std::string& bytes)
{
    const std::string path = disc + "/VIDEO_TS/" + name;
    std::string content = ReadBytes(path);
    // The patch must fit inside the existing content; the file never grows.
    if (offset + bytes.size() > content.size())
        return false;
    content.replace(offset, bytes.size(), bytes);
    return WriteBytes(path, content);
}

size_t CellTimeOffset(const std::string& disc, int chain, int cell)
{
    // The chain table's sector at 0xCC; per chain 8 bytes from the table's byte 8, the chain's start
    // within the table at 4; in a chain, the number of cells at 3 and the cell table's start at 0xE8;
    // 24 bytes a cell, its playing time at 4.
    const std::string bytes = ReadBytes(disc + "/VIDEO_TS/VTS_01_0.IFO");
    // Reads size bytes big-endian. Bytes past the end read as zero, so a short file produces zeros
    // instead of reading out of range.
    const auto word = [&](size_t at, int size) {
        size_t value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | (at + i < bytes.size() ? static_cast<uint8_t>(bytes[at + i]) : 0);
        return value;
    };
    const size_t table = word(0xCC, 4) * 2048;
    // The chain count sits in the table's first two bytes; 0 is returned for any failure.
    if (table == 0 || chain < 0 || cell < 0 || chain >= static_cast<int>(word(table, 2)))
        return 0;
    const size_t start = table + word(table + 8 + 8 * static_cast<size_t>(chain) + 4, 4);
    if (cell >= static_cast<int>(word(start + 3, 1)))
        return 0;
    // e.g. cell 2 in a chain starting at byte S whose cell table is at 0x100 gives S + 0x100 + 48
    // + 4.
    const size_t at = start + word(start + 0xE8, 2) + 24 * static_cast<size_t>(cell) + 4;
    // The four playing-time bytes must lie within the file.
    return at + 4 <= bytes.size() ? at : 0;
}

bool MakeDiscStallItsReader(const std::string& disc)
{
    // The part-of-title table's sector at 0xC8; its number of entries at its byte 0.
    const std::string ifo = ReadBytes(disc + "/VIDEO_TS/VTS_01_0.IFO");
    if (ifo.size() < 0xCC)
        return false;
    size_t table = 0;
    for (size_t i = 0; i < 4; ++i)
        table = (table << 8) | static_cast<uint8_t>(ifo[0xC8 + i]);
    const std::string backup = disc + "/VIDEO_TS/VTS_01_0.BUP";
    std::error_code error;
    // Removing the backup first lets mkfifo take its name; a backup that is already missing is
    // ignored.
    std::filesystem::remove(backup, error);
    // Overwrites the table's leading bytes, then replaces the backup with a named pipe. Nothing
    // writes to the pipe, so a reader that opens the backup blocks.
    return table > 0 && OverwriteDiscFile(disc, "VTS_01_0.IFO", table * 2048, "\x0f\xff") &&
           mkfifo(backup.c_str(), 0600) == 0;
}
