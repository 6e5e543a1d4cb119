#pragma once
// FFmpeg's libraries, libmpv and MediaInfoLib are opened when first needed, not when the program
// starts: the main window needs none of them, and mapping their trees of dependencies took most of
// the start-up. The functions the program calls are defined by forwarders (the *_forward.cpp files
// of engine/ and playback/) that open their library at the first call, so the callers keep the
// libraries' own headers and calls. When a library cannot be opened or lacks a function, each of its
// forwarders fails the way its function reports failure (null, an error code), and the failure is
// reported once. Any thread may be the first to call.

#include <memory>
#include <string>

class MediaLibrary {
public:
    // Opens the library by its versioned name, looked up the system's way (never in the current folder).
    explicit MediaLibrary(const char* soname);
    ~MediaLibrary();
    MediaLibrary(const MediaLibrary&) = delete;
    MediaLibrary& operator=(const MediaLibrary&) = delete;

    template <typename Fn>
    void Resolve(const char* name, Fn& fn)
    {
        fn = reinterpret_cast<Fn>(Symbol(name));
    }
    // True when the library and every function asked for were found; otherwise the failure is
    // reported and the library closed.
    bool Finish();

private:
    void* Symbol(const char* name);

    std::string soname_;
    void* handle_ = nullptr;
    std::string error_;
};

// Opens soname and fills a table of its functions with resolveAll(library, table); the table lives
// as long as the process, or nullptr when the library cannot be used.
template <typename Api, typename ResolveAll>
const Api* OpenMediaLibrary(const char* soname, ResolveAll resolveAll)
{
    MediaLibrary library(soname);
    auto api = std::make_unique<Api>();
    resolveAll(library, *api);
    return library.Finish() ? api.release() : nullptr;
}

// Told once for each library that cannot be used, on the thread that first needed it; it may only
// hand the message on. Without one the message goes to the standard error.
using MediaLibraryReporter = void (*)(const std::string& message);
// Installs a reporter (null restores the default) and returns the one it replaces.
MediaLibraryReporter SetMediaLibraryReporter(MediaLibraryReporter reporter);

// The major versions the program was built against make the names the libraries are opened by.
#define QVC_SONAME_TEXT_(x) #x
#define QVC_SONAME_TEXT(x) QVC_SONAME_TEXT_(x)
#define QVC_SONAME(base, major) "lib" base ".so." QVC_SONAME_TEXT(major)
