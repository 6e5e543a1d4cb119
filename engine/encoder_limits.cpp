#include "engine/encoder_limits.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

namespace {

// Every figure below was measured with /usr/bin/ffmpeg (Debian 12): a short tone encoded with
// "-c:a <codec> -ac <channels> -ar <rate> -b:a <bps>", a value taken when ffmpeg opened the encoder
// and ended with status 0.

struct SoundLimits {
    std::string_view acodec;
    std::initializer_list<int32_t> channels;
    std::initializer_list<int32_t> sample_rates;
};

// Channel counts beyond 8 have no layout ffmpeg can mix the sound into, for any encoder. libopus
// refuses 3 and 4 channels in its default mapping. Rates are those of the standard list (8000 Hz to
// 384 kHz) that each encoder takes; libvorbis takes nothing above 48 kHz with a bit rate given.
const SoundLimits kSoundLimits[] = {
    {"libmp3lame", {1, 2}, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}},
    {"aac",
     {1, 2, 3, 4, 5, 6, 7, 8},
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000}},
    {"ac3", {1, 2, 3, 4, 5, 6}, {32000, 44100, 48000}},
    {"mp2", {1, 2}, {16000, 22050, 24000, 32000, 44100, 48000}},
    {"wmav2", {1, 2}, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}},
    {"libvorbis", {1, 2, 3, 4, 5, 6, 7, 8}, {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}},
    {"libopus", {1, 2, 5, 6, 7, 8}, {8000, 12000, 16000, 24000, 48000}},
    {"pcm_s16le",
     {1, 2, 3, 4, 5, 6, 7, 8},
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000, 384000}},
    {"flac",
     {1, 2, 3, 4, 5, 6, 7, 8},
     {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000, 176400, 192000, 384000}},
};

const SoundLimits* FindLimits(const std::string& acodec)
{
    for (const SoundLimits& limits : kSoundLimits) {
        if (limits.acodec == acodec)
            return &limits;
    }
    return nullptr;
}

bool Contains(std::initializer_list<int32_t> list, int32_t value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The MPEG audio layer II encoder takes the standard's rates only (whole kbps): MPEG-1's from 32 kHz
// up, MPEG-2's below.
bool Mp2TakesBitRate(int32_t bps, int32_t sample_rate)
{
    const int32_t kbps = bps / 1000;
    if (sample_rate >= 32000)
        return Contains({32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}, kbps);
    return Contains({8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}, kbps);
}

// libvorbis chooses its set-up by the sample rate and takes the bit rates of its range: one for
// two coupled channels, one per channel for any other count, and a range of its own for 5.1 at
// 44.1 and 48 kHz.
struct VorbisBand {
    int32_t low_rate, high_rate;       // Hz, both included
    int32_t stereo_min, stereo_max;    // bps for two channels
    int32_t channel_min, channel_max;  // bps per channel for any other count
};
constexpr VorbisBand kVorbisBands[] = {
    {8000, 8000, 12000, 84000, 8000, 42000},      {11025, 12000, 16000, 100000, 12000, 50000},
    {16000, 16000, 24000, 200000, 16000, 100000}, {22050, 24000, 30000, 180000, 16000, 90000},
    {32000, 32000, 36000, 380000, 30000, 190000}, {44100, 48000, 45000, 500000, 32000, 240000},
};
constexpr int32_t kVorbisSurroundMin = 84000;

bool VorbisTakesBitRate(int32_t bps, int32_t channels, int32_t sample_rate)
{
    for (const VorbisBand& band : kVorbisBands) {
        if (sample_rate < band.low_rate || sample_rate > band.high_rate)
            continue;
        if (channels == 2)
            return bps >= band.stereo_min && bps <= band.stereo_max;
        const int64_t most = static_cast<int64_t>(band.channel_max) * channels;
        const int64_t least = channels == 6 && sample_rate >= 44100 ? kVorbisSurroundMin
                                                                    : static_cast<int64_t>(band.channel_min) * channels;
        return bps >= least && bps <= most;
    }
    return false;
}

}  // namespace

bool EncoderTakesChannels(const std::string& acodec, int32_t channels)
{
    const SoundLimits* limits = FindLimits(acodec);
    return !limits || Contains(limits->channels, channels);
}

bool EncoderTakesSampleRate(const std::string& acodec, int32_t rate)
{
    const SoundLimits* limits = FindLimits(acodec);
    return !limits || Contains(limits->sample_rates, rate);
}

bool EncoderTakesAudioBitRate(const std::string& acodec, int32_t bps, int32_t channels, int32_t sample_rate)
{
    if (bps == 0)
        return true;
    if (bps < 0)
        return false;
    if (acodec == "mp2")
        return Mp2TakesBitRate(bps, sample_rate);
    if (acodec == "libvorbis")
        return VorbisTakesBitRate(bps, channels, sample_rate);
    // libopus: from 500 bps to 256 kbps per channel.
    if (acodec == "libopus")
        return bps >= 500 && static_cast<int64_t>(bps) <= 256000LL * channels;
    // The Windows Media encoder: 24 kbps at least.
    if (acodec == "wmav2")
        return bps >= 24000;
    // The native AAC encoder: 5 bps per channel at least, far below anything useful.
    if (acodec == "aac")
        return static_cast<int64_t>(bps) >= 5LL * channels;
    // libmp3lame and AC-3 take any rate up to the field's 1000 kbps (they round it to one of
    // theirs); PCM and FLAC ignore it.
    return true;
}
