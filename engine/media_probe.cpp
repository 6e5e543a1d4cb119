#include "engine/media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libavutil/rational.h>
}

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#include "common/number_text.h"
#include "common/source_file.h"
#include "engine/descriptor_input.h"
#include "engine/media_info_reader.h"
#include "engine/probe_watch.h"

namespace {

constexpr int kAspectLimit = 1 << 20;

std::atomic<MeasureStepHook> g_measure_step{nullptr};

// The libraries would print their warnings about odd files on the terminal; what matters of a
// probe reaches the program's own log through its callers.
void SilenceLibraries()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::string DecoderName(AVCodecID id)
{
    const AVCodec* decoder = avcodec_find_decoder(id);
    return decoder && decoder->name ? decoder->name : "";
}

// A music file's cover is a picture attached to the sound, not a video: the encoder program passes it over.
AVStream* FirstStream(const AVFormatContext* context, AVMediaType type)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        if (stream->codecpar->codec_type == type && (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) == 0)
            return context->streams[i];
    }
    return nullptr;
}

int32_t Clamp32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return value < 0 ? 0 : static_cast<int32_t>(value);
}

// The rotation a stream's display matrix asks for, in degrees counter-clockwise; 0 without one.
double DisplayRotation(const AVStream* stream)
{
    const int32_t* matrix = nullptr;
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVCodecParameters* par = stream->codecpar;
    for (int i = 0; i < par->nb_coded_side_data && !matrix; ++i) {
        const AVPacketSideData& side = par->coded_side_data[i];
        if (side.type == AV_PKT_DATA_DISPLAYMATRIX && side.size >= 9 * sizeof(int32_t))
            matrix = reinterpret_cast<const int32_t*>(side.data);
    }
#else
    size_t size = 0;
    const uint8_t* data = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data && size >= 9 * sizeof(int32_t))
        matrix = reinterpret_cast<const int32_t*>(data);
#endif
    const double degrees = matrix ? av_display_rotation_get(matrix) : 0;
    return std::isfinite(degrees) ? degrees : 0;  // a degenerate matrix gives NaN
}

void DescribeVideo(AVFormatContext* context, AVStream* stream, ConversionProfile& profile)
{
    const AVCodecParameters* par = stream->codecpar;
    profile.vcodec = DecoderName(par->codec_id);
    // Container or stream sample aspect, as players take it.
    const AVRational sar = av_guess_sample_aspect_ratio(context, stream, nullptr);
    const DisplayedPicture shown = ShowPicture(par->width, par->height, sar.num, sar.den, DisplayRotation(stream));
    profile.vresolution = std::to_string(shown.width) + "x" + std::to_string(shown.height);
    // An unknown bit rate stays empty rather than becoming "0".
    if (par->bit_rate > 0)
        profile.vbitrate = std::to_string(par->bit_rate);
    profile.vframerate = FrameRateText(stream->r_frame_rate.num, stream->r_frame_rate.den);
    profile.aspect_num = shown.aspect_num;
    profile.aspect_den = shown.aspect_den;
}

void DescribeAudio(const AVStream* stream, ConversionProfile& profile)
{
    const AVCodecParameters* par = stream->codecpar;
    profile.acodec = DecoderName(par->codec_id);
    profile.abitrate = Clamp32(par->bit_rate);
    profile.asamplerate = par->sample_rate;
}

// The whole file's bit rate less every audio stream's known one: a stand-in for a video bit rate
// the container does not give per stream (Matroska, for one). 0 when there is no such figure.
int64_t VideoShareOfBitRate(const AVFormatContext* context)
{
    int64_t rate = context->bit_rate;
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVCodecParameters* par = context->streams[i]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_AUDIO && par->bit_rate > 0)
            rate -= par->bit_rate;
    }
    return rate > 0 ? rate : 0;
}

// Whether two figures of a file's length disagree by more than a second and more than a twentieth: more than
// readers of a sound file ever differ by, unless one was misled by damage.
bool LengthsDisagree(int64_t a_ms, int64_t b_ms)
{
    constexpr int64_t kMissingMs = 1000;
    constexpr int64_t kMissingShare = 20;  // a twentieth
    return std::abs(a_ms - b_ms) > std::max(kMissingMs, std::max(a_ms, b_ms) / kMissingShare);
}

// The clock of a file as the encoder program (ffmpeg) reads a format whose timestamps may jump: a
// step of more than 10 s either way from where a stream's next packet was due, or back by more than
// 0.1 s, is a discontinuity, and everything after it is moved to follow on without a gap. The
// length is the span of the timestamps so mended, which is what a conversion writes.
class ContinuousClock {
public:
    explicit ContinuousClock(unsigned streams) : streams_(streams) {}

    // One packet, in microseconds; dts or pts may be unknown (AV_NOPTS_VALUE), duration 0.
    void Add(unsigned stream, int64_t dts, int64_t pts, int64_t duration)
    {
        // Times no clock gives, from a damaged file, are passed over: the sums below stay in range.
        const auto usable = [](int64_t t) { return t != AV_NOPTS_VALUE && t > -kLatest && t < kLatest; };
        if (!usable(dts))
            dts = pts;
        if (!usable(dts) || stream >= streams_.size())
            return;
        if (!usable(pts))
            pts = dts;
        duration = std::clamp<int64_t>(duration, 0, kLongestPacket);
        Stream& s = streams_[stream];
        s.content += duration;
        dts += offset_;
        int64_t jump = 0;
        if (s.next != AV_NOPTS_VALUE) {
            const int64_t delta = dts - s.next;
            if (std::abs(delta) > kJumpThreshold || dts + kStepBackTolerance < s.last)
                jump = delta;
        } else if (last_ != AV_NOPTS_VALUE && std::abs(dts - last_) > kJumpThreshold) {
            jump = dts - last_;  // a stream's first packet against the file's clock
        }
        offset_ -= jump;
        dts -= jump;
        pts += offset_;
        s.last = dts;
        s.next = dts + duration;
        last_ = dts;
        first_ = first_ == AV_NOPTS_VALUE ? std::min(pts, dts) : std::min({first_, pts, dts});
        end_ = end_ == AV_NOPTS_VALUE ? pts + duration : std::max(end_, pts + duration);
    }

    // Nothing when no packet had a timestamp.
    std::optional<int64_t> LengthUs() const
    {
        if (first_ == AV_NOPTS_VALUE)
            return std::nullopt;
        return std::max<int64_t>(end_ - first_, 0);
    }

    // What the packets hold, by their own lengths (one a parser could not read holds none): the longest
    // stream's sum. Nothing when no packet told its length.
    std::optional<int64_t> ContentUs() const
    {
        std::optional<int64_t> longest;
        for (const Stream& s : streams_)
            if (s.content > 0)
                longest = std::max(longest.value_or(0), s.content);
        return longest;
    }

private:
    static constexpr int64_t kJumpThreshold = 10 * int64_t{AV_TIME_BASE};  // ffmpeg's dts_delta_threshold
    static constexpr int64_t kStepBackTolerance = AV_TIME_BASE / 10;
    static constexpr int64_t kLatest = int64_t{1} << 60;
    static constexpr int64_t kLongestPacket = 3600 * int64_t{AV_TIME_BASE};

    struct Stream {
        int64_t next = AV_NOPTS_VALUE;  // where the next packet is due
        int64_t last = AV_NOPTS_VALUE;
        int64_t content = 0;  // the sum of its packets' lengths
    };
    std::vector<Stream> streams_;
    int64_t offset_ = 0;
    int64_t last_ = AV_NOPTS_VALUE;  // the last packet of any stream
    int64_t first_ = AV_NOPTS_VALUE;
    int64_t end_ = AV_NOPTS_VALUE;
};

int64_t ToMicroseconds(int64_t value, AVRational time_base)
{
    return value == AV_NOPTS_VALUE ? value : av_rescale_q(value, time_base, AV_TIME_BASE_Q);
}

// A packet without a duration of its own lasts a frame at the stream's rate (sound: until the next).
int64_t PacketDuration(const AVPacket& packet, const AVStream& stream)
{
    if (packet.duration > 0)
        return ToMicroseconds(packet.duration, stream.time_base);
    const AVRational rate = stream.avg_frame_rate.num > 0 ? stream.avg_frame_rate : stream.r_frame_rate;
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_VIDEO || rate.num <= 0 || rate.den <= 0)
        return 0;
    return av_rescale_q(1, av_inv_q(rate), AV_TIME_BASE_Q);
}

// libavformat's interrupt callback: a read that a watch has abandoned ends at once.
int AbandonedRead(void* watch)
{
    return watch && static_cast<const ProbeWatch*>(watch)->abandoned() ? 1 : 0;
}

struct ConvertedLength {
    int64_t span_ms = 0;                // from the first to the last timestamp, jumps closed up
    std::optional<int64_t> content_ms;  // what the packets hold by their own lengths (ContinuousClock::ContentUs)
};

// The playing time in ms of what a conversion takes from the file (the streams given, null for none),
// read from every packet to the end, telling the watch how far it has read. Nothing when no packet
// told its time or the watch abandoned the measurement.
std::optional<ConvertedLength> MeasureConvertedLength(AVFormatContext* context, const AVStream* video,
                                                      const AVStream* audio, int64_t file_size, ProbeWatch* watch)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVStream* stream = context->streams[i];
        if (stream != video && stream != audio)
            stream->discard = AVDISCARD_ALL;
    }
    ContinuousClock clock(context->nb_streams);
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return std::nullopt;
    if (watch) {
        watch->SetProgress(0);
        context->interrupt_callback = AVIOInterruptCB{AbandonedRead, watch};
    }
    while (true) {
        if (const MeasureStepHook step = g_measure_step.load())
            step();
        if (watch && watch->abandoned())
            break;
        if (av_read_frame(context, packet) < 0)
            break;
        // How far the reader has come: the end of what it has buffered.
        if (watch && file_size > 0 && context->pb)
            watch->SetProgress(
                std::clamp(static_cast<double>(context->pb->pos) / static_cast<double>(file_size), 0.0, 1.0));
        const unsigned index = static_cast<unsigned>(packet->stream_index);
        if (index < context->nb_streams && (context->streams[index] == video || context->streams[index] == audio)) {
            const AVStream& stream = *context->streams[index];
            clock.Add(index, ToMicroseconds(packet->dts, stream.time_base),
                      ToMicroseconds(packet->pts, stream.time_base), PacketDuration(*packet, stream));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    context->interrupt_callback = AVIOInterruptCB{nullptr, nullptr};
    if (watch && watch->abandoned())
        return std::nullopt;
    const auto length = clock.LengthUs();
    if (!length)
        return std::nullopt;
    const auto content = clock.ContentUs();
    return ConvertedLength{*length / 1000, content ? std::optional<int64_t>(*content / 1000) : std::nullopt};
}

// The FFmpeg part: container, codecs, frame size, aspect and audio parameters; video_share is the
// whole file's bit rate less the audio (see VideoShareOfBitRate), 0 without video. measured_ms is
// the length measured as the encoder reads a format whose clock may jump, when asked for.
bool ProbeWithFfmpeg(const SourceFile& source, const std::string& path, StreamTiming timing, ProbeWatch* watch,
                     int64_t& duration_ms, ConversionProfile& profile, int64_t& video_share,
                     std::optional<int64_t>& measured_ms)
{
    SilenceLibraries();
    DescriptorInput input(source.fd());
    AVFormatContext* context = nullptr;
    if (input.Open(&context, path) != 0)
        return false;
    if (avformat_find_stream_info(context, nullptr) < 0) {
        avformat_close_input(&context);
        return false;
    }
    // A container without a duration gives 0 rather than a garbage figure.
    duration_ms = context->duration != AV_NOPTS_VALUE && context->duration > 0 ? context->duration / 1000 : 0;
    profile.format = context->iformat->name;
    AVStream* video = FirstStream(context, AVMEDIA_TYPE_VIDEO);
    if (video) {
        DescribeVideo(context, video, profile);
        video_share = VideoShareOfBitRate(context);
    }
    const AVStream* audio = FirstStream(context, AVMEDIA_TYPE_AUDIO);
    if (audio)
        DescribeAudio(audio, profile);
    // The formats whose jumps ffmpeg closes up are the ones it marks so (program and transport streams).
    if (timing == StreamTiming::kMeasured && (context->iformat->flags & AVFMT_TS_DISCONT) != 0 && (video || audio)) {
        struct stat st {};
        const int64_t file_size = fstat(source.fd(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
        const std::optional<ConvertedLength> measured = MeasureConvertedLength(context, video, audio, file_size, watch);
        if (measured) {
            // Damage can break the clock as a jump does (garbled pages whose packets start the time again): the
            // closed-up span then runs far past what the packets hold, and the container's own figure is what
            // a conversion's sound reaches. Where the two disagree this much, the one nearer the packets wins.
            const int64_t header_ms = duration_ms;
            measured_ms = measured->span_ms;
            if (header_ms > 0 && measured->content_ms && LengthsDisagree(header_ms, measured->span_ms) &&
                std::abs(*measured->content_ms - header_ms) < std::abs(*measured->content_ms - measured->span_ms))
                measured_ms = header_ms;
            duration_ms = *measured_ms;
        }
    }
    avformat_close_input(&context);
    return true;
}

}  // namespace

DisplayedPicture ShowPicture(int width, int height, int sar_num, int sar_den, double rotation_degrees)
{
    // An unknown sample aspect means square pixels, as every player treats it.
    if (sar_num <= 0 || sar_den <= 0)
        sar_num = sar_den = 1;
    int64_t shown_width = int64_t{width} * sar_num;
    int64_t shown_height = int64_t{height} * sar_den;
    DisplayedPicture picture{width, height, 0, 0};
    // A quarter turn either way stands the picture on its side.
    const long quarter_turns = std::lround(rotation_degrees / 90.0);
    if (quarter_turns % 2 != 0) {
        std::swap(picture.width, picture.height);
        std::swap(shown_width, shown_height);
    }
    // No picture size gives 0, which the encoder options treat as unknown.
    if (width > 0 && height > 0)
        av_reduce(&picture.aspect_num, &picture.aspect_den, shown_width, shown_height, kAspectLimit);
    return picture;
}

std::string FrameRateText(int num, int den)
{
    if (num <= 0 || den <= 0)
        return "";
    if (num % den == 0) {
        int rate = num / den;
        return std::to_string(rate > 50 ? rate / 2 : rate);
    }
    double rate = static_cast<double>(num) / den;
    return FormatFixed(rate > 50 ? rate / 2 : rate, 2, 4);
}

void SetMeasureStepHook(MeasureStepHook hook)
{
    g_measure_step = hook;
}

bool ProbeMediaFile(const std::string& path, int64_t& duration_ms, ConversionProfile& profile, StreamTiming timing,
                    ProbeWatch* watch)
{
    // Anything but a regular file (or a DVD drive) is refused unopened: a FIFO would block this
    // thread for good.
    const SourceFile source(path, SourceFile::Kinds::RegularOrBlockDevice);
    if (!source.is_open())
        return false;
    int64_t video_share = 0;
    std::optional<int64_t> measured_ms;
    if (!ProbeWithFfmpeg(source, path, timing, watch, duration_ms, profile, video_share, measured_ms))
        return false;
    if (watch && watch->abandoned())
        return false;
    // MediaInfoLib opens by name: only while the name still gives the file checked above.
    if (!source.StillNamedBy(path))
        return false;
    // MediaInfoLib's playing time, video bit rate and frame rate replace FFmpeg's where it has them.
    const auto figures = ReadMediaInfo(path);
    if (!figures)
        return false;
    // A measured length is what the conversion writes; MediaInfoLib spans the jumps as well.
    if (const auto ms = ParseLeadingInt(figures->duration); ms && !measured_ms)
        duration_ms = *ms;
    if (!figures->video_bit_rate.empty())
        profile.vbitrate = figures->video_bit_rate;
    // Neither reader has the video stream's own rate: what the file spends beside its audio is
    // the video's, or "original" would count the audio alone.
    if (profile.vbitrate.empty() && video_share > 0)
        profile.vbitrate = std::to_string(video_share);
    if (!figures->video_frame_rate.empty())
        profile.vframerate = figures->video_frame_rate;
    return true;
}
