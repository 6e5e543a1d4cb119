#pragma once
// One decoded picture of a media file: the one a player shows at a position, decoded with
// libavformat/libavcodec from the key frame before it. Any thread; nothing is shared.

#include <atomic>
#include <memory>
#include <string>

struct AVFrame;

using SourceFrame = std::shared_ptr<const AVFrame>;

// The picture of video stream `stream` (its index in the file) shown at `seconds`, counted the way
// mpv counts: from the file's start time. That is the last picture whose timestamp is not after the
// position (the first one when the position lies before it). Colour properties the file leaves open
// are filled in as mpv guesses them, so that filters treat the picture alike. Null with a message
// when the file cannot be read or decoded, or when `cancel` was set (checked between packets and
// during reads).
SourceFrame DecodeSourceFrame(const std::string& path, int stream, double seconds, const std::atomic<bool>& cancel,
                              std::string& message);
