#include "tests/encoder/dvd_disc_maker.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "tests/encoder/media_tools.h"

namespace {

const char* const kAudioLanguages[] = {"en", "fr", "es", "it", "de", "ja", "nl", "sv"};

// The title's program stream, with its subpicture stream multiplexed in when it has one.
bool MakeTitleStream(const TempDir& dir, const std::string& stem, const DvdTitleContent& title)
{
    const std::string seconds = std::to_string(title.seconds);
    std::string inputs = "-f lavfi -i testsrc=size=720x576:rate=25:d=" + seconds;
    std::string maps = " -map 0:v";
    for (size_t i = 0; i < title.audio.size(); ++i) {
        if (i < title.audio_starts.size() && title.audio_starts[i] != 0)
            inputs += " -itsoffset " + std::to_string(std::llround(title.audio_starts[i] * 1000)) + "ms";
        inputs += " -f lavfi -i " + title.audio[i];
        maps += " -map " + std::to_string(i + 1) + ":a";
    }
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
    const int shown = title.seconds - 1;  // to 0.2 s before the end
    const std::string end = std::string("00:00:") + (shown < 10 ? "0" : "") + std::to_string(shown) + ".80";
    const std::string xml = dir.write(stem + "_spu.xml",
                                      "<subpictures format=\"PAL\"><stream><spu start=\"00:00:00.00\" end=\"" + end +
                                          "\" image=\"" + image +
                                          "\" transparent=\"000000\" force=\"yes\"/></stream></subpictures>");
    return RunCommand("VIDEO_FORMAT=PAL spumux -s 0 " + ShellQuote(xml) + " < " + ShellQuote(plain) + " > " +
                      ShellQuote(dir.file(stem + ".mpg")) + " 2>/dev/null");
}

}  // namespace

std::string MakeDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& titles)
{
    std::string xml = "<dvdauthor dest=\"" + dir.file(name) + "\"><vmgm/>";
    for (size_t t = 0; t < titles.size(); ++t) {
        const std::string stem = name + "_title" + std::to_string(t + 1);
        if (titles[t].seconds < 1 || titles[t].seconds > 59 || !MakeTitleStream(dir, stem, titles[t]))
            return {};
        xml += "<titleset><titles><video format=\"pal\"/>";
        for (size_t a = 0; a < titles[t].audio.size() && a < std::size(kAudioLanguages); ++a)
            xml += std::string("<audio lang=\"") + kAudioLanguages[a] + "\"/>";
        if (titles[t].subpicture)
            xml += "<subpicture lang=\"de\"/>";
        xml += "<pgc><vob file=\"" + dir.file(stem + ".mpg") + "\"/></pgc></titles></titleset>";
    }
    xml += "</dvdauthor>";
    const std::string config = dir.write(name + "_dvdauthor.xml", xml);
    if (!RunCommand("VIDEO_FORMAT=PAL dvdauthor -x " + ShellQuote(config) + " >/dev/null 2>&1"))
        return {};
    return dir.file(name);
}

std::string CopyDvdDiscInMixedCase(const std::string& disc, const std::string& to)
{
    namespace fs = std::filesystem;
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
    for (fs::directory_iterator it(disc + "/VIDEO_TS", ec), end; !ec && it != end; it.increment(ec))
        fs::copy_file(it->path(), video_ts + "/" + mixed(it->path().filename().string()), ec);
    return ec ? std::string() : to;
}
