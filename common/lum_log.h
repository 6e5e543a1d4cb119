#pragma once
// The error log of a media-file task: failures go to the "CGeneralTask" logger at ERROR level.

#include <memory>
#include <string>

class CLumLog {
public:
    CLumLog();
    ~CLumLog();
    CLumLog(const CLumLog&) = delete;
    CLumLog& operator=(const CLumLog&) = delete;

    // Writes one failure text; entries of one log object never interleave.
    void WriteErrorLog(const std::string& text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
