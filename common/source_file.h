#pragma once
// A user's source path opened for reading without ever blocking. Opening a FIFO for reading waits
// for a writer that may never come, and a character device, socket or folder is no media file:
// only a regular file (or, where asked, a block device such as a DVD drive) is kept open, so the
// libraries that read the source never see anything else.

#include <sys/types.h>

#include <string>

class SourceFile {
public:
    enum class Kinds { RegularOnly, RegularOrBlockDevice };

    SourceFile(const std::string& path, Kinds kinds);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // False when the path is missing, unreadable or of a refused kind.
    bool is_open() const { return fd_ >= 0; }
    // The open descriptor (blocking reads), -1 when not open.
    int fd() const { return fd_; }
    // Whether the path still names the file that was opened: for a library that opens by name.
    bool StillNamedBy(const std::string& path) const;

private:
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
