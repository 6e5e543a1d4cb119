#include "script/ffmpeg_filter_graph.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

#include "script/filter_text.h"

namespace encoder {
namespace {

// At most how many filters a clip's edits add, counting a picture once for each time it is laid over a
// clip (the graph decodes it again each time). A count above kMaxGraphFilters is not pursued; every edit
// counts at least one, so counting stops early, and a picture shared by many overlays is counted once.
class FilterCounter {
public:
    size_t Count(const Clip& clip)
    {
        if (clip.edits.size() > kMaxGraphFilters)
            return kMaxGraphFilters + 1;
        if (const auto it = counted_.find(&clip); it != counted_.end())
            return it->second;
        size_t total = 0;
        for (const Edit& edit : clip.edits.InOrder()) {
            total = Add(total, Filters(edit));
            if (total > kMaxGraphFilters)
                break;
        }
        counted_.emplace(&clip, total);
        return total;
    }

    static size_t Add(size_t a, size_t b) { return std::min(a + b, kMaxGraphFilters + 1); }

private:
    size_t Filters(const Edit& edit)
    {
        if (std::holds_alternative<TweakEdit>(edit))
            return 5;  // from full range: scale and format; then hue or format, lutyuv; or eq and two limiters
        if (std::holds_alternative<TrimEdit>(edit))
            return 4;  // trim and setpts on video, atrim and asetpts on audio
        if (const auto* overlay = std::get_if<OverlayEdit>(&edit)) {
            // overlay; movie, two formats and colorchannelmixer for the picture; movie, format and
            // alphamerge for a mask
            size_t n = Add(5, Count(*overlay->picture));
            if (overlay->mask)
                n = Add(n, Add(3, Count(*overlay->mask)));
            return n;
        }
        return 1;  // crop, or the subtitle overlay
    }

    std::map<const Clip*, size_t> counted_;
};

// 8-bit frames whose chroma is halved both ways: ffmpeg crops them at even coordinates, and cropping them
// before colour and watermarks gives the same frames (watermarks moved by the crop's origin). For other
// layouts a conversion the watermark needs would see other neighbours at the crop's edge, and deeper
// frames are dithered where they are converted, in a pattern fixed to the frame's corner.
bool CropsFirst(const std::string& pixel_format)
{
    static constexpr std::string_view kFormats[] = {"yuv420p", "yuvj420p", "nv12"};
    return std::find(std::begin(kFormats), std::end(kFormats), pixel_format) != std::end(kFormats);
}

// Formats whose saturation lookup table gives what the hue filter gives, as checked frame by frame. Not
// those with alpha deeper than 8 bits: hue takes them as they are where the table would see them converted.
bool LooksUpSaturation(const std::string& pixel_format)
{
    static constexpr std::string_view kFormats[] = {"yuv420p", "yuvj420p", "yuvj422p", "yuv422p",    "yuv444p",
                                                    "nv12",    "rgb24",    "bgr0",     "yuv420p10le"};
    return std::find(std::begin(kFormats), std::end(kFormats), pixel_format) != std::end(kFormats);
}

// The formats the hue filter takes, in its order: a lookup table standing in for it must be given frames
// converted (or not) as the hue filter would have them.
constexpr const char* kHueFormats =
    "format=pix_fmts=yuv444p|yuv422p|yuv420p|yuv411p|yuv410p|yuv440p|yuva444p|yuva422p|yuva420p|yuv444p10|"
    "yuv422p10|yuv420p10|yuv440p10|yuva444p10|yuva422p10|yuva420p10";

// The chroma table of hue=h=0:s=saturation, or empty when the hue filter would clip the saturation. The hue
// filter scales the distance from the middle value by the saturation (read as a float) in 16.16 fixed
// point, rounding half up; the table's output is clipped to the component's range as hue clips it.
std::string SaturationTable(double saturation)
{
    const std::string text = FormatNumber(saturation);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    const float factor = static_cast<float>(value);
    if (!(factor >= -10 && factor <= 10))
        return {};
    const std::string scale = std::to_string(std::lrint(65536.0 * static_cast<double>(factor)));
    return "floor((" + scale + "*(val-(maxval+minval)/2)+32768)/65536)+(maxval+minval)/2";
}

// A number as the filter reads it back from the graph's text.
double AsWritten(double value)
{
    const std::string text = FormatNumber(value);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

// Formats the eq filter takes as they are and whose video range is 16..235 (luma) and 16..240 (chroma).
bool EqualisesAsItIs(const std::string& pixel_format)
{
    static constexpr std::string_view kFormats[] = {"yuv420p", "yuv422p", "yuv444p"};
    return std::find(std::begin(kFormats), std::end(kFormats), pixel_format) != std::end(kFormats);
}

// The colour's filters are made for video-range levels. Frames of pixel_format that hold full-range levels
// (marked so, a yuvj format, 8-bit grey) are converted to the video range first, into the format returned (of
// the same layout); empty for frames in the video range, RGB frames (converted with their range by whatever
// filter needs YUV) and deeper grey (converted to video-range YUV the same way).
std::string VideoRangeFormat(const std::string& pixel_format, bool marked_full_range)
{
    const auto starts = [&](std::string_view prefix) { return pixel_format.rfind(prefix, 0) == 0; };
    if (starts("yuvj"))
        return "yuv" + pixel_format.substr(4);
    if (pixel_format == "gray")
        return "yuv420p";  // no chroma to keep
    return marked_full_range && (starts("yuv") || starts("nv") || starts("p0")) ? pixel_format : std::string();
}

bool ChangesColour(const TweakEdit& t)
{
    return t.hue != 0 || t.saturation != 1 || t.brightness != 0 || t.contrast != 1;
}

// eq's settings for one plane of 8-bit frames, as its fixed-point path applies them: a level v becomes
// clip((v * scale >> 12) + offset, 0, 255). The text eq is given truncates back to the same integers.
struct EqPlane {
    int scale = 4096;
    int step = 100;  // brightness in hundredths, from 0 (-1) to 200 (+1)
    int Offset() const { return step * 511 / 200 - 128 - scale / 32; }
    int Level(int v) const { return std::clamp(((v * scale) >> 12) + Offset(), 0, 255); }
};

// The eq plane whose levels, clipped to low..high, come nearest to want(v) clipped the same way for every
// 8-bit level v; none when some level would be more than one off. eq's fast path stops short of a contrast
// of 7.9 (beyond it, eq looks its levels up in a table of its own, rounded otherwise) and its saturation
// at 3. A fixed step (the chroma planes take no brightness) leaves only the scale to choose.
template <typename Want>
std::optional<EqPlane> FitEqPlane(double factor, double max_factor, std::optional<int> fixed_step, int low, int high,
                                  Want want)
{
    if (!(factor >= 0 && factor < max_factor))
        return std::nullopt;
    int wanted[256];
    for (int v = 0; v < 256; ++v)
        wanted[v] = std::clamp(want(v), low, high);
    std::optional<EqPlane> best;
    int best_error = 2;
    const int centre = static_cast<int>(std::lround(factor * 4096));
    const int last_scale = static_cast<int>(std::ceil(max_factor * 4096)) - 1;
    for (int scale = std::max(0, centre - 64); scale <= std::min(last_scale, centre + 64); ++scale) {
        int first_step = 0, last_step = 200;
        if (fixed_step) {
            first_step = last_step = *fixed_step;
        } else {
            // The step whose offset meets the wanted level of the middle value, unclipped; its neighbours too.
            const double offset = want(128) - 128.0 * scale / 4096;
            const int near = static_cast<int>(std::lround((offset + 128 + scale / 32) * 200 / 511));
            first_step = std::max(0, near - 2);
            last_step = std::min(200, near + 2);
        }
        for (int step = first_step; step <= last_step; ++step) {
            const EqPlane plane{scale, step};
            int error = 0;
            for (int v = 0; v < 256 && error < best_error; ++v)
                error = std::max(error, std::abs(std::clamp(plane.Level(v), low, high) - wanted[v]));
            if (error < best_error) {
                best = plane;
                best_error = error;
                if (error == 0)
                    return best;
            }
        }
    }
    return best;
}

// Edits after which a crop no longer cuts the same pixels: subtitles burnt in, the picture scaled or framed.
bool ChangesTheFrame(const Edit& edit)
{
    return std::holds_alternative<SubtitleEdit>(edit) || std::holds_alternative<ResizeEdit>(edit) ||
           std::holds_alternative<BordersEdit>(edit);
}

// One linear chain being written: its input labels (none for a source filter) and its filters.
struct Pipe {
    std::string inputs;  // "[0:1]" or "[a][b]" or empty
    std::vector<std::string> filters;
    bool touched = false;  // some edit changed the stream
};

// Each step that can fail returns false with the reason in message; the graph is then not to be used.
class GraphWriter {
public:
    GraphWriter(const GraphInputs& inputs, FilterGraph& graph, std::string& message)
        : inputs_(inputs), graph_(graph), message_(message)
    {}

    // Ends a pipe in a fresh label and returns the label; a pipe without filters is its input label itself.
    std::string Close(Pipe& pipe)
    {
        if (pipe.filters.empty() && pipe.inputs.size() > 2 && pipe.inputs.front() == '[' &&
            pipe.inputs.find('[', 1) == std::string::npos)
            return pipe.inputs.substr(1, pipe.inputs.size() - 2);
        const std::string label = "q" + std::to_string(++labels_);
        Emit(pipe, label);
        return label;
    }

    void Emit(Pipe& pipe, const std::string& label)
    {
        std::string chain = pipe.inputs;
        for (size_t i = 0; i < pipe.filters.size(); ++i)
            chain += (i ? "," : "") + pipe.filters[i];
        if (pipe.filters.empty())
            chain += pipe.inputs.empty() ? "nullsrc" : "null";
        chain += "[" + label + "]";
        chains_.push_back(std::move(chain));
        pipe = {};
    }

    // Applies the video side of a clip's edits to pipe; size is the frame size before them (0 x 0 unknown),
    // pixel_format that of the frames (empty when unknown), full_range whether the source marks them full range.
    bool ApplyVideoEdits(const Clip& clip, Pipe& pipe, int width, int height, const std::string& pixel_format = {},
                         bool full_range = false)
    {
        bool lookup = LooksUpSaturation(pixel_format);
        bool equalise = EqualisesAsItIs(pixel_format);
        // Converted ahead of the colour and of the watermarks laid before it, which then see the frames as they
        // would the source stored in the video range.
        std::string video_range = VideoRangeFormat(pixel_format, full_range);
        const auto edits = clip.edits.InOrder();
        if (std::none_of(edits.begin(), edits.end(), [](const Edit& edit) {
                const auto* tweak = std::get_if<TweakEdit>(&edit);
                return tweak && ChangesColour(*tweak);
            }))
            video_range.clear();
        for (const Placed& placed : Arrange(clip, CropsFirst(pixel_format))) {
            const Edit& edit = *placed.edit;
            if (const auto* trim = std::get_if<TrimEdit>(&edit)) {
                if (!VideoTrim(*trim, pipe))
                    return false;
                continue;
            }
            DropFramesBeforeSeek(pipe);
            if (!video_range.empty() &&
                (std::holds_alternative<TweakEdit>(edit) || std::holds_alternative<OverlayEdit>(edit))) {
                pipe.filters.push_back("scale=in_range=full:out_range=limited");
                pipe.filters.push_back("format=pix_fmts=" + video_range);
                lookup = LooksUpSaturation(video_range);
                equalise = EqualisesAsItIs(video_range);
                video_range.clear();
            }
            bool applied = true;
            if (const auto* tweak = std::get_if<TweakEdit>(&edit))
                Tweak(*tweak, pipe, lookup, equalise);
            else if (const auto* crop = std::get_if<CropEdit>(&edit))
                applied = Crop(*crop, pipe, width, height);
            else if (const auto* overlay = std::get_if<OverlayEdit>(&edit))
                applied = Overlay(*overlay, pipe, placed.shift_x, placed.shift_y);
            else if (const auto* subtitle = std::get_if<SubtitleEdit>(&edit))
                applied = Subtitle(*subtitle, pipe);
            else if (const auto* resize = std::get_if<ResizeEdit>(&edit))
                Resize(*resize, pipe, width, height);
            else if (const auto* borders = std::get_if<BordersEdit>(&edit))
                Borders(*borders, pipe, width, height);
            if (!applied)
                return false;
        }
        return true;
    }

    bool ApplyAudioEdits(const Clip& clip, Pipe& pipe)
    {
        for (const Edit& edit : clip.edits.InOrder())
            if (const auto* trim = std::get_if<TrimEdit>(&edit); trim && !AudioTrim(*trim, pipe))
                return false;
        return true;
    }

    // Whether a trim cut the sound's start: it then starts where the trim does, not where its stream does.
    bool SoundStartCut() const { return sound_start_cut_; }

    std::string Text() const
    {
        std::string text;
        for (size_t i = 0; i < chains_.size(); ++i)
            text += (i ? ";" : "") + chains_[i];
        return text;
    }

private:
    // An edit in the order the graph applies it; a watermark is moved by the origins of the crops placed
    // before it.
    struct Placed {
        const Edit* edit;
        int64_t shift_x = 0;
        int64_t shift_y = 0;
    };

    // The edits in script order, or with each crop moved before the colour, trims and watermarks since the
    // last crop or subtitle (a crop does not change what they do to the pixels it keeps), and then each trim
    // before the colour and crops just in front of it.
    static std::vector<Placed> Arrange(const Clip& clip, bool crop_first)
    {
        std::vector<Placed> placed;
        size_t movable = 0;  // the first edit a crop may be moved before
        for (const Edit& edit : clip.edits.InOrder()) {
            const auto* crop = std::get_if<CropEdit>(&edit);
            if (crop && crop_first && crop->left >= 0 && crop->top >= 0) {
                // Chroma halved both ways: the crop starts at the even coordinate at or before its own.
                const int64_t x = crop->left & ~1, y = crop->top & ~1;
                for (size_t i = movable; i < placed.size(); ++i) {
                    placed[i].shift_x += x;
                    placed[i].shift_y += y;
                }
                placed.insert(placed.begin() + static_cast<std::ptrdiff_t>(movable), Placed{&edit});
                ++movable;
                continue;
            }
            placed.push_back(Placed{&edit});
            if (crop || ChangesTheFrame(edit))
                movable = placed.size();
        }
        if (crop_first) {
            // A trim goes before the colour and crops in front of it: they change each picture alone, so the
            // pictures the trim drops are not coloured and cropped first.
            for (size_t i = 1; i < placed.size(); ++i) {
                if (!std::holds_alternative<TrimEdit>(*placed[i].edit))
                    continue;
                size_t j = i;
                while (j > 0 && (std::holds_alternative<TweakEdit>(*placed[j - 1].edit) ||
                                 std::holds_alternative<CropEdit>(*placed[j - 1].edit)))
                    --j;
                std::rotate(placed.begin() + static_cast<std::ptrdiff_t>(j),
                            placed.begin() + static_cast<std::ptrdiff_t>(i),
                            placed.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            }
        }
        return placed;
    }

    static std::string LumaTable(const TweakEdit& t)
    {
        // Contrast about black (16), brightness added, result kept within the video range, all on the 8-bit
        // scale times the component's: 1 for 8-bit frames, 4 for 10-bit, 16 for 12-bit. The table tells the
        // depth: its limited-range formats start at 16 times it, the others end at 255 times it.
        const std::string depth = "*if(minval\\,minval/16\\,maxval/255)";
        const double lift = t.brightness + 16;  // where black goes
        return "clip(floor((val-16" + depth + ")*" + FormatNumber(t.contrast) + (lift < 0 ? "-" : "+") +
               FormatNumber(std::abs(lift)) + depth + "+0.5)\\,16" + depth + "\\,235" + depth + ")";
    }

    // The tables' levels, within one, from eq's fixed-point path, which costs a fraction of a table's pass.
    // eq leaves the video range to the formula, so limiters keep it as the tables do: the luma always, the
    // chroma where the luma table's pass kept it. False where eq cannot come within one level.
    static bool Equalise(const TweakEdit& t, bool luma, Pipe& pipe)
    {
        std::string options;
        if (luma) {
            const double contrast = AsWritten(t.contrast), lift = AsWritten(t.brightness + 16);
            const auto plane = FitEqPlane(contrast, 7.9, std::nullopt, 16, 235, [&](int v) {
                return static_cast<int>(std::floor((v - 16) * contrast + lift + 0.5));
            });
            if (!plane)
                return false;
            options = "contrast=" + FormatNumber((plane->scale + 0.5) / 4096) +
                      ":brightness=" + (plane->step == 200 ? "1" : FormatNumber((plane->step - 99.5) / 100));
        }
        if (t.saturation != 1) {
            const double saturation = AsWritten(t.saturation);
            const auto plane = FitEqPlane(saturation, 3, 100, luma ? 16 : 0, luma ? 240 : 255, [&](int v) {
                return static_cast<int>(std::floor((v - 128) * saturation + 0.5)) + 128;
            });
            if (!plane)
                return false;
            options += (options.empty() ? "" : ":") + std::string("saturation=") +
                       FormatNumber((plane->scale + 0.5) / 4096);
        }
        pipe.filters.push_back("eq=" + options);
        // On one thread: a pass this short costs more in waking the others than it saves.
        pipe.filters.push_back("limiter=min=16:max=235:planes=1:threads=1");
        if (luma)
            pipe.filters.push_back("limiter=min=16:max=240:planes=6:threads=1");
        pipe.touched = true;
        return true;
    }

    static void Tweak(const TweakEdit& t, Pipe& pipe, bool lookup, bool equalise)
    {
        const bool luma = t.brightness != 0 || t.contrast != 1;
        if (equalise && t.hue == 0 && (luma || t.saturation != 1) && Equalise(t, luma, pipe))
            return;
        if (std::string chroma = lookup && t.hue == 0 && t.saturation != 1 ? SaturationTable(t.saturation) : "";
            !chroma.empty()) {
            // One table for all three planes instead of the hue filter's two-dimensional one and a second
            // pass. The luma table's pass also kept the chroma within the video range.
            if (luma)
                chroma = "clip(" + chroma + "\\,minval\\,maxval)";
            pipe.filters.push_back(kHueFormats);
            pipe.filters.push_back("lutyuv=" + (luma ? "y=" + LumaTable(t) + ":" : std::string()) + "u=" + chroma +
                                   ":v=" + chroma);
            pipe.touched = true;
            return;
        }
        if (t.hue != 0 || t.saturation != 1) {
            // The hue filter turns the other way round.
            pipe.filters.push_back("hue=h=" + FormatNumber(t.hue == 0 ? 0 : -t.hue) +
                                   ":s=" + FormatNumber(t.saturation));
            pipe.touched = true;
        }
        if (luma) {
            pipe.filters.push_back("lutyuv=y=" + LumaTable(t));
            pipe.touched = true;
        }
    }

    bool Fail(std::string what)
    {
        message_ = std::move(what);
        return false;
    }

    bool KnownFrameRate()
    {
        return inputs_.frame_rate > 0 || Fail("Trim needs the source frame rate, which is unknown");
    }

    // The trim filter keeping start..end seconds of the stream (bounds of 0 or less left out, but for a
    // start at 0 that must drop what comes before).
    static void Trim(const char* filter, double start, double end, Pipe& pipe, bool from_zero = false)
    {
        std::string options;
        if (start > 0 || from_zero)
            options += "start=" + FormatNumber(std::max(start, 0.0));
        if (end > 0)
            options += (options.empty() ? "" : ":") + std::string("end=") + FormatNumber(end);
        if (!options.empty())
            pipe.filters.push_back(std::string(filter) + "=" + options);
        pipe.touched = pipe.touched || !options.empty();
    }

    // Frames first..last are those whose time lies within half a frame of first/rate .. last/rate. The
    // first trim counts from the source's start, which lies seek seconds before the sought input's.
    bool VideoTrim(const TrimEdit& t, Pipe& pipe)
    {
        const double offset = std::exchange(video_seek_, 0.0);
        const bool early_frames = std::exchange(early_frames_, false);
        if (t.first == 0 && t.last == 0)
            return true;
        if (!KnownFrameRate())
            return false;
        const double rate = inputs_.frame_rate;
        Trim("trim", t.first > 0 ? (static_cast<double>(t.first) - 0.5) / rate - offset : 0,
             t.last > 0 ? (static_cast<double>(t.last) + 0.5) / rate - offset : 0, pipe, early_frames);
        // The first frame kept is the trim's first: the picture starts at 0.
        if (t.first > 0) {
            pipe.filters.push_back("setpts=PTS-STARTPTS");
            pipe.touched = true;
        }
        return true;
    }

    // The frames the sought video input brings from its key frame on, before the point it was sought to,
    // leave ahead of any edit that would otherwise work on them.
    void DropFramesBeforeSeek(Pipe& pipe)
    {
        if (!std::exchange(early_frames_, false))
            return;
        pipe.filters.push_back("trim=start=0");
        pipe.touched = true;
    }

    bool AudioTrim(const TrimEdit& t, Pipe& pipe)
    {
        const double offset = std::exchange(audio_seek_, 0.0);
        sound_start_cut_ = sound_start_cut_ || t.first > 0;
        if (t.first == 0 && t.last == 0)
            return true;
        if (!KnownFrameRate())
            return false;
        const double rate = inputs_.frame_rate;
        const double start = t.first > 0 ? static_cast<double>(t.first) / rate - offset : 0;
        Trim("atrim", start, t.last > 0 ? (static_cast<double>(t.last) + 1) / rate - offset : 0, pipe);
        // Counted from the trim's start, where the picture starts, not from the first sound kept: sound
        // that begins later than the trim keeps its place against the picture.
        if (t.first > 0) {
            pipe.filters.push_back("asetpts=PTS-" + FormatNumber(start) + "/TB");
            pipe.touched = true;
        }
        return true;
    }

    bool Crop(const CropEdit& c, Pipe& pipe, int& width, int& height)
    {
        const std::string w = c.width > 0 ? std::to_string(c.width)
                                          : "iw-" + std::to_string(c.left) + "-" +
                                                std::to_string(-static_cast<int64_t>(c.width));
        const std::string h = c.height > 0 ? std::to_string(c.height)
                                           : "ih-" + std::to_string(c.top) + "-" +
                                                 std::to_string(-static_cast<int64_t>(c.height));
        if (width > 0 && height > 0) {
            const int64_t cw = c.width > 0 ? c.width : int64_t{width} - c.left + c.width;
            const int64_t ch = c.height > 0 ? c.height : int64_t{height} - c.top + c.height;
            if (cw <= 0 || ch <= 0 || c.left + cw > width || c.top + ch > height)
                return Fail("Crop(" + std::to_string(c.left) + ", " + std::to_string(c.top) + ", " +
                            std::to_string(c.width) + ", " + std::to_string(c.height) + ") does not fit the " +
                            std::to_string(width) + "x" + std::to_string(height) + " frame");
            if (c.left == 0 && c.top == 0 && cw == width && ch == height)
                return true;  // the whole frame
            width = static_cast<int>(cw);
            height = static_cast<int>(ch);
        }
        pipe.filters.push_back("crop=w=" + w + ":h=" + h + ":x=" + std::to_string(c.left) +
                               ":y=" + std::to_string(c.top));
        pipe.touched = true;
        return true;
    }

    static void Resize(const ResizeEdit& r, Pipe& pipe, int& width, int& height)
    {
        // Bicubic, as the encoder scales to the output size.
        pipe.filters.push_back("scale=w=" + std::to_string(r.width) + ":h=" + std::to_string(r.height) +
                               ":flags=bicubic");
        pipe.touched = true;
        width = r.width;
        height = r.height;
    }

    static void Borders(const BordersEdit& b, Pipe& pipe, int& width, int& height)
    {
        if (b.left == 0 && b.top == 0 && b.right == 0 && b.bottom == 0)
            return;
        pipe.filters.push_back("pad=w=iw+" + std::to_string(b.left + b.right) + ":h=ih+" +
                               std::to_string(b.top + b.bottom) + ":x=" + std::to_string(b.left) +
                               ":y=" + std::to_string(b.top) + ":color=black");
        pipe.touched = true;
        if (width > 0 && height > 0) {
            width += b.left + b.right;
            height += b.top + b.bottom;
        }
    }

    // A still picture: decoded once, then repeated by the overlay for every frame.
    bool Picture(const Clip& clip, Pipe& pipe)
    {
        pipe.filters.push_back("movie=filename=" + EscapeFilterValue(clip.source->path));
        return ApplyVideoEdits(clip, pipe, 0, 0);
    }

    bool Overlay(const OverlayEdit& o, Pipe& pipe, int64_t shift_x, int64_t shift_y)
    {
        const std::string base = Close(pipe);
        Pipe picture;
        if (!Picture(*o.picture, picture))
            return false;
        if (o.mask) {
            picture.filters.push_back("format=rgba");
            Pipe mask;
            if (!Picture(*o.mask, mask))
                return false;
            mask.filters.push_back("format=gray");
            const std::string p = Close(picture);
            const std::string m = Close(mask);
            picture.inputs = "[" + p + "][" + m + "]";
            picture.filters.push_back("alphamerge");
        } else {
            // Without a mask the picture is opaque, whatever alpha its file carries.
            picture.filters.push_back("format=rgb24");
            if (o.opacity < 1)
                picture.filters.push_back("format=rgba");
        }
        if (o.opacity < 1)
            picture.filters.push_back("colorchannelmixer=aa=" + FormatNumber(o.opacity));
        const std::string top = Close(picture);
        pipe.inputs = "[" + base + "][" + top + "]";
        pipe.filters.push_back("overlay=x=" + std::to_string(o.x - shift_x) + ":y=" + std::to_string(o.y - shift_y) +
                               ":eof_action=repeat");
        pipe.touched = true;
        return true;
    }

    bool Subtitle(const SubtitleEdit& s, Pipe& pipe)
    {
        if (!inputs_.extra_subtitle)
            return Fail("VobSub subtitles cannot be shown here");
        const size_t n = graph_.extra_inputs.size();
        graph_.extra_inputs.push_back(VobSubIndexPath(s.sub_path));
        BurnIn(inputs_.extra_subtitle(n), pipe);
        return true;
    }

public:
    void BurnIn(const std::string& subtitle_label, Pipe& pipe)
    {
        const std::string base = Close(pipe);
        pipe.inputs = "[" + base + "][" + subtitle_label + "]";
        pipe.filters.push_back("overlay=eof_action=pass");
        pipe.touched = true;
    }

private:
    const GraphInputs& inputs_;
    FilterGraph& graph_;
    std::string& message_;
    double video_seek_ = inputs_.seek;  // taken by the first trim of each stream
    double audio_seek_ = inputs_.seek;
    // Frames before the sought point, dropped by the first trim or before the first other edit.
    bool early_frames_ = inputs_.seek > 0 && inputs_.key_frame_seek;
    bool sound_start_cut_ = false;
    std::vector<std::string> chains_;
    int labels_ = 0;
};

void ShiftClock(const GraphInputs& inputs, Pipe& pipe, const char* filter)
{
    if (inputs.clock_shift == 0)
        return;
    pipe.filters.push_back(std::string(filter) + "=PTS+" + FormatNumber(inputs.clock_shift) + "/TB");
    pipe.touched = true;
}

}  // namespace

std::string VobSubIndexPath(const std::string& sub_path)
{
    return std::filesystem::path(sub_path).replace_extension(".idx").string();
}

const TrimEdit* SeekableTrim(const Clip& clip)
{
    if (clip.source->kind != ClipSource::Kind::Media)
        return nullptr;
    for (const Edit& edit : clip.edits.InOrder())
        if (const auto* trim = std::get_if<TrimEdit>(&edit))
            return trim->first > 0 ? trim : nullptr;
    return nullptr;
}

double InputSeekFor(const Clip& clip, double frame_rate)
{
    const TrimEdit* trim = SeekableTrim(clip);
    return trim && frame_rate > 0 ? (static_cast<double>(trim->first) - 0.5) / frame_rate : 0;
}

bool GraphDependsOnPixelFormat(const Clip& clip)
{
    bool colour_or_watermark = false;
    for (const Edit& edit : clip.edits.InOrder()) {
        if (const auto* tweak = std::get_if<TweakEdit>(&edit)) {
            // The luma's table is made for the frames' range, whatever the hue filter does before it.
            if ((tweak->hue == 0 && tweak->saturation != 1) || tweak->brightness != 0 || tweak->contrast != 1)
                return true;
            colour_or_watermark = true;
        } else if (std::holds_alternative<OverlayEdit>(edit)) {
            colour_or_watermark = true;
        } else if (std::holds_alternative<CropEdit>(edit) && colour_or_watermark) {
            return true;
        } else if (ChangesTheFrame(edit)) {
            colour_or_watermark = false;
        }
    }
    return false;
}

std::vector<std::string> ExtraInputsOf(const Clip& clip)
{
    std::vector<std::string> files;
    for (const Edit& edit : clip.edits.InOrder())
        if (const auto* subtitle = std::get_if<SubtitleEdit>(&edit))
            files.push_back(VobSubIndexPath(subtitle->sub_path));
    return files;
}

bool CheckGraphSize(const Clip& clip, std::string& message)
{
    // The burnt-in DVD subpicture and the ends of the two outputs come on top of the edits.
    if (FilterCounter::Add(FilterCounter().Count(clip), 3) <= kMaxGraphFilters)
        return true;
    message = "the script needs more than " + std::to_string(kMaxGraphFilters) + " filters";
    return false;
}

bool BuildFilterGraph(const Clip& clip, const GraphInputs& inputs, const GraphRequest& request, FilterGraph& graph,
                      std::string& message)
{
    graph = {};
    if (!CheckGraphSize(clip, message))
        return false;
    GraphWriter writer(inputs, graph, message);
    if (request.video && !inputs.video.empty()) {
        Pipe video{"[" + inputs.video + "]", {}, false};
        if (!inputs.dvd_subtitle.empty())
            writer.BurnIn(inputs.dvd_subtitle, video);
        ShiftClock(inputs, video, "setpts");
        if (!writer.ApplyVideoEdits(clip, video, inputs.width, inputs.height, inputs.pixel_format, inputs.full_range)) {
            graph = {};
            return false;
        }
        if (video.touched || request.always_route) {
            writer.Emit(video, request.video_out);
            graph.video_filtered = true;
        }
    }
    if (request.audio && !inputs.audio.empty()) {
        Pipe audio{"[" + inputs.audio + "]", {}, false};
        ShiftClock(inputs, audio, "asetpts");
        if (!writer.ApplyAudioEdits(clip, audio)) {
            graph = {};
            return false;
        }
        if (request.pad_sound) {
            // Silence from time 0 on, the time the picture counts from; differences under 20 ms are left.
            // The sound's start counts from its stream's: a decoder's late label for it is kept as its
            // time (as one ffmpeg without padding keeps it), not filled.
            const bool cut = writer.SoundStartCut();
            const int64_t lead = cut ? 0 : std::max<int64_t>(inputs.sound_lead, 0);
            audio.filters.push_back("aresample=async=1:min_hard_comp=0.02:first_pts=" + std::to_string(lead));
            if (!cut && inputs.sound_start > 0)
                audio.filters.push_back("asetpts=PTS+round(" + FormatNumber(inputs.sound_start) + "/TB)");
            audio.touched = true;
        }
        if (!audio.touched && request.always_route)
            audio.filters.push_back("anull");
        if (!audio.filters.empty()) {
            writer.Emit(audio, request.audio_out);
            graph.audio_filtered = true;
        }
    }
    graph.text = writer.Text();
    return true;
}

}  // namespace encoder
