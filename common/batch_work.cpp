#include "common/batch_work.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

void RunAsBatchWork()
{
    // Work run in place on the main thread (a deferred future) leaves the window's thread as it is.
    if (syscall(SYS_gettid) == getpid())
        return;
    // Linux applies sched_setscheduler with pid 0 to the calling thread alone.
    const sched_param normal{};
    sched_setscheduler(0, SCHED_BATCH, &normal);
}
