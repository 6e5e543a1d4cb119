/*
 * Decodes the picture shown at a given time in one video stream of a file and returns it as an
 * owned frame, or null with a reason in message. The file is opened with a cancel-aware interrupt
 * callback, other streams are discarded and a decoder is opened. It then seeks backward to the
 * nearest earlier point and decodes forward, keeping the latest frame until one lands within a
 * millisecond of the target or passes it. The cancel flag is checked by libavformat during I/O and
 * once per loop pass. Missing colour and aspect information is guessed before the frame is
 * returned.
 */
#include "source_frame.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>

namespace {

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

// libavformat calls this during blocking I/O; a nonzero result aborts the pending open, read or
// seek.
int Interrupted(void* cancel)
{
    return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

// mpv's guesses for what the file leaves open: HD-sized YUV is BT.709, smaller is BT.601, and YUV
// is of limited range.
void GuessColour(AVFrame& frame)
{
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    // RGB formats, unknown formats and formats with fewer than three components, such as grey, are
    // left untouched.
    if (!format || (format->flags & AV_PIX_FMT_FLAG_RGB) || format->nb_components < 3)
        return;
    if (frame.colorspace == AVCOL_SPC_UNSPECIFIED)
        frame.colorspace = frame.width >= 1280 || frame.height > 576 ? AVCOL_SPC_BT709 : AVCOL_SPC_BT470BG;
    if (frame.color_range == AVCOL_RANGE_UNSPECIFIED)
        frame.color_range = AVCOL_RANGE_MPEG;
}

}  // namespace

SourceFrame DecodeSourceFrame(const std::string& path, int stream, double seconds, const std::atomic<bool>& cancel,
                              std::string& message)
{
    message.clear();
    AVFormatContext* opened = avformat_alloc_context();
    if (!opened) {
        message = "out of memory";
        return nullptr;
    }
    // The callback only loads the flag; the cast exists because the callback's opaque pointer is
    // non-const.
    opened->interrupt_callback = {Interrupted, const_cast<std::atomic<bool>*>(&cancel)};
    // On failure avformat_open_input frees the context itself, so the owning pointer is created
    // only after success.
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
    // Discarding other streams lets the demuxer skip their data; the stream_index check below
    // still drops any of their packets that arrive.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == stream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodec* codec = avcodec_find_decoder(video.codecpar->codec_id);
    std::unique_ptr<AVCodecContext, CodecFreer> decoder(avcodec_alloc_context3(codec));
    if (!codec || !decoder || avcodec_parameters_to_context(decoder.get(), video.codecpar) < 0) {
        message = "the source's video cannot be decoded";
        return nullptr;
    }
    // Zero lets libavcodec choose the number of decoding threads.
    decoder->thread_count = 0;
    decoder->pkt_timebase = video.time_base;
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) {
        message = "the source's video cannot be decoded";
        return nullptr;
    }

    // mpv's position counts from the file's start time.
    const double start = format->start_time != AV_NOPTS_VALUE ? format->start_time / double(AV_TIME_BASE) : 0.0;
    const double base = av_q2d(video.time_base);
    // For seconds 2.0, start 0 and time base 1/90000, target is 180000 and slack is 90. With time
    // base 1/25, 0.001/base rounds to 0, so the max makes the slack 1.
    const int64_t target = std::llround((seconds + start) / base);
    // Timestamps are rounded to the stream's time base: a millisecond's slack keeps the picture shown.
    const int64_t slack = std::max<int64_t>(1, std::llround(0.001 / base));
    // At zero or below, decoding runs from the file's beginning. A failed seek is ignored, and
    // decoding then continues from the current position.
    if (seconds > 0)
        av_seek_frame(format.get(), stream, target, AVSEEK_FLAG_BACKWARD);

    std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
    Frame decoded(av_frame_alloc());
    Frame best;
    if (!packet || !decoded) {
        message = "out of memory";
        return nullptr;
    }
    // Once reads end, a null packet tells the decoder to flush, and frames are received until it
    // reports EOF.
    bool draining = false;
    bool done = false;
    while (!done) {
        if (cancel) {
            message = "cancelled";
            return nullptr;
        }
        if (!draining) {
            const int read = av_read_frame(format.get(), packet.get());
            if (read < 0) {
                draining = true;
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == stream)
                    avcodec_send_packet(decoder.get(), packet.get());
                av_packet_unref(packet.get());
            }
        }
        for (;;) {
            const int received = avcodec_receive_frame(decoder.get(), decoded.get());
            if (received == AVERROR_EOF) {
                done = true;
                break;
            }
            // EAGAIN means the decoder wants more input, so another packet is read unless
            // draining, when nothing more can come.
            if (received < 0) {
                done = draining;  // a decoder that fails while draining has nothing more
                break;
            }
            const int64_t at = decoded->best_effort_timestamp;
            // A frame past the window ends the search only when a frame is already held. If the
            // first frame after the seek is already late, it is kept, so a late picture beats
            // none.
            if (best && at != AV_NOPTS_VALUE && at > target + slack) {
                done = true;
                break;
            }
            // The clone keeps its own reference, so decoded can be unreferenced and reused on the
            // next receive.
            best.reset(av_frame_clone(decoded.get()));
            av_frame_unref(decoded.get());
            if (!best) {
                message = "out of memory";
                return nullptr;
            }
            // Frames without a timestamp are kept as candidates but never end the search.
            if (at != AV_NOPTS_VALUE && at >= target - slack && at <= target + slack) {
                done = true;
                break;
            }
        }
    }
    if (!best) {
        message = "no picture could be decoded at the position";
        return nullptr;
    }
    GuessColour(*best);
    // A numerator of zero marks an unknown sample aspect ratio; av_guess_sample_aspect_ratio fills
    // it from the stream and the frame.
    if (best->sample_aspect_ratio.num == 0)
        best->sample_aspect_ratio = av_guess_sample_aspect_ratio(format.get(), &video, best.get());
    // The returned frame is freed with av_frame_free through this deleter, so its buffers live as
    // long as the result.
    return SourceFrame(best.release(), [](const AVFrame* frame) {
        AVFrame* owned = const_cast<AVFrame*>(frame);
        av_frame_free(&owned);
    });
}
