#include "task_files.h"

#include <cstdio>
#include <random>

#include "app_path.h"

std::string NewGuidText()
{
    std::random_device random;
    unsigned char bytes[16];
    for (size_t i = 0; i < sizeof bytes; i += 4) {
        const uint32_t word = random();
        for (size_t k = 0; k < 4; ++k)
            bytes[i + k] = static_cast<unsigned char>(word >> (8 * k));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // variant 1
    static const char kHex[] = "0123456789ABCDEF";
    std::string text = "{";
    for (size_t i = 0; i < sizeof bytes; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[bytes[i] >> 4];
        text += kHex[bytes[i] & 0x0F];
    }
    return text + "}";
}

TaskFiles::TaskFiles() : guid_(NewGuidText()) {}

TaskFiles::~TaskFiles()
{
    std::string index_path;
    if (subtitle_path.size() > 4)
        index_path = subtitle_path.substr(0, subtitle_path.size() - 4) + ".idx";
    for (const std::string* path : {&track_path, &script_path, &subtitle_path, &index_path}) {
        if (!path->empty())
            std::remove(path->c_str());
    }
}

bool TaskFiles::GenerateFilePath(std::string& path, const std::string& extension) const
{
    std::string folder;
    if (!GetAppPath(folder))
        return false;
    path = folder + "/" + guid_ + extension;
    return true;
}
