/*
 * Decodes the one picture a player shows at a given position of one video stream.
 * DecodeSourceFrame opens the file, discards every other stream, opens a decoder and turns the
 * position into the stream's time base. It then seeks and calls DecodeUpTo, which reads packets
 * and keeps a clone of the last picture not after the target. When the first picture decoded lies
 * after the target, it seeks further back, doubling the distance each time, until it reaches the
 * file's start. The result gets filled-in colour properties and aspect ratio and is handed out as
 * a shared pointer that frees the frame.
 */
#include "edit/preview/source_frame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>

namespace {

// Deleters let every early return free the libav objects; each passes the address of its own copy
// because the libav free calls take a pointer to a pointer.
struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecFreer {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using Frame = std::unique_ptr<AVFrame, FrameFreer>;

// Interrupt callback for libavformat: a non-zero return aborts blocking opens and reads, so the
// cancel flag stops I/O as well as the decode loop.
int Interrupted(void* cancel)
{
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// mpv's guesses for what the file leaves open: HD-sized YUV is BT.709, smaller is BT.601, and YUV
// is of limited range.
void GuessColour(AVFrame& frame)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!format || (format->flags & AV_PIX_FMT_FLAG_RGB) || format->nb_components < 3)
        return;
    // Example: a 1280x720 frame with no colorspace gets BT.709, while a 720x576 one gets BT.470BG
    // (BT.601).
    if (frame.colorspace == AVCOL_SPC_UNSPECIFIED)
        frame.colorspace = frame.width >= 1280 || frame.height > 576 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    if (frame.color_range == AVCOL_RANGE_UNSPECIFIED)
        frame.color_range = AVCOL_RANGE_MPEG;
}

// Longer than any media file (about 11.6 days), short enough for timestamps in any time base.
constexpr double kLongestSeconds = 1e6;

// Late means that the first picture decoded after this seek already lies past target + slack, so
// the caller has to seek further back.
enum class Outcome { Found, Late, Cancelled, OutOfMemory };

// Decodes from where the file stands up to the last picture not after target (or the first one).
// Late: that first picture lies after target.
Outcome DecodeUpTo(AVFormatContext& format, AVCodecContext& decoder, int stream, int64_t target, int64_t slack,
                   const std::atomic<bool>& cancel, AVPacket& packet, AVFrame& decoded, Frame& best)
{
    // draining is set once reading hits the end or an error; the null packet then makes the
    // decoder give out the frames it still holds.
    bool draining = false;
    bool first = true;
    for (;;) {
        if (cancel)
            return Outcome::Cancelled;
        if (!draining) {
            if (av_read_frame(&format, &packet) < 0) {
                draining = true;
                avcodec_send_packet(&decoder, nullptr);
            } else {
                if (packet.stream_index == stream)
                    avcodec_send_packet(&decoder, &packet);
                av_packet_unref(&packet);
            }
        }
        for (;;) {
            // Takes every frame the packets so far produced; another negative result, such as
            // EAGAIN, breaks out to read the next packet.
            const int received = avcodec_receive_frame(&decoder, &decoded);
            if (received == AVERROR_EOF)
                return Outcome::Found;
            if (received < 0) {
                if (draining)  // a decoder that fails while draining has nothing more
                    return Outcome::Found;
                break;
            }
            const int64_t at = decoded.best_effort_timestamp;
            const bool late = at != AV_NOPTS_VALUE && at > target + slack;
            // A later frame past the target means the previous best is the picture shown. Example:
            // with target 1000 and slack 1, frames at 990 and then 1010 leave the 990 frame in
            // best.
            if (late && !first) {
                av_frame_unref(&decoded);
                return Outcome::Found;
            }
            // best is replaced by each frame that is not past the target, so it holds the newest
            // candidate; the clone refers to the same picture data.
            best.reset(av_frame_clone(&decoded));
            av_frame_unref(&decoded);
            if (!best)
                return Outcome::OutOfMemory;
            if (late)
                return Outcome::Late;
            first = false;
            // A frame within slack of the target is the one wanted, so no further frame is
            // decoded.
            if (at != AV_NOPTS_VALUE && at >= target - slack)
                return Outcome::Found;
        }
    }
}

}  // namespace

SourceFrame DecodeSourceFrame(const std::string& path, int stream, double seconds, const std::atomic<bool>& cancel,
                              std::string& message)
{
    message.clear();
    // A position that is no number would never let the search below reach the file's start.
    if (!std::isfinite(seconds) || std::fabs(seconds) > kLongestSeconds) {
        message = "the position is not one of the source's";
        return nullptr;
    }
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) {
        message = "out of memory";
        return nullptr;
    }
    // Cancelling also interrupts the open and every later read; the callback's opaque pointer is
    // void*, and Interrupted only loads through it.
    opened->interrupt_callback = {Interrupted, const_cast<std::atomic<bool>*>(&cancel)};
    if (avformat_open_input(&opened, path.c_str(), nullptr, nullptr) < 0) {
        message = "the source cannot be opened";
        return nullptr;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0 || stream < 0 ||
        stream >= static_cast<int>(format->nb_streams) ||
        format->streams[stream]->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) {
        message = "the source has no such video stream";
        return nullptr;
    }
    AVStream& video = *format->streams[stream];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(video.codecpar->codec_id);
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!codec || !decoder || avcodec_parameters_to_context(decoder.get(), video.codecpar) < 0) {
        message = "the source's video cannot be decoded";
        return nullptr;
    }
    decoder->thread_count = 0;
    decoder->pkt_timebase = video.time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        message = "the source's video cannot be decoded";
        return nullptr;
    }

    // mpv's position counts from the file's start time.
    const double start = format->start_time != AV_NOPTS_VALUE ? format->start_time / double(AV_TIME_BASE) : 0.0;
    const double base = av_q2d(video.time_base);
    if (!(base > 0)) {
        message = "the source's video has no time base";
        return nullptr;
    }
    // Example: seconds 2.5, a start time of 1.4 and a time base of 1/90000 give target round(3.9 ×
    // 90000) = 351000.
    const int64_t target = std::llround((seconds + start) / base);
    // Timestamps are rounded to the stream's time base: a millisecond's slack keeps the picture shown.
    const int64_t slack = std::max<int64_t>(1, std::llround(0.001 / base));
    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    Frame decoded(av_frame_alloc());
    if (!packet || !decoded) {
        message = "out of memory";
        return nullptr;
    }
    Frame best;
    // Some containers (MPEG-TS) land a seek after the position asked for: seek further back until
    // the first picture is not after it, at last to the very start.
    double back = 0;
    for (bool seeked = false;; seeked = true) {
        const bool fromStart = seconds - back <= 0;
        if (fromStart && seeked) {
            // A byte seek to offset 0 is tried first; when the format refuses it, a timestamp seek
            // back to the start time is made instead.
            if (av_seek_frame(format.get(), stream, 0, AVSEEK_FLAG_BYTE) < 0)
                av_seek_frame(format.get(), -1, format->start_time != AV_NOPTS_VALUE ? format->start_time : 0,
                              AVSEEK_FLAG_BACKWARD);
        } else if (!fromStart) {
            av_seek_frame(format.get(), stream, target - std::llround(back / base), AVSEEK_FLAG_BACKWARD);
        }
        // Flushing drops the frames the decoder still held from before the seek, which would
        // otherwise come out with old timestamps.
        if (seeked)
            avcodec_flush_buffers(decoder.get());
        best.reset();
        const Outcome outcome = DecodeUpTo(*format, *decoder, stream, target, slack, cancel, *packet, *decoded, best);
        if (outcome == Outcome::Cancelled) {
            message = "cancelled";
            return nullptr;
        }
        if (outcome == Outcome::OutOfMemory) {
            message = "out of memory";
            return nullptr;
        }
        // A Late result from the pass that began at the start is kept: the position lies before
        // the first picture, so that picture is returned.
        if (outcome != Outcome::Late || fromStart)
            break;
        // Example: seconds 3 tries back 0, 1 and 2, then back 4, where 3 − 4 ≤ 0 decodes from the
        // start.
        back = back == 0 ? 1 : back * 2;
    }
    if (!best) {
        message = "no picture could be decoded at the position";
        return nullptr;
    }
    GuessColour(*best);
    if (best->sample_aspect_ratio.num == 0)
        best->sample_aspect_ratio = av_guess_sample_aspect_ratio(format.get(), &video, best.get());
    // The deleter frees the frame once the last shared owner lets go; the const_cast only undoes
    // the const of SourceFrame's element type.
    return SourceFrame(best.release(), [](const AVFrame* frame) {
        AVFrame* owned = const_cast<AVFrame*>(frame);
        av_frame_free(&owned);
    });
}
