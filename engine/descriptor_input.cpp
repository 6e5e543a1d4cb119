/*
 * Wraps a descriptor the caller opened in an AVIOContext, so libavformat reads and seeks through
 * it. The descriptor number travels in the opaque pointer, and ReadPacket and Seek recover it
 * through Descriptor. If the buffer or the context cannot be allocated, io_ stays null and Open
 * returns ENOMEM.
 */
#include "engine/descriptor_input.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

constexpr int kBufferSize = 64 * 1024;

int Descriptor(void* opaque)
{
    return static_cast<int>(reinterpret_cast<intptr_t>(opaque));
}

int ReadPacket(void* opaque, uint8_t* buffer, int size)
{
    ssize_t n;
    // Reads interrupted by a signal are retried, not reported.
    do {
        n = ::read(Descriptor(opaque), buffer, static_cast<size_t>(size));
    } while (n < 0 && errno == EINTR);
    if (n < 0)
        return AVERROR(errno);
    // libavformat expects AVERROR_EOF at end of file, not 0.
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
    const int fd = Descriptor(opaque);
    // For a size query, the position is restored after measuring, so the next read continues where
    // it was.
    if (whence & AVSEEK_SIZE) {
        // Through lseek rather than fstat: a block device's size is not in its st_size.
        const off_t here = ::lseek(fd, 0, SEEK_CUR);
        const off_t end = ::lseek(fd, 0, SEEK_END);
        if (here < 0 || end < 0 || ::lseek(fd, here, SEEK_SET) < 0)
            return AVERROR(errno);
        return end;
    }
    // AVSEEK_FORCE is masked off because lseek takes only SEEK_SET, SEEK_CUR or SEEK_END.
    const off_t position = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return position < 0 ? AVERROR(errno) : position;
}

}  // namespace

DescriptorInput::DescriptorInput(int fd)
{
    auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferSize));
    if (!buffer)
        return;
    // A write flag of 0 and no write callback make the context read-only.
    io_ = avio_alloc_context(buffer, kBufferSize, 0, reinterpret_cast<void*>(static_cast<intptr_t>(fd)), ReadPacket,
                             nullptr, Seek);
    if (!io_)
        av_free(buffer);
}

DescriptorInput::~DescriptorInput()
{
    if (io_) {
        // The buffer is freed through io_ rather than the original pointer, because libavformat
        // may have replaced it.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int DescriptorInput::Open(AVFormatContext** context, const std::string& path)
{
    if (!io_)
        return AVERROR(ENOMEM);
    *context = avformat_alloc_context();
    if (!*context)
        return AVERROR(ENOMEM);
    (*context)->pb = io_;
    return avformat_open_input(context, path.c_str(), nullptr, nullptr);
}
