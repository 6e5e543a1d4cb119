/*
 * Wraps a descriptor of the lock file and calls flock on it. The descriptor closes with the
 * object, which drops whatever lock it held.
 */
#include "app/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

InstanceLock::InstanceLock(const std::string& programFolder)
{
    const std::string path = programFolder + "/" + kInstanceLockFile;
    // O_NOFOLLOW refuses a symbolic link in the lock file's place. A failed open leaves fd_ at -1,
    // and both lock calls then return false.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InstanceLock::LockAlone()
{
    return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

bool InstanceLock::LockShared()
{
    if (fd_ < 0)
        return false;
    int result;
    do {
        result = ::flock(fd_, LOCK_SH);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}
