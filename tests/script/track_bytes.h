#pragma once
// The bytes of an audio-track file: 32-bit little-endian integers, as the conversion tasks write them.

#include <cstdint>
#include <initializer_list>
#include <string>

inline std::string LittleEndian(std::initializer_list<int32_t> values)
{
    std::string bytes;
    for (int32_t v : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff));
    return bytes;
}
