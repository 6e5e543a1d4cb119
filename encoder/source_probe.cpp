#include "encoder/source_probe.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <dlfcn.h>
#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdarg>
#include <optional>
#include <utility>
#include <vector>

#include "encoder/libav_library.h"
#include "encoder/progress_text.h"

namespace encoder {
namespace {

// The errors the libraries give while a probe opens a source; the probe runs on one thread.
std::vector<std::string>* g_opening_errors = nullptr;

void KeepOpeningError(void* object, int level, const char* format, va_list args)
{
    if (level > AV_LOG_ERROR || !g_opening_errors)
        return;
    char line[1024];
    int print_prefix = 1;
    Lib().log_format_line(object, level, format, args, line, sizeof line, &print_prefix);
    std::string text = WithoutAddresses(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        g_opening_errors->push_back(text);
}

// Opens an input as ffmpeg does, keeping the errors the libraries give meanwhile (they print nothing).
int OpenKeepingErrors(const LibAv& av, AVFormatContext** context, const std::string& url, const AVInputFormat* format,
                      AVDictionary** options, std::vector<std::string>& errors)
{
    g_opening_errors = &errors;
    av.log_set_callback(KeepOpeningError);
    av.log_set_level(AV_LOG_ERROR);
    const int result = av.open_input(context, url.c_str(), format, options);
    av.log_set_level(AV_LOG_QUIET);
    av.log_set_callback(av.log_default_callback);
    g_opening_errors = nullptr;
    return result;
}

double Rate(AVRational r)
{
    return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

// Whether the stream's display matrix turns it by a quarter turn (90 or 270 degrees, either way).
bool StandsOnItsSide(const AVStream& stream)
{
    const int32_t* matrix = nullptr;
#if LIBAVFORMAT_VERSION_INT >= AV_VERSION_INT(60, 15, 100)
    const AVCodecParameters& par = *stream.codecpar;
    for (int i = 0; i < par.nb_coded_side_data && !matrix; ++i) {
        const AVPacketSideData& side = par.coded_side_data[i];
        if (side.type == AV_PKT_DATA_DISPLAYMATRIX && side.size >= 9 * sizeof(int32_t))
            matrix = reinterpret_cast<const int32_t*>(side.data);
    }
#else
    size_t size = 0;
    const uint8_t* data = Lib().stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (data && size >= 9 * sizeof(int32_t))
        matrix = reinterpret_cast<const int32_t*>(data);
#endif
    if (!matrix)
        return false;
    const double degrees = Lib().display_rotation_get(matrix);
    return std::isfinite(degrees) && std::lround(degrees / 90.0) % 2 != 0;
}

bool HeaderDescribesStreams(const AVFormatContext& context)
{
    if (context.nb_streams == 0)
        return false;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& s = *context.streams[i];
        const AVCodecParameters& p = *s.codecpar;
        if (p.codec_id == AV_CODEC_ID_NONE)
            return false;
        if (p.codec_type == AVMEDIA_TYPE_VIDEO && !(s.disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            (p.width <= 0 || p.height <= 0 || (Rate(s.avg_frame_rate) == 0 && Rate(s.r_frame_rate) == 0)))
            return false;
        if (p.codec_type == AVMEDIA_TYPE_AUDIO && p.sample_rate <= 0)
            return false;
    }
    return true;
}

bool VideoFormatKnown(const AVFormatContext& context)
{
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& s = *context.streams[i];
        if (s.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s.disposition & AV_DISPOSITION_ATTACHED_PIC) &&
            s.codecpar->format < 0)
            return false;
    }
    return true;
}

// Containers ffmpeg seeks in by time reliably, through an index or steady timestamps. Raw streams have no
// timestamps to seek by, and transport and program streams may start their clock over within a file.
bool SeeksByTime(const AVFormatContext& context)
{
    static constexpr std::string_view kContainers[] = {
        "mov,mp4,m4a,3gp,3g2,mj2", "matroska,webm", "avi", "asf", "flv", "nut", "ogg", "mxf"};
    if (!context.pb || !(context.pb->seekable & AVIO_SEEKABLE_NORMAL))
        return false;
    return std::find(std::begin(kContainers), std::end(kContainers), std::string_view(context.iformat->name)) !=
           std::end(kContainers);
}

// The input's start time in microseconds, as reading the streams' information finds it: the earliest of
// the streams' own; unknown (AV_NOPTS_VALUE) while a stream's is.
int64_t StartTime(const AVFormatContext& context)
{
    if (context.start_time != AV_NOPTS_VALUE)
        return context.start_time;
    int64_t start = AV_NOPTS_VALUE;
    for (unsigned i = 0; i < context.nb_streams; ++i) {
        const AVStream& s = *context.streams[i];
        if (s.start_time == AV_NOPTS_VALUE)
            return AV_NOPTS_VALUE;
        const int64_t us = Lib().rescale_q(s.start_time, s.time_base, AVRational{1, AV_TIME_BASE});
        start = start == AV_NOPTS_VALUE ? us : std::min(start, us);
    }
    return start;
}

// Whether ffmpeg's seek can be foretold from the header alone: where the container seeks by presentation
// times (it looks for reordered pictures otherwise) and gives the start time.
bool HeaderForetellsSeek(const AVFormatContext& context)
{
    return (context.iformat->flags & AVFMT_SEEK_TO_PTS) && StartTime(context) != AV_NOPTS_VALUE;
}

// Where reading the stream starts after the input is sought to us microseconds as ffmpeg's -ss seeks it
// (from the input's start time, earlier by its guess for reordered pictures where the container seeks by
// decoding times): the position of the stream's first packet read (or its time where the position is not
// known); nothing when the seek fails.
std::optional<int64_t> SeekLanding(AVFormatContext& context, int stream, int64_t us)
{
    const int64_t start = StartTime(context);
    int64_t target = us + (start != AV_NOPTS_VALUE ? start : 0);
    if (!(context.iformat->flags & AVFMT_SEEK_TO_PTS))
        for (unsigned i = 0; i < context.nb_streams; ++i)
            if (context.streams[i]->codecpar->video_delay) {
                target -= 3 * AV_TIME_BASE / 23;
                break;
            }
    const LibAv& av = Lib();
    if (av.seek_file(&context, -1, INT64_MIN, target, target, 0) < 0)
        return std::nullopt;
    AVPacket* packet = av.packet_alloc();
    std::optional<int64_t> landing;
    // Other streams' packets may come first, though not many.
    for (int n = 0; packet && n < 1000 && !landing && av.read_frame(&context, packet) >= 0; ++n) {
        if (packet->stream_index == stream)
            landing = packet->pos >= 0 ? packet->pos : packet->dts;
        av.packet_unref(packet);
    }
    av.packet_free(&packet);
    return landing;
}

// Whether a seek half a frame past frame starts reading the stream at a later key frame than the exact
// seek, half a frame before it, does (the times as the front gives them to ffmpeg).
bool KeyFrameAtSeek(AVFormatContext& context, int stream, int64_t frame, double rate)
{
    if (frame <= 0 || rate <= 0)
        return false;
    const int64_t exact = std::llround((static_cast<double>(frame) - 0.5) / rate * 1e6);
    const int64_t past = exact + std::llround(1e6 / rate);
    const std::optional<int64_t> landing = SeekLanding(context, stream, past);
    return landing && landing != SeekLanding(context, stream, exact);
}

// A stream being decoded for its first frame.
struct FirstFrame {
    AVCodecContext* decoder = nullptr;
    int64_t first_packet = AV_NOPTS_VALUE;  // the stream's first packet's time, in its time base
    int64_t skipped = 0;                    // samples the packets before the first frame tell the decoder to drop
    bool done = false;
};

// What the stream's first decoded frame tells (StreamInfo::fields, sound_lead).
void TakeFirstFrame(const AVStream& stream, const FirstFrame& decoding, const AVFrame& frame, StreamInfo& s)
{
#ifdef AV_FRAME_FLAG_INTERLACED
    const bool interlaced = (frame.flags & AV_FRAME_FLAG_INTERLACED) != 0;
    const bool top_first = (frame.flags & AV_FRAME_FLAG_TOP_FIELD_FIRST) != 0;
#else
    const bool interlaced = frame.interlaced_frame != 0;
    const bool top_first = frame.top_field_first != 0;
#endif
    if (s.type == StreamInfo::Type::Video) {
        s.fields = !interlaced ? StreamInfo::Fields::Progressive
                   : top_first ? StreamInfo::Fields::TopFirst
                               : StreamInfo::Fields::BottomFirst;
        return;
    }
    const int64_t pts = frame.pts != AV_NOPTS_VALUE ? frame.pts : frame.best_effort_timestamp;
    const int rate = decoding.decoder->sample_rate;
    if (pts == AV_NOPTS_VALUE || decoding.first_packet == AV_NOPTS_VALUE || rate <= 0)
        return;
    // In samples, as ffmpeg times decoded sound. What the packets tell the decoder to drop (an encoder's
    // priming, timed before the start) is no lead.
    const AVRational samples{1, rate};
    const int64_t lead = Lib().rescale_q(pts, stream.time_base, samples) -
                         Lib().rescale_q(decoding.first_packet, stream.time_base, samples) - decoding.skipped;
    s.sound_lead = std::max<int64_t>(lead, 0);
}

// Decodes, from where the input is read next (its start), the first frames wanted into their StreamInfo. A
// stream without a decoder is passed over.
void ReadFirstFrames(AVFormatContext& context, const FirstFrames& wanted, SourceInfo& info)
{
    // Enough for a decoder's delay and a program stream's interleaving; no more is read for a stream that
    // gives nothing.
    constexpr int kMostPackets = 2000;
    const LibAv& av = Lib();
    std::vector<FirstFrame> decodings(context.nb_streams);
    size_t waiting = 0;
    bool video_taken = false;
    for (unsigned i = 0; i < context.nb_streams && i < info.streams.size(); ++i) {
        const StreamInfo& s = info.streams[i];
        const bool video = s.type == StreamInfo::Type::Video && !s.attached_picture && !video_taken;
        video_taken = video_taken || video;
        if (!(video && wanted.picture) && !(s.type == StreamInfo::Type::Audio && wanted.sound))
            continue;
        const AVCodecParameters* par = context.streams[i]->codecpar;
        const AVCodec* codec = av.find_decoder(par->codec_id);
        AVCodecContext* decoder = codec ? av.alloc_context(codec) : nullptr;
        if (!decoder)
            continue;
        if (av.parameters_to_context(decoder, par) < 0) {
            av.free_context(&decoder);
            continue;
        }
        decoder->pkt_timebase = context.streams[i]->time_base;
        decoder->thread_count = 1;  // the first frame at once, not after the threads' delay
        if (av.open_decoder(decoder, codec, nullptr) < 0) {
            av.free_context(&decoder);
            continue;
        }
        decodings[i].decoder = decoder;
        ++waiting;
    }
    AVPacket* packet = waiting ? av.packet_alloc() : nullptr;
    AVFrame* frame = packet ? av.frame_alloc() : nullptr;
    const auto receive = [&](unsigned index) {
        FirstFrame& d = decodings[index];
        if (av.receive_frame(d.decoder, frame) < 0)
            return;
        TakeFirstFrame(*context.streams[index], d, *frame, info.streams[index]);
        av.frame_unref(frame);
        d.done = true;
        --waiting;
    };
    for (int n = 0; frame && waiting > 0 && n < kMostPackets && av.read_frame(&context, packet) >= 0; ++n) {
        const unsigned index = static_cast<unsigned>(packet->stream_index);
        if (index < decodings.size() && decodings[index].decoder && !decodings[index].done) {
            FirstFrame& d = decodings[index];
            if (d.first_packet == AV_NOPTS_VALUE)
                d.first_packet = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            // The samples to drop from the start: a little-endian count in the side data's first four bytes.
            size_t size = 0;
            if (const uint8_t* skip = av.packet_side_data(packet, AV_PKT_DATA_SKIP_SAMPLES, &size); skip && size >= 4)
                d.skipped += static_cast<int64_t>(skip[0] | skip[1] << 8 | skip[2] << 16 | uint32_t{skip[3]} << 24);
            if (av.send_packet(d.decoder, packet) >= 0)
                receive(index);
        }
        av.packet_unref(packet);
    }
    // A short stream's frames may all be held back until the decoder is told the stream ends.
    for (unsigned i = 0; frame && i < decodings.size(); ++i)
        if (decodings[i].decoder && !decodings[i].done && av.send_packet(decodings[i].decoder, nullptr) >= 0)
            receive(i);
    for (FirstFrame& d : decodings)
        if (d.decoder)
            av.free_context(&d.decoder);
    av.frame_free(&frame);
    av.packet_free(&packet);
}

}  // namespace

bool ProbeStreamPackets(const std::string& path, StreamPackets& packets, std::string& message)
{
    const LibAv& av = Lib();
    if (!av.error.empty()) {
        message = av.error;
        return false;
    }
    av.log_set_level(AV_LOG_QUIET);
    AVFormatContext* context = nullptr;
    int result = av.open_input(&context, path.c_str(), nullptr, nullptr);
    if (result < 0) {
        message = "cannot open \"" + path + "\": " + ErrorText(result);
        return false;
    }
    // As ffmpeg opens its input: the packets' durations then are those it copies, and a container that
    // describes no stream in its header has found them.
    if ((result = av.find_stream_info(context, nullptr)) < 0) {
        av.close_input(&context);
        message = "cannot read the streams of \"" + path + "\": " + ErrorText(result);
        return false;
    }
    packets = {};
    // Chosen as packets come: a stream may first appear with its first packet.
    int video = -1, audio = -1;
    const auto choose = [&](int index) {
        const AVStream& s = *context->streams[index];
        const AVMediaType type = s.codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && !(s.disposition & AV_DISPOSITION_ATTACHED_PIC) && video < 0)
            video = index;
        if (type == AVMEDIA_TYPE_AUDIO && audio < 0)
            audio = index;
    };
    for (unsigned i = 0; i < context->nb_streams; ++i)
        choose(static_cast<int>(i));
    AVPacket* packet = av.packet_alloc();
    while (packet && av.read_frame(context, packet) >= 0) {
        if (packet->stream_index >= 0 && static_cast<unsigned>(packet->stream_index) < context->nb_streams)
            choose(packet->stream_index);
        std::vector<PacketTime>* stream = packet->stream_index == video   ? &packets.video
                                          : packet->stream_index == audio ? &packets.audio
                                                                          : nullptr;
        if (stream) {
            const double unit = av_q2d(context->streams[packet->stream_index]->time_base);
            const int64_t time = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            PacketTime t;
            if (time != AV_NOPTS_VALUE)
                t.start = static_cast<double>(time) * unit;
            t.duration = static_cast<double>(packet->duration) * unit;
            stream->push_back(t);
        }
        av.packet_unref(packet);
    }
    av.packet_free(&packet);
    av.close_input(&context);
    return true;
}

StreamEnds EndsOf(const StreamPackets& packets, double frame_seconds)
{
    StreamEnds ends;
    const auto follow = [&](const std::vector<PacketTime>& stream, std::optional<double>& end, double unsized) {
        for (const PacketTime& t : stream) {
            if (std::isnan(t.start))
                continue;
            const double until = t.start + (t.duration > 0 ? t.duration : unsized);
            end = std::max(end.value_or(until), until);
            ends.start = std::min(ends.start.value_or(t.start), t.start);
        }
    };
    follow(packets.video, ends.video, frame_seconds);
    follow(packets.audio, ends.audio, 0);
    return ends;
}

bool ProbeStreamEnds(const std::string& path, StreamEnds& ends, std::string& message, double frame_seconds)
{
    StreamPackets packets;
    if (!ProbeStreamPackets(path, packets, message))
        return false;
    ends = EndsOf(packets, frame_seconds);
    return true;
}

bool ProbeSource(const std::string& url, const ProbeOptions& options, SourceInfo& info, std::string& message)
{
    const LibAv& av = Lib();
    if (!av.error.empty()) {
        message = av.error;
        return false;
    }
    if (options.quiet)
        av.log_set_level(AV_LOG_QUIET);
    const AVInputFormat* format = nullptr;
    if (!options.format.empty() && !(format = av.find_input_format(options.format.c_str()))) {
        message = "unknown input format \"" + options.format + "\"";
        return false;
    }
    AVDictionary* dict = nullptr;
    if (options.deep) {
        av.dict_set(&dict, "probesize", "50000000", 0);
        av.dict_set(&dict, "analyzeduration", "30000000", 0);
    }
    AVFormatContext* context = nullptr;
    info.opening_errors.clear();
    int result = OpenKeepingErrors(av, &context, url, format, &dict, info.opening_errors);
    if (!options.quiet)
        av.log_set_level(AV_LOG_INFO);
    av.dict_free(&dict);
    if (result < 0) {
        message = "cannot open the source \"" + url + "\": " + ErrorText(result);
        return false;
    }
    // Most containers describe their streams in the header; reading into the file is needed only when they
    // do not (program streams, missing frame rates), or for the pixel format, which few headers give.
    // Where a container's clock may start over, the streams' starts are read too: they tell where ffmpeg
    // counts the time from.
    const bool clock_from_read_streams = (context->iformat->flags & AVFMT_TS_DISCONT) != 0;
    // Sound padded to the picture's start is timed from where its stream starts after the source's start, which
    // the header does not give.
    const bool read_info = options.deep || clock_from_read_streams || !HeaderDescribesStreams(*context) ||
                           (options.pixel_format && !VideoFormatKnown(*context)) || options.first_frames.sound;
    if (read_info)
        result = av.find_stream_info(context, nullptr);
    if (result < 0) {
        av.close_input(&context);
        message = "cannot read the streams of \"" + url + "\": " + ErrorText(result);
        return false;
    }
    info.streams.clear();
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        const AVStream* stream = context->streams[i];
        StreamInfo s;
        s.index = static_cast<int>(i);
        s.id = stream->id;
        switch (stream->codecpar->codec_type) {
        case AVMEDIA_TYPE_VIDEO:
            s.type = StreamInfo::Type::Video;
            break;
        case AVMEDIA_TYPE_AUDIO:
            s.type = StreamInfo::Type::Audio;
            break;
        case AVMEDIA_TYPE_SUBTITLE:
            s.type = StreamInfo::Type::Subtitle;
            break;
        default:
            s.type = StreamInfo::Type::Other;
            break;
        }
        s.attached_picture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        s.frame_rate = Rate(stream->avg_frame_rate);
        if (s.frame_rate == 0)
            s.frame_rate = Rate(stream->r_frame_rate);
        s.width = stream->codecpar->width;
        s.height = stream->codecpar->height;
        // ffmpeg stands a rotated picture upright before the graph sees it.
        if (s.type == StreamInfo::Type::Video && StandsOnItsSide(*stream))
            std::swap(s.width, s.height);
        if (s.type == StreamInfo::Type::Video && stream->codecpar->format >= 0)
            if (const char* name = av.pix_fmt_name(static_cast<AVPixelFormat>(stream->codecpar->format)))
                s.pixel_format = name;
        s.full_range = s.type == StreamInfo::Type::Video && stream->codecpar->color_range == AVCOL_RANGE_JPEG;
        if (stream->start_time != AV_NOPTS_VALUE)
            s.start = static_cast<double>(
                          av.rescale_q(stream->start_time, stream->time_base, AVRational{1, AV_TIME_BASE})) /
                      AV_TIME_BASE;
        info.streams.push_back(s);
    }
    info.seekable = SeeksByTime(*context);
    if (context->start_time != AV_NOPTS_VALUE)
        info.start = static_cast<double>(context->start_time) / AV_TIME_BASE;
    info.clock_from_read_streams = clock_from_read_streams;
    if (context->duration != AV_NOPTS_VALUE && context->duration > 0) {
        info.duration = static_cast<double>(context->duration) / AV_TIME_BASE;
    } else {
        // Without a read of the streams the container's length is not worked out; the longest stream's, as its
        // header gives it, stands for it.
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream* stream = context->streams[i];
            if (stream->duration == AV_NOPTS_VALUE || stream->duration <= 0)
                continue;
            const double seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
            info.duration = std::isnan(info.duration) ? seconds : std::max(info.duration, seconds);
        }
    }
    // Reads from the input's start, before anything moves it.
    if (options.first_frames.picture || options.first_frames.sound)
        ReadFirstFrames(*context, options.first_frames, info);
    // Last: it moves the input, and reads into it where ffmpeg would (the facts above stay as the header gave
    // them).
    if (options.seek_frame > 0 && info.seekable) {
        if (!read_info && !HeaderForetellsSeek(*context))
            av.find_stream_info(context, nullptr);
        const auto video = std::find_if(info.streams.begin(), info.streams.end(), [](const StreamInfo& s) {
            return s.type == StreamInfo::Type::Video && !s.attached_picture;
        });
        if (video != info.streams.end())
            video->key_frame_at_seek = KeyFrameAtSeek(*context, video->index, options.seek_frame, video->frame_rate);
    }
    av.close_input(&context);
    return true;
}

bool HoldsPictureOrSound(const std::string& path)
{
    const LibAv& av = Lib();
    if (!av.error.empty())
        return false;
    av.log_set_level(AV_LOG_QUIET);
    struct stat file = {};
    if (stat(path.c_str(), &file) != 0 || file.st_size == 0)
        return false;
    AVFormatContext* context = nullptr;
    if (av.open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return true;
    const auto counts = [&](int index) {
        if (index < 0 || static_cast<unsigned>(index) >= context->nb_streams)
            return false;
        const AVStream& stream = *context->streams[index];
        const AVMediaType type = stream.codecpar->codec_type;
        return type == AVMEDIA_TYPE_AUDIO ||
               (type == AVMEDIA_TYPE_VIDEO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC));
    };
    bool found = false;
    AVPacket* packet = av.packet_alloc();
    while (packet && !found && av.read_frame(context, packet) >= 0) {
        found = counts(packet->stream_index) && packet->size > 0;
        av.packet_unref(packet);
    }
    av.packet_free(&packet);
    av.close_input(&context);
    return found;
}

}  // namespace encoder
