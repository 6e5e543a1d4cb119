#include "engine/media_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<MediaLibraryReporter> g_reporter{nullptr};

}  // namespace

MediaLibrary::MediaLibrary(const char* soname) : soname_(soname)
{
    // A bare name: the system's library folders, never the current folder.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : soname_ + ": cannot be opened";
    }
}

MediaLibrary::~MediaLibrary()
{
    // A library in use stays open for the rest of the process.
    if (handle_ && !error_.empty())
        dlclose(handle_);
}

void* MediaLibrary::Symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    void* symbol = dlsym(handle_, name);
    if (!symbol && error_.empty())
        error_ = soname_ + " lacks the function " + name;
    return symbol;
}

bool MediaLibrary::Finish()
{
    if (error_.empty())
        return true;
    const std::string message = "A library the program needs cannot be used:\n" + error_;
    if (MediaLibraryReporter reporter = g_reporter.load())
        reporter(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
    return false;
}

MediaLibraryReporter SetMediaLibraryReporter(MediaLibraryReporter reporter)
{
    return g_reporter.exchange(reporter);
}
