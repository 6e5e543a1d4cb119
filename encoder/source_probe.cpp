#include "source_probe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace encoder {
namespace {

std::string ErrorText(int code)
{
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}

double Rate(AVRational r) { return r.num > 0 && r.den > 0 ? av_q2d(r) : 0; }

}  // namespace

bool ProbeSource(const std::string& url, const ProbeOptions& options, SourceInfo& info, std::string& message)
{
    const AVInputFormat* format = nullptr;
    if (!options.format.empty() && !(format = av_find_input_format(options.format.c_str()))) {
        message = "unknown input format \"" + options.format + "\"";
        return false;
    }
    AVDictionary* dict = nullptr;
    if (options.deep) {
        av_dict_set(&dict, "probesize", "50000000", 0);
        av_dict_set(&dict, "analyzeduration", "30000000", 0);
    }
    AVFormatContext* context = nullptr;
    int result = avformat_open_input(&context, url.c_str(), format, &dict);
    av_dict_free(&dict);
    if (result < 0) {
        message = "cannot open the source \"" + url + "\": " + ErrorText(result);
        return false;
    }
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        avformat_close_input(&context);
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
        case AVMEDIA_TYPE_VIDEO: s.type = StreamInfo::Type::Video; break;
        case AVMEDIA_TYPE_AUDIO: s.type = StreamInfo::Type::Audio; break;
        case AVMEDIA_TYPE_SUBTITLE: s.type = StreamInfo::Type::Subtitle; break;
        default: s.type = StreamInfo::Type::Other; break;
        }
        s.attached_picture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        s.frame_rate = Rate(stream->avg_frame_rate);
        if (s.frame_rate == 0)
            s.frame_rate = Rate(stream->r_frame_rate);
        s.width = stream->codecpar->width;
        s.height = stream->codecpar->height;
        info.streams.push_back(s);
    }
    avformat_close_input(&context);
    return true;
}

}  // namespace encoder
