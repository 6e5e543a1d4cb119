/*
 * Makes test media and measures encoder output by running the ffmpeg and ffprobe command-line
 * tools through a shell and parsing their text or raw output. Capture runs a command and returns
 * its standard output. ShellQuote turns each path into one shell word, and ProbeEntry picks
 * key=value lines from ffprobe's default writer. Probe, StreamCount and StreamEnd read container
 * and stream facts. DecodeFrame, AudioRms, ToneFrequency and FindPlayedMarks decode pictures or
 * sound to raw bytes and analyse them. Values that are missing or not numbers mostly come back as
 * empty strings or zero rather than as errors.
 */
#include "tests/encoder/media_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/temp_dir.h"

std::string ShellQuote(const std::string& text)
{
    // Inside single quotes the shell expands nothing; each quote in the text becomes '\'' (close,
    // escaped quote, reopen), so it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

bool RunFfmpeg(const std::string& args)
{
    // -nostdin keeps ffmpeg off the terminal, -v error limits its messages to errors, and -y
    // overwrites the target.
    return RunCommand("/usr/bin/ffmpeg -nostdin -v error -y " + args);
}

bool MakeOldBackupDvFrame(const std::string& path)
{
    // One 720x576 PAL frame of test pattern, written as a raw DV stream.
    if (!RunFfmpeg("-f lavfi -i testsrc=size=720x576:rate=25 -frames:v 1 -target pal-dv " + ShellQuote(path)))
        return false;
    constexpr std::streamoff kDifSequence = 12000;          // bytes, twelve to a PAL frame
    constexpr std::streamoff kTimecodePackId = 80 + 3 + 3;  // the first subcode block's first pack
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Byte 3 of each of the twelve sequences is set to 0x80 (sequence 5 is at 60003), then the
    // first subcode pack's ID byte at 86 is set to 0xff.
    for (int sequence = 0; sequence < 12; ++sequence) {
        file.seekp(sequence * kDifSequence + 3);
        file.put('\x80');
    }
    file.seekp(kTimecodePackId);
    file.put('\xff');
    // The stream's state reports whether the open and every seek and put succeeded.
    return static_cast<bool>(file);
}

std::string Capture(const std::string& command)
{
    std::string out;
    // Only standard output is captured and the pclose status is ignored, so a failing command
    // yields whatever it printed, often nothing.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string ProbeEntry(const std::string& text, const std::string& key)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return {};
}

namespace {

double ToDouble(const std::string& text)
{
    // stod throws on text that does not begin with a number, such as an empty entry or N/A, and
    // that becomes 0.
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

}  // namespace

MediaFacts Probe(const std::string& path)
{
    MediaFacts facts;
    const std::string q = ShellQuote(path);
    const std::string format = Capture("ffprobe -v error -show_entries format=duration -of default=nw=1 " + q);
    // Any ffprobe output at all counts as readable.
    facts.readable = !format.empty();
    facts.duration = ToDouble(ProbeEntry(format, "duration"));
    // -count_frames makes ffprobe decode the whole stream, so nb_read_frames is a real count
    // rather than a header value.
    const std::string video = Capture(
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=codec_name,width,height,nb_read_frames -of default=nw=1 " +
        q);
    facts.video_codec = ProbeEntry(video, "codec_name");
    facts.width = static_cast<int>(ToDouble(ProbeEntry(video, "width")));
    facts.height = static_cast<int>(ToDouble(ProbeEntry(video, "height")));
    facts.video_frames = static_cast<int>(ToDouble(ProbeEntry(video, "nb_read_frames")));
    const std::string audio = Capture(
        "ffprobe -v error -select_streams a:0 -show_entries stream=codec_name,duration "
        "-of default=nw=1 " +
        q);
    facts.audio_codec = ProbeEntry(audio, "codec_name");
    facts.audio_duration = ToDouble(ProbeEntry(audio, "duration"));
    return facts;
}

std::vector<uint8_t> DecodeFrame(const std::string& path, int index, bool rgb, int& width, int& height)
{
    // The size comes from a separate probe; the bytes hold width*height values for gray, three
    // times that for rgb24, or nothing when no frame has that index.
    const MediaFacts facts = Probe(path);
    width = facts.width;
    height = facts.height;
    // The comma inside eq is escaped with a backslash so the filter parser does not read it as a
    // separator between filters; the single quotes carry the backslash through the shell.
    const std::string raw = Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(path) +
                                    " -vf 'select=eq(n\\," + std::to_string(index) +
                                    ")' -frames:v 1 -f rawvideo -pix_fmt " + (rgb ? "rgb24" : "gray") + " -");
    return std::vector<uint8_t>(raw.begin(), raw.end());
}

namespace {

// The first audio stream as mono 16-bit samples at the rate given.
std::vector<int16_t> MonoSamples(const std::string& path, int rate)
{
    const std::string raw = Capture("/usr/bin/ffmpeg -nostdin -v error -i " + ShellQuote(path) +
                                    " -map 0:a:0 -ac 1 -ar " + std::to_string(rate) + " -f s16le -acodec pcm_s16le -");
    // Bytes are paired little-endian; an odd trailing byte is dropped.
    std::vector<int16_t> samples(raw.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(raw[2 * i]) |
                                          (static_cast<uint8_t>(raw[2 * i + 1]) << 8));
    return samples;
}

constexpr int kAnalysisRate = 48000;

}  // namespace

double AudioRms(const std::string& path)
{
    const std::vector<int16_t> samples = MonoSamples(path, kAnalysisRate);
    if (samples.empty())
        return 0;
    double sum = 0;
    for (int16_t s : samples)
        sum += static_cast<double>(s) * s;
    // Root mean square in 16-bit units: a full-scale square wave gives about 32767, silence gives
    // 0.
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

double ToneFrequency(const std::string& path)
{
    // A small dead band keeps the dither of silence from counting as crossings.
    constexpr int kBand = 64;
    const std::vector<int16_t> samples = MonoSamples(path, kAnalysisRate);
    // For example, 441 rises with the first at sample 100 and the last at 48100 give 440 cycles
    // over 48000 samples, which is 440 Hz.
    int crossings = 0;
    size_t first = 0, last = 0;
    bool below = true;
    for (size_t i = 0; i < samples.size(); ++i) {
        // A rise is counted only when the signal goes above +64 after having gone below -64, so
        // each cycle counts once.
        if (below && samples[i] > kBand) {
            if (crossings++ == 0)
                first = i;
            last = i;
            below = false;
        } else if (samples[i] < -kBand) {
            below = true;
        }
    }
    // Over the span the tone covers: silence before it (an encoder's priming, or sound that starts late
    // filled in) does not lower it.
    return crossings < 2 ? 0 : (crossings - 1) * static_cast<double>(kAnalysisRate) / static_cast<double>(last - first);
}

PlayedMarks FindPlayedMarks(const std::string& path)
{
    // Samples no louder than a quarter of full scale are ignored.
    constexpr int kRate = 48000;
    constexpr int kLoud = 8192;
    PlayedMarks marks;
    const TempDir work;
    // One ffmpeg run writes two outputs: video shrunk to 16x16 grey with showinfo logging each
    // frame to the log file, and audio resampled with async filling and first_pts=0, so a sample's
    // position gives its time from zero.
    const std::string log = work.file("frames.log");
    // Each frame's time and mean grey from showinfo on the standard error; the sound on the standard output.
    const std::string raw = Capture("/usr/bin/ffmpeg -nostdin -i " + ShellQuote(path) +
                                    " -map 0:v:0 -vf scale=16:16,format=gray,showinfo -f null - -map 0:a:0 -af "
                                    "aresample=async=1:min_hard_comp=0.001:first_pts=0 -ac 1 -ar " +
                                    std::to_string(kRate) + " -f s16le -acodec pcm_s16le pipe:1 2>" + ShellQuote(log));
    const std::string frames = ReadWholeFile(log);
    // Takes each frame's pts_time and the first value of its mean list, which is the grey level.
    static const std::regex kFrame(R"(pts_time:\s*([-0-9.e]+)[^\n]*mean:\[(\d+))");
    bool bright = false;
    for (auto it = std::sregex_iterator(frames.begin(), frames.end(), kFrame); it != std::sregex_iterator(); ++it) {
        const double time = ToDouble((*it)[1]);
        const bool now = ToDouble((*it)[2]) > 128;
        if (std::isnan(marks.first_frame))
            marks.first_frame = time;
        // A mean above 128 counts as bright; a flash is recorded at each change from dark to
        // bright, and the first frame's time is kept whatever its brightness.
        if (now && !bright)
            marks.flashes.push_back(time);
        bright = now;
    }
    size_t last_loud = 0;
    bool heard = false;
    for (size_t i = 0; i + 1 < raw.size(); i += 2) {
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(raw[i]) |
                                                 (static_cast<uint8_t>(raw[i + 1]) << 8));
        if (std::abs(sample) <= kLoud)
            continue;
        const size_t n = i / 2;
        // A loud sample starts a new mark only if it is the first, or if more than 4800 samples
        // (0.1 s at 48 kHz) have passed since the last loud one; beeps at 1.0 s and 1.05 s make
        // one mark.
        if (!heard || n - last_loud > kRate / 10)
            marks.sounds.push_back(static_cast<double>(n) / kRate);
        heard = true;
        last_loud = n;
    }
    return marks;
}

int StreamCount(const std::string& path, const std::string& type)
{
    // One "index=" line a stream: a line count of the CSV writer would also count the blank line it prints
    // for a stream's side data (an MPEG-2 stream's buffer sizes).
    const std::string out = Capture("ffprobe -v error -select_streams " + type +
                                    " -show_entries stream=index -of default=nw=1 " + ShellQuote(path));
    int count = 0;
    // The search resumes one byte past each hit, so every index= is counted once.
    for (size_t at = out.find("index="); at != std::string::npos; at = out.find("index=", at + 1))
        ++count;
    return count;
}

std::optional<double> StreamEnd(const std::string& path, const std::string& type)
{
    std::istringstream packets(Capture("ffprobe -v error -select_streams " + type +
                                       ":0 -show_entries packet=pts_time,duration_time -of csv=p=0 " +
                                       ShellQuote(path)));
    std::optional<double> end;
    std::string line;
    while (std::getline(packets, line)) {
        const size_t comma = line.find(',');
        // pts_time is the first CSV column; packets without one are skipped, and a missing
        // duration counts as 0.
        const std::string pts = line.substr(0, comma);
        if (pts.empty() || pts == "N/A")
            continue;
        const double duration = comma == std::string::npos ? 0 : ToDouble(line.substr(comma + 1));
        // The end is the largest pts plus duration over all packets, because packets need not come
        // in presentation order; -1e18 only seeds the first comparison, and no usable packet
        // leaves nullopt. A last packet at 9.96 lasting 0.04 ends at 10.0.
        end = std::max(end.value_or(-1e18), ToDouble(pts) + duration);
    }
    return end;
}
