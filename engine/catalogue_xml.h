#pragma once
// Readers of the three catalogue tables and the reader and writer of profile files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/conversion_profile.h"
#include "engine/format_catalogue.h"

// The largest table or profile file that is read (the tables are tens of kilobytes); a larger one
// is refused unread, as a malformed one is.
inline constexpr size_t kMaxXmlFileBytes = 16 * 1024 * 1024;

bool LoadAudioParameters(FormatCatalogue& catalogue, const std::string& path);
bool LoadVideoFrameRates(FormatCatalogue& catalogue, const std::string& path);
bool LoadVideoFormats(FormatCatalogue& catalogue, const std::string& path);

// How a profile file read went. The engine shows nothing; the caller shows ProfileLoadMessage.
enum class ProfileLoadStatus {
    Loaded,
    NotLoaded,    // missing, unreadable, malformed or without a header: fails silently
    NotAProfile,  // header text is not the profile header
    BadFormat,    // "format_name" or "profile" missing
};

// The text to show for a status, empty when nothing is to be shown.
const char* ProfileLoadMessage(ProfileLoadStatus status);

// A profile file as read: its format name and the fields it holds; a field it lacks is empty.
struct UserProfileFile {
    std::optional<std::string> name;
    std::optional<std::string> format, vcodec, acodec, vresolution, vbitrate, vframerate;
    std::optional<int32_t> abitrate, asamplerate, achannel;
};
// Reads the file; the name is set once "format_name" was found, also when "profile" is missing.
ProfileLoadStatus ReadUserProfile(const std::string& path, UserProfileFile& file);
// Sets the profile's fields that the file holds and leaves the others as they were.
void ApplyUserProfile(const UserProfileFile& file, ConversionProfile& profile);

ProfileLoadStatus LoadUserProfile(std::string& name, const std::string& path, ConversionProfile& profile);
// Stores the path for the save at exit, then reads the file into the current name and profile.
ProfileLoadStatus LoadCurrentFormat(FormatCatalogue& catalogue, const std::string& path);

// Replaces the file atomically: a crash while saving never loses the previous profile. A link
// stays a link and the file keeps its mode (ReplaceFileContent).
bool SaveUserProfile(const ConversionProfile& profile, const std::string& path, const std::string& name);

// File names of the program-folder tables, in their loading order.
inline constexpr const char* kAudioParametersFile = "audio_paramters.xml";
inline constexpr const char* kVideoFrameRatesFile = "vcdoec_frame_rate.xml";
inline constexpr const char* kVideoFormatsFile = "video_formats.xml";
inline constexpr const char* kCurrentFormatFile = "current_format.xml";
