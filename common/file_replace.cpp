#include "common/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The most links followed before a path counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
constexpr int kTempNameAttempts = 16;

// The path a chain of symbolic links ends at (a relative link counts from its own folder), which
// need not exist yet; nothing for a loop or an unreadable link.
std::optional<fs::path> FollowLinks(fs::path path)
{
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            return std::nullopt;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& content)
{
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pwrite(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new file of a fresh name in the folder, made with the default mode (the umask applies).
int CreateTempFile(const fs::path& folder, std::string& temp)
{
    std::random_device random;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, ".tmp-%08x", static_cast<unsigned>(random()));
        temp = (folder / name).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteInPlace(const fs::path& target, const std::string& content)
{
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    // The content goes in before the old tail is cut, so a failed write loses as little as it can.
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && WriteAll(fd, content);
    ok = ok && ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace

bool ReplaceFileContent(const std::string& path, const std::string& content)
{
    const auto target = FollowLinks(path);
    if (!target)
        return false;
    struct stat st;
    const bool exists = ::lstat(target->c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        return false;
    if (exists && !S_ISREG(st.st_mode))
        return false;

    const fs::path folder = target->has_parent_path() ? target->parent_path() : fs::path(".");
    std::string temp;
    const int fd = CreateTempFile(folder, temp);
    if (fd < 0)
        return exists && WriteInPlace(*target, content);
    bool ok = WriteAll(fd, content);
    if (exists) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores. Only
        // root may give a file away; anyone else's new file is their own, as any file they make.
        const bool owner_kept = ::fchown(fd, st.st_uid, st.st_gid) == 0;
        static_cast<void>(owner_kept);
        ok = ::fchmod(fd, st.st_mode & 07777) == 0 && ok;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temp.c_str(), target->c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    // A folder that takes new files but not this rename (a sticky folder, another user's file):
    // the file itself may still be writable.
    return ok && exists && WriteInPlace(*target, content);
}
