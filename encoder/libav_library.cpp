/*
 * Loads libavformat, libavutil and libavcodec at run time and fills LibAv's function pointers
 * through dlsym, so the rest of the encoder reaches FFmpeg only through Lib(). The single LibAv is
 * built on the first call to Lib() and is never reloaded. A failed load or a missing symbol leaves
 * a message in error, which callers check before they use a pointer. ErrorText turns an FFmpeg
 * error code into text with the loaded av_strerror.
 */
#include "encoder/libav_library.h"

#include <type_traits>

#include <dlfcn.h>

namespace encoder {

// Two levels are needed so that the macro's value, not its name, becomes text: with major version
// N the name reads "libavformat.so.N".
#define QVC_STRINGIFY_(x) #x
#define QVC_STRINGIFY(x) QVC_STRINGIFY_(x)

LibAv::LibAv()
{
    // Each library is opened by its major version, which ties it to the headers the pointer types
    // come from. RTLD_NOW resolves all symbols here rather than at a later call, and RTLD_LOCAL
    // keeps them reachable only through these handles.
    void* format = dlopen("libavformat.so." QVC_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* util = dlopen("libavutil.so." QVC_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    void* codec = dlopen("libavcodec.so." QVC_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    // On this early return every pointer stays nullptr. When several libraries fail to open, the
    // text is dlerror's latest one.
    if (!format || !util || !codec) {
        const char* why = dlerror();
        error = std::string("cannot load the FFmpeg libraries: ") + (why ? why : "unknown error");
        return;
    }
    bool ok = true;
    // Casts dlsym's void* to the member's own type, which decltype took from the real function;
    // remove_reference_t is needed because decltype of the reference parameter is a reference
    // type. Every lookup runs, and ok stays false after the first missing name.
    auto get = [&](void* lib, const char* name, auto& fn) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        ok = ok && fn;
    };
    get(format, "avformat_open_input", open_input);
    get(format, "avformat_find_stream_info", find_stream_info);
    get(format, "avformat_close_input", close_input);
    get(format, "av_find_input_format", find_input_format);
    get(util, "av_dict_set", dict_set);
    get(util, "av_dict_free", dict_free);
    get(util, "av_strerror", strerror);
    get(util, "av_log_set_level", log_set_level);
    get(util, "av_log_set_callback", log_set_callback);
    get(util, "av_log_default_callback", log_default_callback);
    get(util, "av_log_format_line2", log_format_line);
    get(util, "av_display_rotation_get", display_rotation_get);
    get(util, "av_get_pix_fmt_name", pix_fmt_name);
    get(format, "avformat_seek_file", seek_file);
    get(format, "av_read_frame", read_frame);
    get(codec, "av_packet_alloc", packet_alloc);
    get(codec, "av_packet_unref", packet_unref);
    get(codec, "av_packet_free", packet_free);
    get(codec, "av_packet_get_side_data", packet_side_data);
    get(util, "av_rescale_q", rescale_q);
    get(codec, "avcodec_find_decoder", find_decoder);
    get(codec, "avcodec_alloc_context3", alloc_context);
    get(codec, "avcodec_parameters_to_context", parameters_to_context);
    get(codec, "avcodec_open2", open_decoder);
    get(codec, "avcodec_send_packet", send_packet);
    get(codec, "avcodec_receive_frame", receive_frame);
    get(codec, "avcodec_free_context", free_context);
    get(util, "av_frame_alloc", frame_alloc);
    get(util, "av_frame_unref", frame_unref);
    get(util, "av_frame_free", frame_free);
#if LIBAVFORMAT_VERSION_INT < AV_VERSION_INT(60, 15, 100)
    get(format, "av_stream_get_side_data", stream_get_side_data);
#endif
    get(format, "avformat_alloc_output_context2", alloc_output_context);
    get(format, "avformat_new_stream", new_stream);
    get(format, "avformat_write_header", write_header);
    get(format, "av_write_frame", write_frame);
    get(format, "av_write_trailer", write_trailer);
    get(format, "avformat_free_context", free_format_context);
    get(format, "avformat_alloc_context", alloc_format_context);
    get(format, "avio_alloc_context", alloc_io);
    get(format, "avio_context_free", free_io);
    get(format, "avio_flush", flush_io);
    get(util, "av_malloc", malloc);
    get(util, "av_free", free);
    get(codec, "avcodec_parameters_copy", parameters_copy);
    get(codec, "av_packet_rescale_ts", packet_rescale_ts);
    // A single missing symbol marks all three libraries unusable, even though the pointers that
    // were found stay set.
    if (!ok)
        error = "the FFmpeg libraries lack a function the front needs";
}

const LibAv& Lib()
{
    // A function-local static is built on the first call, not at program start, and C++ makes that
    // initialisation happen once even across threads.
    static const LibAv lib;
    return lib;
}

std::string ErrorText(int code)
{
    // Zeroed so that the text always ends in a terminator within the buffer.
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    Lib().strerror(code, buffer, sizeof buffer);
    return buffer;
}

}  // namespace encoder
