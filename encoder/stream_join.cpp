/*
 * Joins two halves of a picture, encoded at once, into the one nut stream the muxer reads. Start
 * makes an unlinked temporary file and starts two threads. Drain copies the second half's pipe
 * into that file, publishes its length in written_ under mutex_ and wakes grown_. Join remuxes the
 * first half's pipe packet by packet into the joined descriptor, then reads the second half back
 * from the file through ReadSecond, which blocks until more bytes arrive, the half ends or it is
 * dropped. DropSecond and the end of Join both set dropped_, so a waiting reader is released.
 * Finish joins both threads and reports the first recorded failure.
 */
#include "encoder/stream_join.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "encoder/libav_library.h"

namespace encoder {

// The second half's file, read from where the demuxer has got.
struct SecondHalfReader {
    // join is the StreamJoin whose file is read; offset is where the next read starts, and the
    // read callback in Join advances it by each count returned, since this context has no seek
    // callback.
    StreamJoin* join = nullptr;
    int64_t offset = 0;
};

namespace {

// Size of each I/O context's buffer, allocated with libav's allocator so that the context can hold
// it.
constexpr int kIoBytes = 1 << 16;

// Read callback over the descriptor held in opaque. It retries reads interrupted by a signal,
// turns a read error into a negative AVERROR and turns end of file (0 bytes) into AVERROR_EOF,
// which the demuxer takes as the stream's end.
int ReadFd(void* opaque, uint8_t* buffer, int size)
{
    const int fd = *static_cast<int*>(opaque);
    ssize_t n;
    do
        n = read(fd, buffer, static_cast<size_t>(size));
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return AVERROR(errno);
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

#if LIBAVFORMAT_VERSION_MAJOR < 61
// Write callback; its buffer parameter is const from libavformat 61 on. It loops until the whole
// buffer is written, because a pipe may take only part of it, and a zero-byte write counts as EIO
// so the loop cannot spin.
int WriteFd(void* opaque, uint8_t* buffer, int size)
#else
int WriteFd(void* opaque, const uint8_t* buffer, int size)
#endif
{
    const int fd = *static_cast<int*>(opaque);
    int done = 0;
    while (done < size) {
        const ssize_t n = write(fd, buffer + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : EIO);
        done += static_cast<int>(n);
    }
    return size;
}

// An I/O context over callbacks, freed with its buffer.
struct Io {
    // Stays null when either allocation fails; OpenNut and Join test it before use.
    AVIOContext* context = nullptr;
    Io(void* opaque, int (*read)(void*, uint8_t*, int), decltype(&WriteFd) write)
    {
        const LibAv& av = Lib();
        auto* buffer = static_cast<unsigned char*>(av.malloc(kIoBytes));
        if (buffer)
            context = av.alloc_io(buffer, kIoBytes, write ? 1 : 0, opaque, read, write, nullptr);
        // Without a context nothing holds the buffer, so it is released here.
        if (!context)
            av.free(buffer);
    }
    ~Io()
    {
        if (!context)
            return;
        // The buffer freed is the one the context holds at the end, freed before the context
        // itself.
        Lib().free(context->buffer);
        Lib().free_io(&context);
    }
    Io(const Io&) = delete;
    Io& operator=(const Io&) = delete;
};

// A nut stream read through io; null when it cannot be opened (why in message).
AVFormatContext* OpenNut(Io& io, std::string& message)
{
    const LibAv& av = Lib();
    AVFormatContext* context = av.alloc_format_context();
    // A failed Io allocation is reported as out of memory too.
    if (!context || !io.context) {
        message = "out of memory";
        return nullptr;
    }
    // With AVFMT_FLAG_CUSTOM_IO set, close_input leaves io's context alone, and the Io destructor
    // frees it.
    context->pb = io.context;
    context->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The nut format is named, so open_input does not guess the format from the data.
    const int result = av.open_input(&context, nullptr, av.find_input_format("nut"), nullptr);
    if (result < 0) {
        message = ErrorText(result);
        return nullptr;
    }
    // Each half must carry exactly one stream, since copying works only on streams[0]; any other
    // count is closed and refused.
    if (context->nb_streams != 1) {
        message = "it holds " + std::to_string(context->nb_streams) + " streams";
        av.close_input(&context);
        return nullptr;
    }
    return context;
}

// Halves can be joined only when codec, picture size and extradata (byte for byte) agree, so the
// joined stream's one header, copied from the first half, also describes the second half's
// packets.
bool SameStream(const AVCodecParameters& a, const AVCodecParameters& b)
{
    return a.codec_id == b.codec_id && a.width == b.width && a.height == b.height &&
           a.extradata_size == b.extradata_size &&
           (a.extradata_size == 0 || std::memcmp(a.extradata, b.extradata, static_cast<size_t>(a.extradata_size)) == 0);
}

// Copies in's packets into out's only stream, each after the last one written; an error's text, or empty.
std::string CopyPackets(AVFormatContext* in, AVFormatContext* out, AVPacket* packet, int64_t& last_dts)
{
    const LibAv& av = Lib();
    // Times are rescaled from the input's time base to the output's, which the muxer may have
    // changed from the one set before write_header.
    const AVRational from = in->streams[0]->time_base;
    const AVRational to = out->streams[0]->time_base;
    int result;
    while ((result = av.read_frame(in, packet)) >= 0) {
        av.packet_rescale_ts(packet, from, to);
        packet->stream_index = 0;
        // Stream index 0 because the output has one stream; pos -1 drops the input's byte offset,
        // which has no meaning in the joined file.
        packet->pos = -1;
        // Decode timestamps must rise strictly across both halves, because last_dts carries over
        // from the first half's copy into the second's. A second half whose first dts equals the
        // first half's last is refused, and so is a packet without a dts once any dts has been
        // seen.
        if (last_dts != AV_NOPTS_VALUE && (packet->dts == AV_NOPTS_VALUE || packet->dts <= last_dts)) {
            av.packet_unref(packet);
            return "the second half does not follow the first";
        }
        if (packet->dts != AV_NOPTS_VALUE)
            last_dts = packet->dts;
        result = av.write_frame(out, packet);
        av.packet_unref(packet);
        if (result < 0)
            return ErrorText(result);
    }
    // The loop ends only when a read fails: end of file counts as success, and any other error is
    // reported.
    return result == AVERROR_EOF ? std::string() : ErrorText(result);
}

// Sets fd to -1, so a later call on the same field, from Finish or Join, does nothing.
void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

}  // namespace

// Waits for both threads, because destroying a joinable std::thread ends the program.
StreamJoin::~StreamJoin()
{
    Finish();
}

// All three descriptors belong to the join from here on. When Start fails they are closed before
// it returns, so the caller never closes them.
bool StreamJoin::Start(int first_fd, int second_fd, int joined_fd, const std::string& folder, std::string& message)
{
    first_fd_ = first_fd;
    second_fd_ = second_fd;
    joined_fd_ = joined_fd;
    // Unnamed, so that nothing is left behind whatever becomes of the run.
    std::string path = (folder.empty() ? std::string(".") : folder) + "/.second-half-XXXXXX";
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    // mkostemp fills in the XXXXXX of the name buffer with a unique suffix and opens the file
    // close-on-exec, so child processes started later do not inherit it.
    file_fd_ = mkostemp(name.data(), O_CLOEXEC);
    if (file_fd_ < 0) {
        message = "cannot make a temporary file in \"" + folder + "\": " + std::strerror(errno);
        CloseFd(first_fd_);
        CloseFd(second_fd_);
        CloseFd(joined_fd_);
        return false;
    }
    // Unlinked at once; the open descriptor keeps the data reachable until Finish closes file_fd_.
    unlink(name.data());
    // The threads start only after file_fd_ is set, since Drain writes the file and Join reads it.
    drain_ = std::thread([this] { Drain(); });
    join_ = std::thread([this] { Join(); });
    return true;
}

// Wakes any ReadSecond waiting for data, so that it returns 0 and the second half's demuxer sees
// its end.
void StreamJoin::DropSecond()
{
    std::lock_guard lock(mutex_);
    dropped_ = true;
    grown_.notify_all();
}

// The file is closed only after both threads, which both use it, have returned. Drain returns only
// once the second half's pipe reaches its end or fails.
std::string StreamJoin::Finish(bool second_gave_pictures)
{
    if (join_.joinable())
        join_.join();
    if (drain_.joinable())
        drain_.join();
    CloseFd(file_fd_);
    std::lock_guard lock(mutex_);
    // An unreadable second half is reported only when the caller says its encoder gave pictures,
    // and it never replaces an earlier error_.
    if (error_.empty() && second_gave_pictures && !second_error_.empty())
        return "the picture's halves cannot be joined: the second half: " + second_error_;
    return error_;
}

// Keeps only the first failure; later ones from either thread are dropped.
void StreamJoin::Fail(const std::string& why)
{
    std::lock_guard lock(mutex_);
    if (error_.empty())
        error_ = "the picture's halves cannot be joined: " + why;
}

// Copies the second pipe into the file at rising offsets with pwrite, which leaves the
// descriptor's file position alone, so it never disturbs Join's preads.
void StreamJoin::Drain()
{
    std::vector<char> buffer(1 << 16);
    int64_t offset = 0;
    for (;;) {
        const ssize_t n = read(second_fd_, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Written where the reader never reads yet: past what it has been told of.
        if (pwrite(file_fd_, buffer.data(), static_cast<size_t>(n), offset) != n) {
            // On a short or failed write, copying stops; written_ keeps the last full length, so
            // the reader ends there.
            Fail(std::string("cannot keep the second half: ") + std::strerror(errno));
            break;
        }
        offset += n;
        std::lock_guard lock(mutex_);
        // written_ is raised only after the bytes are in the file, so a reader woken by it finds
        // them.
        written_ = offset;
        grown_.notify_all();
    }
    // Its encoder, if still at work, ends on a closed pipe.
    CloseFd(second_fd_);
    std::lock_guard lock(mutex_);
    // Lets ReadSecond return 0 once it has read up to written_.
    second_ended_ = true;
    grown_.notify_all();
}

// Example: with written_ at 100000, offset 65536 and size 65536, it reads 34464 bytes. It returns
// 0 when the half is dropped, when it has ended with nothing past offset, or when pread fails.
int StreamJoin::ReadSecond(unsigned char* buffer, int size, int64_t offset)
{
    int64_t available;
    {
        std::unique_lock lock(mutex_);
        grown_.wait(lock, [&] { return written_ > offset || second_ended_ || dropped_; });
        // Dropping wins over remaining data, so reading stops at once even when bytes are waiting.
        if (dropped_)
            return 0;
        available = written_ - offset;
    }
    if (available <= 0)
        return 0;
    // The read runs outside the lock, so Drain keeps writing meanwhile; it asks only for bytes
    // below written_, which are already complete.
    const ssize_t n = pread(file_fd_, buffer, static_cast<size_t>(std::min<int64_t>(available, size)), offset);
    return n > 0 ? static_cast<int>(n) : 0;
}

void StreamJoin::Join()
{
    const LibAv& av = Lib();
    AVFormatContext* first = nullptr;
    AVFormatContext* second = nullptr;
    AVFormatContext* joined = nullptr;
    AVPacket* packet = nullptr;
    // The I/O contexts outlive run: their destructors run at the end of Join, after the format
    // contexts that point at them are closed, whichever way run returned.
    Io first_io(&first_fd_, ReadFd, nullptr);
    Io joined_io(&joined_fd_, nullptr, WriteFd);
    SecondHalfReader reader{this, 0};
    // Captures nothing, so it converts to the plain function pointer Io takes; the offset travels
    // in reader instead.
    const auto read_second = [](void* opaque, uint8_t* buffer, int size) {
        auto* r = static_cast<SecondHalfReader*>(opaque);
        const int n = r->join->ReadSecond(buffer, size, r->offset);
        r->offset += n;
        // A 0 from ReadSecond (dropped, ended or failed) becomes AVERROR_EOF, so the demuxer ends
        // the second half.
        return n > 0 ? n : AVERROR_EOF;
    };
    Io second_io(&reader, read_second, nullptr);
    const auto run = [&]() -> std::string {
        // A nonempty av.error fails the join before any other libav call.
        if (!av.error.empty())
            return av.error;
        std::string message;
        if (!(first = OpenNut(first_io, message)))
            return "the first half: " + message;
        if (av.alloc_output_context(&joined, nullptr, "nut", nullptr) < 0 || !joined_io.context ||
            !(packet = av.packet_alloc()))
            return "out of memory";
        joined->pb = joined_io.context;
        joined->flags |= AVFMT_FLAG_CUSTOM_IO;
        AVStream* stream = av.new_stream(joined, nullptr);
        if (!stream || av.parameters_copy(stream->codecpar, first->streams[0]->codecpar) < 0)
            return "out of memory";
        // The codec tag is cleared so that the nut muxer picks its own; time base and aspect ratio
        // come from the first half, whose parameters the joined stream copies.
        stream->codecpar->codec_tag = 0;
        stream->time_base = first->streams[0]->time_base;
        stream->sample_aspect_ratio = first->streams[0]->sample_aspect_ratio;
        if (const int result = av.write_header(joined, nullptr); result < 0)
            return ErrorText(result);
        // Starts unset, so the first packet passes the order check whatever its dts.
        int64_t last_dts = AV_NOPTS_VALUE;
        if (std::string why = CopyPackets(first, joined, packet, last_dts); !why.empty())
            return "the first half: " + why;
        bool wanted;
        {
            std::lock_guard lock(mutex_);
            // Read under mutex_ because DropSecond may set it from another thread; a dropped
            // second half is never opened.
            wanted = !dropped_;
        }
        if (wanted) {
            // A second half that cannot be opened does not fail the join. Its message is kept only
            // when some of its bytes arrived and it was not dropped, and Finish decides whether it
            // counts.
            if (!(second = OpenNut(second_io, message))) {
                // Whether that matters, only its encoder's report tells (Finish).
                std::lock_guard lock(mutex_);
                if (written_ > 0 && !dropped_)
                    second_error_ = message;
            } else if (!SameStream(*first->streams[0]->codecpar, *second->streams[0]->codecpar)) {
                return "the halves were encoded differently";
            } else if (std::string why = CopyPackets(second, joined, packet, last_dts); !why.empty()) {
                return "the second half: " + why;
            }
        }
        // The trailer and the flush end the joined stream properly even when the second half was
        // skipped or unreadable.
        if (const int result = av.write_trailer(joined); result < 0)
            return ErrorText(result);
        av.flush_io(joined->pb);
        return {};
    };
    const std::string why = run();
    if (!why.empty())
        Fail(why);
    // Cleanup runs after every outcome of run; format contexts are released only where run got far
    // enough to make them.
    av.packet_free(&packet);
    if (first)
        av.close_input(&first);
    if (second)
        av.close_input(&second);
    if (joined)
        av.free_format_context(joined);
    // The muxer sees the joined stream's end; an encoder still writing a half ends on a closed pipe.
    CloseFd(joined_fd_);
    // An encoder still writing the first half ends on the closed pipe.
    CloseFd(first_fd_);
    {
        std::lock_guard lock(mutex_);
        dropped_ = true;  // nothing more is read of the second half
        grown_.notify_all();
    }
}

}  // namespace encoder
