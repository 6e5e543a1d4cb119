#pragma once
// Tells the running instances of the program apart from killed ones, so that what a killed
// session left behind (its tasks' "{GUID}" files in the program folder, the pictures in "temp")
// can be swept without touching the files of an instance that still runs.
//
// Every running instance holds a shared flock(2) on "instances.lock" in the program folder from
// start-up to exit; the system drops it when the process ends, however it ends. An instance that
// can take the lock exclusively knows no other instance runs: every such file is then debris
// and is swept, at start-up before the instance makes files of its own, and at exit after its
// tasks are gone. While another instance runs nothing is swept (that instance's files cannot be
// told from a dead one's); the debris goes at the next start or exit that finds itself alone.
// The lock file itself stays: removing it could let two instances lock two different files.

#include <string>

class InstanceLock {
public:
    // Opens (and makes, if need be) the lock file in the program folder; locks nothing yet.
    explicit InstanceLock(const std::string& programFolder);
    // Releases the lock.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock alone, without waiting: true when no other instance holds it. A shared lock
    // held before may be lost when this fails; only call it where that does not matter (at start
    // before LockShared, at exit).
    bool LockAlone();
    // Holds the lock shared with the other running instances. Waits only while another instance
    // holds it alone, which lasts for that instance's sweep. False without a lock file.
    bool LockShared();

private:
    int fd_ = -1;
};

// File name of the lock in the program folder.
inline constexpr const char* kInstanceLockFile = "instances.lock";
