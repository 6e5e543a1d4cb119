#include "engine/media_info_reader.h"

#include <locale.h>
#include <clocale>
#include <cstddef>
#include <cwchar>
#include <vector>

#include "engine/media_library.h"

namespace {

// MediaInfoLib's C interface (its wide-character one), opened when first needed.
enum MediaInfoStream { kStreamGeneral = 0, kStreamVideo = 1 };
enum MediaInfoKind { kInfoName = 0, kInfoText = 1 };
struct MediaInfoApi {
    void* (*create)() = nullptr;
    void (*destroy)(void*) = nullptr;
    size_t (*open)(void*, const wchar_t*) = nullptr;
    const wchar_t* (*get)(void*, int stream, size_t number, const wchar_t* parameter, int kind, int search) = nullptr;
    void (*close)(void*) = nullptr;
};

const MediaInfoApi* MediaInfoLibrary()
{
    static const MediaInfoApi* const api = OpenMediaLibrary<MediaInfoApi>("libmediainfo.so.0", [](auto& lib, auto& f) {
        lib.Resolve("MediaInfo_New", f.create);
        lib.Resolve("MediaInfo_Delete", f.destroy);
        lib.Resolve("MediaInfo_Open", f.open);
        lib.Resolve("MediaInfo_Get", f.get);
        lib.Resolve("MediaInfo_Close", f.close);
    });
    return api;
}

// One open MediaInfoLib handle.
class MediaInfo {
public:
    explicit MediaInfo(const MediaInfoApi& api) : api_(api), handle_(api.create()) {}
    ~MediaInfo()
    {
        if (handle_) {
            api_.close(handle_);
            api_.destroy(handle_);
        }
    }
    MediaInfo(const MediaInfo&) = delete;
    MediaInfo& operator=(const MediaInfo&) = delete;

    bool Open(const std::wstring& path) { return handle_ && api_.open(handle_, path.c_str()) != 0; }
    std::wstring Get(MediaInfoStream stream, const wchar_t* parameter)
    {
        const wchar_t* value = api_.get(handle_, stream, 0, parameter, kInfoText, kInfoName);
        return value ? value : L"";
    }

private:
    const MediaInfoApi& api_;
    void* handle_;
};

// MediaInfoLib turns the wide file name back into bytes with the thread's LC_CTYPE, so a
// non-ASCII name opens only under a UTF-8 locale, whatever the user's locale is.
class Utf8Ctype {
public:
    Utf8Ctype() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr)))
    {
        if (locale_)
            previous_ = uselocale(locale_);
    }
    ~Utf8Ctype()
    {
        if (locale_) {
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    Utf8Ctype(const Utf8Ctype&) = delete;
    Utf8Ctype& operator=(const Utf8Ctype&) = delete;
    bool ok() const { return locale_ != nullptr; }

private:
    locale_t locale_;
    locale_t previous_ = nullptr;
};

// UTF-8 to wide (and back) under the UTF-8 locale above; nothing for invalid text.
std::optional<std::wstring> Widen(const std::string& text)
{
    std::mbstate_t state{};
    const char* source = text.c_str();
    const size_t length = std::mbsrtowcs(nullptr, &source, 0, &state);
    if (length == static_cast<size_t>(-1))
        return std::nullopt;
    std::wstring wide(length, L'\0');
    source = text.c_str();
    state = std::mbstate_t{};
    std::mbsrtowcs(wide.data(), &source, length, &state);
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    std::mbstate_t state{};
    const wchar_t* source = wide.c_str();
    const size_t length = std::wcsrtombs(nullptr, &source, 0, &state);
    if (length == static_cast<size_t>(-1))
        return "";
    std::string text(length, '\0');
    source = wide.c_str();
    state = std::mbstate_t{};
    std::wcsrtombs(text.data(), &source, length, &state);
    return text;
}

}  // namespace

std::optional<MediaInfoFigures> ReadMediaInfo(const std::string& path)
{
    const MediaInfoApi* api = MediaInfoLibrary();
    if (!api)
        return std::nullopt;
    Utf8Ctype utf8;
    if (!utf8.ok())
        return std::nullopt;
    const auto wide_path = Widen(path);
    if (!wide_path)
        return std::nullopt;
    MediaInfo info(*api);
    if (!info.Open(*wide_path))
        return std::nullopt;
    MediaInfoFigures figures;
    figures.duration = Narrow(info.Get(kStreamGeneral, L"Duration"));
    figures.video_bit_rate = Narrow(info.Get(kStreamVideo, L"BitRate"));
    // A variable rate's figure is its average: a phone clip that slowed down in the dark would be made
    // over at that rate, losing frames wherever it ran at full rate. The stream's own rate stands then.
    if (Narrow(info.Get(kStreamVideo, L"FrameRate_Mode")) != "VFR")
        figures.video_frame_rate = Narrow(info.Get(kStreamVideo, L"FrameRate"));
    return figures;
}
