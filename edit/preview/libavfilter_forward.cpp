// The libavfilter functions of the edit preview's frame filter, forwarded to libavfilter opened at the
// first call (engine's media_library.h). Without the library each fails the way it reports failure.

#include <cerrno>
#include <cstdint>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/error.h>
}

#include "engine/media_library.h"

namespace {

// Lists every forwarded function once. The list is expanded twice: to declare the pointer members
// and to resolve them. A new function therefore needs an entry here and a forwarder below.
#define QVC_AVFILTER_FUNCTIONS(X)   \
    X(av_buffersink_get_frame)      \
    X(av_buffersrc_add_frame)       \
    X(avfilter_get_by_name)         \
    X(avfilter_graph_alloc)         \
    X(avfilter_graph_config)        \
    X(avfilter_graph_create_filter) \
    X(avfilter_graph_free)          \
    X(avfilter_graph_parse_ptr)     \
    X(avfilter_inout_alloc)         \
    X(avfilter_inout_free)

// Each member is typed exactly as the libavfilter declaration, so a forwarder and its target
// cannot disagree in signature.
#define QVC_POINTER(name) decltype(&::name) name = nullptr;
// Used inside the load callback: resolves the symbol by its own name into the member of f with the
// same name.
#define QVC_RESOLVE(name) lib.Resolve(#name, f.name);

struct AvFilterApi {
    QVC_AVFILTER_FUNCTIONS(QVC_POINTER)
};

// The library is opened on the first call only. The function-local static makes that a single
// attempt, and its result, null when the library could not be opened, is returned on every later
// call.
const AvFilterApi* AvFilter()
{
    // The library name is built from the major version of the libavfilter headers compiled
    // against.
    static const AvFilterApi* const api =
        OpenMediaLibrary<AvFilterApi>(QVC_SONAME("avfilter", LIBAVFILTER_VERSION_MAJOR),
                                      [](auto& lib, auto& f) { QVC_AVFILTER_FUNCTIONS(QVC_RESOLVE) });
    return api;
}

// A negative AVERROR value, so callers that check for < 0 treat a missing library like any other
// libavfilter failure.
constexpr int kUnavailable = AVERROR(ENOSYS);

}  // namespace

// These definitions carry the names and signatures the libavfilter headers declare, so
// frame_filter.cpp calls them unchanged.
int av_buffersink_get_frame(AVFilterContext* ctx, AVFrame* frame)
{
    const auto* f = AvFilter();
    return f ? f->av_buffersink_get_frame(ctx, frame) : kUnavailable;
}

int av_buffersrc_add_frame(AVFilterContext* ctx, AVFrame* frame)
{
    const auto* f = AvFilter();
    return f ? f->av_buffersrc_add_frame(ctx, frame) : kUnavailable;
}

// Returning null here acts like an unknown filter name; creating a filter from it then fails with
// its own error.
const AVFilter* avfilter_get_by_name(const char* name)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_get_by_name(name) : nullptr;
}

AVFilterGraph* avfilter_graph_alloc(void)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_graph_alloc() : nullptr;
}

int avfilter_graph_config(AVFilterGraph* graphctx, void* log_ctx)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_graph_config(graphctx, log_ctx) : kUnavailable;
}

int avfilter_graph_create_filter(AVFilterContext** filt_ctx, const AVFilter* filt, const char* name, const char* args,
                                 void* opaque, AVFilterGraph* graph_ctx)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_graph_create_filter(filt_ctx, filt, name, args, opaque, graph_ctx) : kUnavailable;
}

// Without the library, avfilter_graph_alloc only ever returned null, so there is nothing to free
// and the pointer is left as it is.
void avfilter_graph_free(AVFilterGraph** graph)
{
    if (const auto* f = AvFilter())
        f->avfilter_graph_free(graph);
}

int avfilter_graph_parse_ptr(AVFilterGraph* graph, const char* filters, AVFilterInOut** inputs, AVFilterInOut** outputs,
                             void* log_ctx)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_graph_parse_ptr(graph, filters, inputs, outputs, log_ctx) : kUnavailable;
}

AVFilterInOut* avfilter_inout_alloc(void)
{
    const auto* f = AvFilter();
    return f ? f->avfilter_inout_alloc() : nullptr;
}

// As with the graph: inout lists cannot have been allocated without the library.
void avfilter_inout_free(AVFilterInOut** inout)
{
    if (const auto* f = AvFilter())
        f->avfilter_inout_free(inout);
}
