#include "common/source_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Accepted(mode_t mode, SourceFile::Kinds kinds)
{
    return S_ISREG(mode) || (kinds == SourceFile::Kinds::RegularOrBlockDevice && S_ISBLK(mode));
}

}  // namespace

SourceFile::SourceFile(const std::string& path, Kinds kinds)
{
    // The kind is looked at before the open, so nothing else is ever opened; the open itself does
    // not wait (O_NONBLOCK) in case the path was replaced in between, and fstat judges what was
    // really opened.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !Accepted(st.st_mode, kinds))
        return;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::fstat(fd, &st) != 0 || !Accepted(st.st_mode, kinds)) {
        ::close(fd);
        return;
    }
    // Reads of a regular file or a block device wait for the disk only; they need no O_NONBLOCK.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    fd_ = fd;
    device_ = st.st_dev;
    inode_ = st.st_ino;
}

SourceFile::~SourceFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SourceFile::StillNamedBy(const std::string& path) const
{
    struct stat st;
    return fd_ >= 0 && ::stat(path.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_;
}
