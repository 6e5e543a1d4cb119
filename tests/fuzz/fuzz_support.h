#pragma once
// What the fuzz targets share: a failed property check that libFuzzer reports as a crash, and the input
// as a file for readers that take a path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Aborts with the failed condition, so the fuzzer keeps the input that broke it.
#define FUZZ_CHECK(condition) ((condition) ? (void)0 : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

inline std::string_view AsText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The bytes as a file in memory that a reader can open by its name; gone when this is.
class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};
