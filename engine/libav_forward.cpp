// The FFmpeg functions of libavformat, libavcodec and libavutil that the probe and the playback code
// call, forwarded to the libraries opened at the first call (media_library.h). Without its library a
// function fails the way it reports failure: null, an error code, or nothing done.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

#include <cerrno>
#include <cmath>

#include "engine/media_library.h"

namespace {

#if LIBAVFORMAT_VERSION_INT < AV_VERSION_INT(60, 15, 100)
// Older libavformat still declares av_stream_get_side_data, so it joins the forwarded list only
// below the checked version; from that version on it is neither declared nor resolved here.
#define QVC_OLD_SIDE_DATA(X) X(av_stream_get_side_data)
#else
#define QVC_OLD_SIDE_DATA(X)
#endif

// Each list names the functions of one library. Applied to QVC_POINTER it declares the table's
// pointers, and applied to QVC_RESOLVE it looks each of them up, so a single entry here both
// declares and resolves a function.
#define QVC_AVUTIL_FUNCTIONS(X) \
    X(av_display_rotation_get)  \
    X(av_frame_alloc)           \
    X(av_frame_clone)           \
    X(av_frame_free)            \
    X(av_frame_unref)           \
    X(av_free)                  \
    X(av_freep)                 \
    X(av_log_set_level)         \
    X(av_malloc)                \
    X(av_pix_fmt_desc_get)      \
    X(av_reduce)                \
    X(av_rescale_q)             \
    X(av_strdup)

#define QVC_AVCODEC_FUNCTIONS(X)     \
    X(av_packet_alloc)               \
    X(av_packet_free)                \
    X(av_packet_unref)               \
    X(avcodec_alloc_context3)        \
    X(avcodec_find_decoder)          \
    X(avcodec_flush_buffers)         \
    X(avcodec_free_context)          \
    X(avcodec_open2)                 \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame)         \
    X(avcodec_send_packet)

#define QVC_AVFORMAT_FUNCTIONS(X)   \
    X(av_guess_sample_aspect_ratio) \
    X(av_read_frame)                \
    X(av_seek_frame)                \
    QVC_OLD_SIDE_DATA(X)            \
    X(avformat_alloc_context)       \
    X(avformat_close_input)         \
    X(avformat_find_stream_info)    \
    X(avformat_open_input)          \
    X(avio_alloc_context)           \
    X(avio_context_free)

// decltype(&::name) gives each pointer the exact type of the header's declaration, so the
// forwarders below call through it with no cast.
#define QVC_POINTER(name) decltype(&::name) name = nullptr;
// Expands inside the lambda passed to OpenMediaLibrary, whose parameters are lib and f. The name's
// string form is the symbol that is looked up.
#define QVC_RESOLVE(name) lib.Resolve(#name, f.name);

struct AvUtilApi {
    QVC_AVUTIL_FUNCTIONS(QVC_POINTER)
};
struct AvCodecApi {
    QVC_AVCODEC_FUNCTIONS(QVC_POINTER)
};
struct AvFormatApi {
    QVC_AVFORMAT_FUNCTIONS(QVC_POINTER)
};

const AvUtilApi* AvUtil()
{
    // The function-local static is initialised once, on the first call from any thread, and the
    // result is kept for the whole process. A null result is never retried, and every forwarder
    // then takes its failure branch.
    static const AvUtilApi* const api = OpenMediaLibrary<AvUtilApi>(QVC_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
                                                                    [](auto& lib, auto& f) {
                                                                        QVC_AVUTIL_FUNCTIONS(QVC_RESOLVE)
                                                                    });
    return api;
}

const AvCodecApi* AvCodec()
{
    // The library is named from the major version of the headers this file is compiled against.
    static const AvCodecApi* const api = OpenMediaLibrary<AvCodecApi>(QVC_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
                                                                      [](auto& lib, auto& f) {
                                                                          QVC_AVCODEC_FUNCTIONS(QVC_RESOLVE)
                                                                      });
    return api;
}

const AvFormatApi* AvFormat()
{
    static const AvFormatApi* const api =
        OpenMediaLibrary<AvFormatApi>(QVC_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
                                      [](auto& lib, auto& f) { QVC_AVFORMAT_FUNCTIONS(QVC_RESOLVE) });
    return api;
}

// Returned by the forwarders of functions that report errors as int codes when the library is
// missing. AVERROR makes it negative, as FFmpeg's failure codes are.
constexpr int kUnavailable = AVERROR(ENOSYS);

// What av_reduce leaves without its library: an unknown ratio.
int Unreduced(int* num, int* den)
{
    *num = 0;
    *den = 1;
    // Leaves the ratio as 0/1, so a caller that divides num by den gets 0 rather than dividing by
    // zero.
    return 0;
}

}  // namespace

// NAN means no rotation value at all, rather than a 0 that would read as upright.
double av_display_rotation_get(const int32_t matrix[9])
{
    const auto* f = AvUtil();
    return f ? f->av_display_rotation_get(matrix) : NAN;
}

// The allocating forwarders return null without the library, the same value these functions give
// when an allocation fails.
AVFrame* av_frame_alloc(void)
{
    const auto* f = AvUtil();
    return f ? f->av_frame_alloc() : nullptr;
}

AVFrame* av_frame_clone(const AVFrame* src)
{
    const auto* f = AvUtil();
    return f ? f->av_frame_clone(src) : nullptr;
}

// Nothing is done without the library. Since the table pointer never changes after its first call,
// av_frame_alloc could not have produced a frame then either.
void av_frame_free(AVFrame** frame)
{
    if (const auto* f = AvUtil())
        f->av_frame_free(frame);
}

void av_frame_unref(AVFrame* frame)
{
    if (const auto* f = AvUtil())
        f->av_frame_unref(frame);
}

void av_free(void* ptr)
{
    if (const auto* f = AvUtil())
        f->av_free(ptr);
}

void av_freep(void* ptr)
{
    if (const auto* f = AvUtil())
        f->av_freep(ptr);
}

// Without the library there is no logging to adjust, so the call is dropped.
void av_log_set_level(int level)
{
    if (const auto* f = AvUtil())
        f->av_log_set_level(level);
}

void* av_malloc(size_t size)
{
    const auto* f = AvUtil();
    return f ? f->av_malloc(size) : nullptr;
}

const AVPixFmtDescriptor* av_pix_fmt_desc_get(enum AVPixelFormat pix_fmt)
{
    const auto* f = AvUtil();
    return f ? f->av_pix_fmt_desc_get(pix_fmt) : nullptr;
}

// Forwarded with its output pointers, which Unreduced fills when the library is missing.
int av_reduce(int* dst_num, int* dst_den, int64_t num, int64_t den, int64_t max)
{
    const auto* f = AvUtil();
    return f ? f->av_reduce(dst_num, dst_den, num, den, max) : Unreduced(dst_num, dst_den);
}

int64_t av_rescale_q(int64_t a, AVRational bq, AVRational cq)
{
    const auto* f = AvUtil();
    // Gives 0 without the library, so rescaled timestamps and durations read as zero.
    return f ? f->av_rescale_q(a, bq, cq) : 0;
}

char* av_strdup(const char* s)
{
    const auto* f = AvUtil();
    return f ? f->av_strdup(s) : nullptr;
}

AVPacket* av_packet_alloc(void)
{
    const auto* f = AvCodec();
    return f ? f->av_packet_alloc() : nullptr;
}

void av_packet_free(AVPacket** pkt)
{
    if (const auto* f = AvCodec())
        f->av_packet_free(pkt);
}

void av_packet_unref(AVPacket* pkt)
{
    if (const auto* f = AvCodec())
        f->av_packet_unref(pkt);
}

AVCodecContext* avcodec_alloc_context3(const AVCodec* codec)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_alloc_context3(codec) : nullptr;
}

const AVCodec* avcodec_find_decoder(enum AVCodecID id)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_find_decoder(id) : nullptr;
}

void avcodec_flush_buffers(AVCodecContext* avctx)
{
    if (const auto* f = AvCodec())
        f->avcodec_flush_buffers(avctx);
}

void avcodec_free_context(AVCodecContext** avctx)
{
    if (const auto* f = AvCodec())
        f->avcodec_free_context(avctx);
}

// Without the library this fails with kUnavailable, and the codec context stays unopened.
int avcodec_open2(AVCodecContext* avctx, const AVCodec* codec, AVDictionary** options)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_open2(avctx, codec, options) : kUnavailable;
}

int avcodec_parameters_to_context(AVCodecContext* codec, const AVCodecParameters* par)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_parameters_to_context(codec, par) : kUnavailable;
}

// kUnavailable differs from AVERROR(EAGAIN) and AVERROR_EOF, so a decode loop sees a plain error
// here instead of a request for more input or the end of the stream.
int avcodec_receive_frame(AVCodecContext* avctx, AVFrame* frame)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_receive_frame(avctx, frame) : kUnavailable;
}

int avcodec_send_packet(AVCodecContext* avctx, const AVPacket* avpkt)
{
    const auto* f = AvCodec();
    return f ? f->avcodec_send_packet(avctx, avpkt) : kUnavailable;
}

AVRational av_guess_sample_aspect_ratio(AVFormatContext* format, AVStream* stream, AVFrame* frame)
{
    const auto* f = AvFormat();
    // {0, 1} is FFmpeg's unknown aspect ratio, so callers fall back as they would for a stream
    // that states none.
    return f ? f->av_guess_sample_aspect_ratio(format, stream, frame) : AVRational{0, 1};
}

int av_read_frame(AVFormatContext* s, AVPacket* pkt)
{
    const auto* f = AvFormat();
    return f ? f->av_read_frame(s, pkt) : kUnavailable;
}

int av_seek_frame(AVFormatContext* s, int stream_index, int64_t timestamp, int flags)
{
    const auto* f = AvFormat();
    return f ? f->av_seek_frame(s, stream_index, timestamp, flags) : kUnavailable;
}

#if LIBAVFORMAT_VERSION_INT < AV_VERSION_INT(60, 15, 100)
// Compiled under the same version test as QVC_OLD_SIDE_DATA, so the forwarder and its table entry
// exist together.
uint8_t* av_stream_get_side_data(const AVStream* stream, enum AVPacketSideDataType type, size_t* size)
{
    const auto* f = AvFormat();
    return f ? f->av_stream_get_side_data(stream, type, size) : nullptr;
}
#endif

AVFormatContext* avformat_alloc_context(void)
{
    const auto* f = AvFormat();
    return f ? f->avformat_alloc_context() : nullptr;
}

void avformat_close_input(AVFormatContext** s)
{
    if (const auto* f = AvFormat())
        f->avformat_close_input(s);
}

int avformat_find_stream_info(AVFormatContext* ic, AVDictionary** options)
{
    const auto* f = AvFormat();
    return f ? f->avformat_find_stream_info(ic, options) : kUnavailable;
}

// Without the library this returns kUnavailable and leaves *ps as it was.
int avformat_open_input(AVFormatContext** ps, const char* url, const AVInputFormat* fmt, AVDictionary** options)
{
    const auto* f = AvFormat();
    return f ? f->avformat_open_input(ps, url, fmt, options) : kUnavailable;
}

AVIOContext* avio_alloc_context(unsigned char* buffer, int buffer_size, int write_flag, void* opaque,
                                int (*read_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int (*write_packet)(void* opaque, uint8_t* buf, int buf_size),
                                int64_t (*seek)(void* opaque, int64_t offset, int whence))
{
    const auto* f = AvFormat();
    // Without the library this returns null, and the buffer passed in is not taken over by any
    // context.
    return f ? f->avio_alloc_context(buffer, buffer_size, write_flag, opaque, read_packet, write_packet, seek)
             : nullptr;
}

void avio_context_free(AVIOContext** s)
{
    // Nothing is done without the library, so *s keeps its value.
    if (const auto* f = AvFormat())
        f->avio_context_free(s);
}
