/*
 * Writes a conversion under a hidden temporary name beside its target, and moves it to the target
 * only when the run is kept, never over a file that is already there. Create reserves the
 * temporary name with an exclusive create. Publish moves the file to the target or to a fresh
 * numbered name, and Discard, also run by the destructor, deletes it. A non-empty part_ is the
 * only sign that a temporary file is still owned. MoveWithoutReplacing makes the move without
 * overwriting anything, falling back from renameat2 to link-and-unlink and then to
 * claim-and-rename as the file system allows.
 */
#include "encoder/output_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "common/output_name.h"

namespace encoder {
namespace {

// The usual largest length, in bytes, of one file name component.
constexpr size_t kNameMax = 255;
// Bounds on trying names, against a folder that answers "taken" for ever.
constexpr int kPartAttempts = 1000;
constexpr int kPublishAttempts = 1000;

struct PathParts {
    std::string folder;  // with its final slash, or empty for a bare name
    std::string title;
    std::string extension;  // with its dot, or empty
};

// Splits at the last slash and at the name's last dot; a dot at the start alone is no extension.
// "/v/.hidden" gives folder "/v/", title ".hidden" and no extension; "a.b.mkv" gives title "a.b"
// and extension ".mkv".
PathParts Split(const std::string& path)
{
    PathParts parts;
    const size_t slash = path.rfind('/');
    parts.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string name = path.substr(parts.folder.size());
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) {
        parts.title = name;
    } else {
        parts.title = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// The process id keeps concurrent runs apart, and the attempt number makes retries differ. For pid
// 4321, attempt 2 and ".mkv", tail is ".part4321-2.mkv" (15 bytes), so room is 255 - 15 - 1 = 239,
// the 1 being the leading dot.
std::string PartPath(const PathParts& parts, int attempt)
{
    std::string tail = ".part" + std::to_string(getpid());
    if (attempt > 0)
        tail += "-" + std::to_string(attempt);
    tail += parts.extension;
    // When the tail alone takes 254 bytes or more, room becomes 0 instead of wrapping around in
    // size_t.
    const size_t room = kNameMax > tail.size() + 1 ? kNameMax - tail.size() - 1 : 0;
    return parts.folder + "." + Utf8Prefix(parts.title, room) + tail;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace

OutputFile::~OutputFile()
{
    Discard();
}

bool OutputFile::Create(const std::string& target, std::string& message)
{
    // Any earlier temporary file of this object is removed before a new one is made.
    Discard();
    const PathParts parts = Split(target);
    int error = 0;
    for (int attempt = 0; attempt < kPartAttempts; ++attempt) {
        const std::string path = PartPath(parts, attempt);
        // O_EXCL fails when the name exists, so a file that opens is new and was made by this run.
        // Only the name is kept; the descriptor is closed at once.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            target_ = target;
            part_ = path;
            return true;
        }
        error = errno;
        // Only EEXIST moves on to the next name; any other error ends the loop.
        if (error != EEXIST)
            break;
    }
    message = "cannot write the output \"" + target + "\": " + Reason(error);
    return false;
}

bool OutputFile::Publish(std::string& published, std::string& message)
{
    if (part_.empty()) {
        message = "no output to publish";
        return false;
    }
    const PathParts parts = Split(target_);
    std::string candidate = target_;
    // The target is tried first. On EEXIST, UniqueOutputPath gives the next free name, and the
    // move is retried because another process can take that name before the move happens.
    for (int attempt = 0; attempt < kPublishAttempts; ++attempt) {
        if (MoveWithoutReplacing(part_, candidate)) {
            published = candidate;
            // Cleared so that Discard and the destructor do not delete the published file.
            part_.clear();
            return true;
        }
        if (errno != EEXIST)
            break;
        // Taken while the run went on: the next name that is free now.
        candidate = UniqueOutputPath(parts.folder, parts.title, parts.extension, {});
    }
    message = "cannot save the output as \"" + candidate + "\": " + Reason(errno);
    return false;
}

void OutputFile::Discard()
{
    if (!part_.empty())
        unlink(part_.c_str());
    // Cleared even when unlink fails, so the object no longer owns that name.
    part_.clear();
}

bool OutputFile::ReplaceWith(OutputFile& other, std::string& message)
{
    // rename overwrites this object's temporary file with other's, so this object keeps its own
    // name and target.
    if (part_.empty() || other.part_.empty() || rename(other.part_.c_str(), part_.c_str()) != 0) {
        message = "cannot replace \"" + part_ + "\" with \"" + other.part_ + "\": " + Reason(errno);
        return false;
    }
    // Cleared so that other's destructor does not delete the file that now sits under this
    // object's name.
    other.part_.clear();
    return true;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to, MoveWay first)
{
    const auto unsupported = [](int error) {
        // These errors mean the call or the file system lacks the feature, not that to is taken,
        // so the next way is tried.
        return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
    };
    if (first == MoveWay::RenameNoReplace) {
        if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (!unsupported(errno))
            return false;
    }
    if (first != MoveWay::Claim) {
        // link fails with EEXIST when to exists, so nothing is replaced; once linked, removing
        // from leaves the file only under to.
        if (link(from.c_str(), to.c_str()) == 0) {
            unlink(from.c_str());
            return true;
        }
        // Some file systems (FAT among them) have no hard links and answer EPERM.
        if (!unsupported(errno) && errno != EPERM)
            return false;
    }
    // The empty file claims to with O_EXCL, and rename then replaces only that claim. For a moment
    // to exists empty.
    const int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    close(fd);
    if (rename(from.c_str(), to.c_str()) == 0)
        return true;
    // errno is saved before unlink, which could change it, so the caller still sees the rename's
    // error.
    const int error = errno;
    unlink(to.c_str());
    errno = error;
    return false;
}

}  // namespace encoder
