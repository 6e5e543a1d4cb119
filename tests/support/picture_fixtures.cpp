#include "tests/support/picture_fixtures.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

void PutBigEndian(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((value >> shift) & 0xff));
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    PutBigEndian(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutBigEndian(out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

// Raw deflate of `size` zero bytes, ended by a full flush (then the bytes can be repeated: nothing
// in them looks back past their start) or as the stream's last block.
bool DeflateZeroRun(size_t size, bool last, std::string& out)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    std::vector<Bytef> zeros(size, 0);
    std::vector<Bytef> buffer(deflateBound(&stream, static_cast<uLong>(size)) + 64);
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int status = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    out.assign(reinterpret_cast<const char*>(buffer.data()), buffer.size() - stream.avail_out);
    deflateEnd(&stream);
    return last ? status == Z_STREAM_END : status == Z_OK && stream.avail_in == 0;
}

// The zlib stream of `size` zero bytes (every row is filter 0 followed by black pixels), made of
// one compressed run repeated, so that nothing near the picture's size is ever held or deflated.
bool DeflateZeros(uint64_t size, std::string& out)
{
    constexpr size_t kRun = 1 << 20;
    std::string run;
    std::string tail;
    if (!DeflateZeroRun(kRun, false, run) || !DeflateZeroRun(static_cast<size_t>(size % kRun), true, tail))
        return false;
    out = "\x78\xda";
    for (uint64_t i = 0; i < size / kRun; ++i)
        out += run;
    out += tail;
    // Adler-32 of zeros: the first sum stays 1, the second adds 1 for every byte.
    PutBigEndian(out, static_cast<uint32_t>((size % 65521) << 16 | 1));
    return true;
}

}  // namespace

std::string MakeBlackGreyPng(const TempDir& dir, const std::string& name, int width, int height)
{
    std::string header;
    PutBigEndian(header, static_cast<uint32_t>(width));
    PutBigEndian(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8 bits, grey, deflate, no filter choice, not interlaced
    std::string pixels;
    if (!DeflateZeros(static_cast<uint64_t>(height) * (static_cast<uint64_t>(width) + 1), pixels))
        return {};
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", pixels);
    PutChunk(png, "IEND", {});
    const std::string path = dir.file(name);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return file.good() ? path : std::string();
}
