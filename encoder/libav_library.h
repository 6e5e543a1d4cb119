#pragma once
// The FFmpeg libraries as the front uses them: opened when first needed, not when the program starts. Loading
// libavformat with its many dependencies costs the program more than a probe itself, and this way it overlaps
// ffmpeg's own start (a direct conversion never loads it).

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/error.h>
#include <libavutil/pixdesc.h>
}

namespace encoder {

struct LibAv {
    decltype(&avformat_open_input) open_input = nullptr;
    decltype(&avformat_find_stream_info) find_stream_info = nullptr;
    decltype(&avformat_close_input) close_input = nullptr;
    decltype(&av_find_input_format) find_input_format = nullptr;
    decltype(&av_dict_set) dict_set = nullptr;
    decltype(&av_dict_free) dict_free = nullptr;
    decltype(&av_strerror) strerror = nullptr;
    decltype(&av_log_set_level) log_set_level = nullptr;
    decltype(&av_log_set_callback) log_set_callback = nullptr;
    decltype(&av_log_default_callback) log_default_callback = nullptr;
    decltype(&av_log_format_line2) log_format_line = nullptr;
    decltype(&av_display_rotation_get) display_rotation_get = nullptr;
    decltype(&av_get_pix_fmt_name) pix_fmt_name = nullptr;
    decltype(&avformat_seek_file) seek_file = nullptr;
    decltype(&av_read_frame) read_frame = nullptr;
    decltype(&av_packet_alloc) packet_alloc = nullptr;
    decltype(&av_packet_unref) packet_unref = nullptr;
    decltype(&av_packet_free) packet_free = nullptr;
    decltype(&av_packet_get_side_data) packet_side_data = nullptr;
    decltype(&av_rescale_q) rescale_q = nullptr;
    decltype(&avcodec_find_decoder) find_decoder = nullptr;
    decltype(&avcodec_alloc_context3) alloc_context = nullptr;
    decltype(&avcodec_parameters_to_context) parameters_to_context = nullptr;
    decltype(&avcodec_open2) open_decoder = nullptr;
    decltype(&avcodec_send_packet) send_packet = nullptr;
    decltype(&avcodec_receive_frame) receive_frame = nullptr;
    decltype(&avcodec_free_context) free_context = nullptr;
    decltype(&av_frame_alloc) frame_alloc = nullptr;
    decltype(&av_frame_unref) frame_unref = nullptr;
    decltype(&av_frame_free) frame_free = nullptr;
#if LIBAVFORMAT_VERSION_INT < AV_VERSION_INT(60, 15, 100)
    decltype(&av_stream_get_side_data) stream_get_side_data = nullptr;
#endif
    // Copying a stream from one file into another (StreamJoin).
    decltype(&avformat_alloc_output_context2) alloc_output_context = nullptr;
    decltype(&avformat_new_stream) new_stream = nullptr;
    decltype(&avformat_write_header) write_header = nullptr;
    decltype(&av_write_frame) write_frame = nullptr;
    decltype(&av_write_trailer) write_trailer = nullptr;
    decltype(&avformat_free_context) free_format_context = nullptr;
    decltype(&avformat_alloc_context) alloc_format_context = nullptr;
    decltype(&avio_alloc_context) alloc_io = nullptr;
    decltype(&avio_context_free) free_io = nullptr;
    decltype(&avio_flush) flush_io = nullptr;
    decltype(&av_malloc) malloc = nullptr;
    decltype(&av_free) free = nullptr;
    decltype(&avcodec_parameters_copy) parameters_copy = nullptr;
    decltype(&av_packet_rescale_ts) packet_rescale_ts = nullptr;
    std::string error;  // why the libraries cannot be used; empty when they can

    LibAv();
};

// The libraries, loaded on the first call; LibAv::error says whether they could be.
const LibAv& Lib();

// What an FFmpeg error code means.
std::string ErrorText(int code);

}  // namespace encoder
