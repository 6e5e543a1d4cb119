#pragma once
// A libavformat input that reads through a descriptor the caller opened and checked, instead of
// letting libavformat open the path again (which could by then name a FIFO and block).

#include <string>

struct AVFormatContext;
struct AVIOContext;

class DescriptorInput {
public:
    // The descriptor stays the caller's; it must outlive this object.
    explicit DescriptorInput(int fd);
    // Frees the reader; close the format context (avformat_close_input) before.
    ~DescriptorInput();
    DescriptorInput(const DescriptorInput&) = delete;
    DescriptorInput& operator=(const DescriptorInput&) = delete;

    // As avformat_open_input: 0 and an open context on success. The path only names the input
    // (some formats are guessed from its extension); nothing opens it.
    int Open(AVFormatContext** context, const std::string& path);

private:
    AVIOContext* io_ = nullptr;
};
