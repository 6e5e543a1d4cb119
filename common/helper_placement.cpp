#include "common/helper_placement.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

namespace {

// The processor the main thread last ran on: field 39 of /proc/self/stat, -1 when unknown.
int MainThreadCpu()
{
    std::FILE* stat = std::fopen("/proc/self/stat", "re");
    if (!stat)
        return -1;
    char text[1024];
    const size_t read = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[read] = '\0';
    // The command name may hold spaces and parentheses; the fields after it start past the last ')'.
    const char* field = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == ')')
            field = p + 1;
    if (!field)
        return -1;
    int number = 2;  // the field after the name is the third
    for (const char* p = field; *p; ++p) {
        if (*p != ' ')
            continue;
        if (++number == 39) {
            int cpu = -1;
            return std::sscanf(p + 1, "%d", &cpu) == 1 ? cpu : -1;
        }
    }
    return -1;
}

}  // namespace

void StepOffTheMainThreadsProcessor()
{
    // Work run in place on the main thread (a deferred future) leaves the window's thread where it is.
    if (syscall(SYS_gettid) == getpid())
        return;
    const int here = sched_getcpu();
    if (here < 0 || here != MainThreadCpu())
        return;
    cpu_set_t allowed;
    // Linux applies these calls with pid 0 to the calling thread alone.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2)
        return;
    CPU_CLR(here, &allowed);
    sched_setaffinity(0, sizeof allowed, &allowed);
}
