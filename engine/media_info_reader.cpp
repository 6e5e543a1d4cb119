#include "media_info_reader.h"

#include <MediaInfo/MediaInfo.h>

#include <locale.h>
#include <clocale>
#include <cwchar>
#include <vector>

namespace {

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
    using namespace MediaInfoLib;
    Utf8Ctype utf8;
    if (!utf8.ok())
        return std::nullopt;
    const auto wide_path = Widen(path);
    if (!wide_path)
        return std::nullopt;
    MediaInfo info;
    if (info.Open(*wide_path) == 0)
        return std::nullopt;
    MediaInfoFigures figures;
    figures.duration = Narrow(info.Get(Stream_General, 0, L"Duration", Info_Text, Info_Name));
    figures.video_bit_rate = Narrow(info.Get(Stream_Video, 0, L"BitRate", Info_Text, Info_Name));
    // A variable rate's figure is its average: a phone clip that slowed down in the dark would be made
    // over at that rate, losing frames wherever it ran at full rate. The stream's own rate stands then.
    if (Narrow(info.Get(Stream_Video, 0, L"FrameRate_Mode", Info_Text, Info_Name)) != "VFR")
        figures.video_frame_rate = Narrow(info.Get(Stream_Video, 0, L"FrameRate", Info_Text, Info_Name));
    info.Close();
    return figures;
}
