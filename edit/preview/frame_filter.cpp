/*
 * Runs a libavfilter graph text over one decoded frame and copies the result into a QImage. Each
 * call builds a fresh graph: a buffer source described from the frame's size, pixel format and
 * aspect ratio, then the parsed text, then a buffersink, and then configures it. The frame is
 * pushed in, followed by end of stream, and one frame is pulled out. Every libav object is held by
 * a unique_ptr with a matching freer, so each early return releases whatever was made so far. Only
 * packed BGR0/BGRA output is accepted; it is copied row by row with alpha forced opaque.
 */
#include "edit/preview/frame_filter.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstring>
#include <memory>

namespace {

// The libav free functions take the pointer's address and null it. Each deleter therefore frees
// its own local copy, which is all unique_ptr needs.
struct GraphFreer {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};
struct InOutFreer {
    void operator()(AVFilterInOut* list) const { avfilter_inout_free(&list); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using InOut = std::unique_ptr<AVFilterInOut, InOutFreer>;

// Makes a one-entry in/out list that names pad 0 of filter as a graph end for
// avfilter_graph_parse_ptr. The name is duplicated with av_strdup, so the list owns it. Returns
// null when allocation fails.
InOut Pad(const char* name, AVFilterContext* filter)
{
    InOut pad(avfilter_inout_alloc());
    if (pad) {
        pad->name = av_strdup(name);
        pad->filter_ctx = filter;
        pad->pad_idx = 0;
        pad->next = nullptr;
    }
    return pad;
}

}  // namespace

bool FilterFrame(const AVFrame& frame, const std::string& graphText, QImage& picture, std::string& message)
{
    picture = QImage();
    message.clear();
    // An empty graph text or a frame without a size fails before any libav object is made.
    if (graphText.empty() || frame.width <= 0 || frame.height <= 0) {
        message = "nothing to filter";
        return false;
    }
    std::unique_ptr<AVFilterGraph, GraphFreer> graph(avfilter_graph_alloc());
    if (!graph) {
        message = "out of memory";
        return false;
    }
    // One picture: the graph's own threads would cost more to start than they save.
    graph->nb_threads = 1;

    // A frame whose aspect ratio is unknown (numerator 0) is described as having square pixels, so
    // the buffer source always gets a valid pixel_aspect.
    const AVRational sar = frame.sample_aspect_ratio.num > 0 ? frame.sample_aspect_ratio : AVRational{1, 1};
    // The pixel format goes in as its integer enum value. The time base is fixed, because the
    // single frame is always given pts 0.
    const std::string sourceArgs = "video_size=" + std::to_string(frame.width) + "x" + std::to_string(frame.height) +
                                   ":pix_fmt=" + std::to_string(frame.format) + ":time_base=1/1000" +
                                   ":pixel_aspect=" + std::to_string(sar.num) + "/" + std::to_string(sar.den);
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    if (avfilter_graph_create_filter(&source, avfilter_get_by_name("buffer"), "in", sourceArgs.c_str(), nullptr,
                                     graph.get()) < 0 ||
        avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get()) <
            0) {
        message = "the picture's filters cannot be made";
        return false;
    }
    // The graph text's open input is fed by the source, its open output feeds the sink.
    InOut sourceEnd = Pad("in", source);
    InOut sinkEnd = Pad("out", sink);
    if (!sourceEnd || !sinkEnd) {
        message = "out of memory";
        return false;
    }
    // The lists are released to raw pointers because avfilter_graph_parse_ptr rewrites both of
    // them, leaving only what it did not link. Those leftovers are freed right after the call,
    // whatever its result.
    AVFilterInOut* outputs = sourceEnd.release();
    AVFilterInOut* inputs = sinkEnd.release();
    const int parsed = avfilter_graph_parse_ptr(graph.get(), graphText.c_str(), &inputs, &outputs, nullptr);
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    if (parsed < 0 || avfilter_graph_config(graph.get(), nullptr) < 0) {
        message = "the filter graph cannot be built";
        return false;
    }

    // The caller's frame is const, so a clone carrying its own reference to the buffers is what
    // av_buffersrc_add_frame takes.
    std::unique_ptr<AVFrame, FrameFreer> input(av_frame_clone(&frame));
    std::unique_ptr<AVFrame, FrameFreer> output(av_frame_alloc());
    if (!input || !output) {
        message = "out of memory";
        return false;
    }
    // After the frame, the null frame marks end of stream. This lets the sink hand out the result
    // even from filters that would otherwise wait for more input.
    input->pts = 0;
    if (av_buffersrc_add_frame(source, input.get()) < 0 || av_buffersrc_add_frame(source, nullptr) < 0) {
        message = "the picture cannot be filtered";
        return false;
    }
    if (av_buffersink_get_frame(sink, output.get()) < 0) {
        message = "the filter graph gave no picture";
        return false;
    }
    // Format_RGB32 stores 0xffRRGGBB per uint32, which on a little-endian machine is the byte
    // order B,G,R,A. That matches bgr0/bgra, so rows copy straight across.
    if (output->format != AV_PIX_FMT_BGR0 && output->format != AV_PIX_FMT_BGRA) {
        message = "the filter graph does not end in packed RGB";
        return false;
    }
    QImage image(output->width, output->height, QImage::Format_RGB32);
    if (image.isNull()) {
        message = "out of memory";
        return false;
    }
    // Rows are copied one at a time because the frame's linesize may be larger than width*4, and
    // QImage pads its own scanlines.
    for (int y = 0; y < output->height; ++y) {
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::memcpy(line, output->data[0] + static_cast<ptrdiff_t>(y) * output->linesize[0],
                    static_cast<size_t>(output->width) * 4);
        // "bgr0" leaves the fourth byte undefined; RGB32 wants it opaque.
        for (int x = 0; x < output->width; ++x)
            line[x] |= 0xff000000u;
    }
    // The picture is set only here. On every failure path it stays the null QImage set at the
    // start.
    picture = std::move(image);
    return true;
}
