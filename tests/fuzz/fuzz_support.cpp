/*
 * Supports the fuzz targets: a failed check prints its condition and aborts, and MemoryFile writes
 * the input into an in-memory file that readers open through its /proc path.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include <sys/mman.h>
#include <unistd.h>

void FuzzCheckFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, condition);
    std::abort();
}

MemoryFile::MemoryFile(const uint8_t* data, size_t size)
{
    fd_ = memfd_create("fuzz-input", MFD_CLOEXEC);
    FUZZ_CHECK(fd_ >= 0);
    // A write may take only part of the bytes, so the loop goes on from done; a zero or failed
    // write aborts.
    for (size_t done = 0; done < size;) {
        const ssize_t n = write(fd_, data + done, size - done);
        FUZZ_CHECK(n > 0);
        done += static_cast<size_t>(n);
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile()
{
    close(fd_);
}
