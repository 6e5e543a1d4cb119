#include "media_probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/rational.h>
}

#include <limits>

#include "descriptor_input.h"
#include "media_info_reader.h"
#include "number_text.h"
#include "source_file.h"

namespace {

constexpr int kAspectLimit = 1 << 20;

std::string DecoderName(AVCodecID id)
{
    const AVCodec* decoder = avcodec_find_decoder(id);
    return decoder && decoder->name ? decoder->name : "";
}

const AVStream* FirstStream(const AVFormatContext* context, AVMediaType type)
{
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        if (context->streams[i]->codecpar->codec_type == type)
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

void DescribeVideo(const AVStream* stream, ConversionProfile& profile)
{
    const AVCodecParameters* par = stream->codecpar;
    profile.vcodec = DecoderName(par->codec_id);
    profile.vresolution = std::to_string(par->width) + "x" + std::to_string(par->height);
    // An unknown bit rate stays empty rather than becoming "0".
    if (par->bit_rate > 0)
        profile.vbitrate = std::to_string(par->bit_rate);
    profile.vframerate = FrameRateText(stream->r_frame_rate.num, stream->r_frame_rate.den);
    // Display aspect from the sample aspect; an unknown sample aspect (0) gives 0.
    const AVRational sar = par->sample_aspect_ratio;
    int num = 0, den = 0;
    av_reduce(&num, &den, int64_t{par->width} * sar.num, int64_t{par->height} * sar.den, kAspectLimit);
    profile.aspect_num = num;
    profile.aspect_den = den;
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

// The FFmpeg part: container, codecs, frame size, aspect and audio parameters; video_share is the
// whole file's bit rate less the audio (see VideoShareOfBitRate), 0 without video.
bool ProbeWithFfmpeg(const SourceFile& source, const std::string& path, int64_t& duration_ms,
                     ConversionProfile& profile, int64_t& video_share)
{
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
    if (const AVStream* video = FirstStream(context, AVMEDIA_TYPE_VIDEO)) {
        DescribeVideo(video, profile);
        video_share = VideoShareOfBitRate(context);
    }
    if (const AVStream* audio = FirstStream(context, AVMEDIA_TYPE_AUDIO))
        DescribeAudio(audio, profile);
    avformat_close_input(&context);
    return true;
}

}  // namespace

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

bool ProbeMediaFile(const std::string& path, int64_t& duration_ms, ConversionProfile& profile)
{
    // Anything but a regular file (or a DVD drive) is refused unopened: a FIFO would block this
    // thread for good.
    const SourceFile source(path, SourceFile::Kinds::RegularOrBlockDevice);
    if (!source.is_open())
        return false;
    int64_t video_share = 0;
    if (!ProbeWithFfmpeg(source, path, duration_ms, profile, video_share))
        return false;
    // MediaInfoLib opens by name: only while the name still gives the file checked above.
    if (!source.StillNamedBy(path))
        return false;
    // MediaInfoLib's playing time, video bit rate and frame rate replace FFmpeg's where it has them.
    const auto figures = ReadMediaInfo(path);
    if (!figures)
        return false;
    if (const auto ms = ParseLeadingInt(figures->duration))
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
