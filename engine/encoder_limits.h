#pragma once
// What Debian's sound encoders of the format tables open on: channel counts, sample rates and bit
// rates, as measured by running /usr/bin/ffmpeg with each codec and value. An encoder these tables do
// not name is not held to anything here.

#include <cstdint>
#include <string>

bool EncoderTakesChannels(const std::string& acodec, int32_t channels);
bool EncoderTakesSampleRate(const std::string& acodec, int32_t rate);
// A bit rate (bits per second) for that many channels at that sample rate: some encoders' limits
// follow them. 0 passes: the encoder is then given no rate and picks its own.
bool EncoderTakesAudioBitRate(const std::string& acodec, int32_t bps, int32_t channels, int32_t sample_rate);
