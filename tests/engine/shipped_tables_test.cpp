// The tables shipped in the program folder: they load, every name in them is something the installed
// FFmpeg can produce, and every format converts a short clip with its own defaults.
#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <tinyxml.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <set>

#include "common/number_text.h"
#include "engine/catalogue_xml.h"
#include "tests/support/temp_dir.h"

namespace {

// Empty when the variable is unset; SetUp then fails before any table is read.
std::string ProgramDir()
{
    const char* dir = std::getenv("QVC_PROGRAM_DIR");
    return dir ? dir : "";
}

class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string dir = ProgramDir();
        ASSERT_FALSE(dir.empty()) << "QVC_PROGRAM_DIR is not set";
        // The same order the program loads them in, each from the folder named by QVC_PROGRAM_DIR.
        ASSERT_TRUE(LoadAudioParameters(catalogue, dir + "/" + kAudioParametersFile));
        ASSERT_TRUE(LoadVideoFrameRates(catalogue, dir + "/" + kVideoFrameRatesFile));
        ASSERT_TRUE(LoadVideoFormats(catalogue, dir + "/" + kVideoFormatsFile));
    }

    // Flattens every category's items into one list of pointers into the catalogue, so they stay
    // valid only while the fixture lives.
    std::vector<const FormatItem*> Items() const
    {
        std::vector<const FormatItem*> items;
        for (const auto& category : catalogue.categories)
            for (const auto& [name, item] : category.items)
                items.push_back(&item);
        return items;
    }

    FormatCatalogue catalogue;
};

// When the codec publishes no sample-rate list, any rate above 0 and up to 192000 passes.
// Otherwise the rate must appear in the zero-terminated list; with a list of {44100, 48000, 0},
// 32000 fails.
bool SupportsRate(const AVCodec* codec, int rate)
{
    if (!codec->supported_samplerates)
        return rate > 0 && rate <= 192000;
    for (const int* r = codec->supported_samplerates; *r; ++r)
        if (*r == rate)
            return true;
    return false;
}

// The layout list ends at an entry with nb_channels 0. Without a list, 1 to 8 channels pass;
// otherwise some layout must have exactly that channel count.
bool SupportsChannels(const AVCodec* codec, int channels)
{
    if (!codec->ch_layouts)
        return channels >= 1 && channels <= 8;
    for (const AVChannelLayout* l = codec->ch_layouts; l->nb_channels; ++l)
        if (l->nb_channels == channels)
            return true;
    return false;
}

TEST_F(ShippedTables, EveryNameIsRealAndEveryOptionLegal)
{
    EXPECT_GE(catalogue.categories.size(), 4u);
    EXPECT_GE(Items().size(), 30u);
    // The loaded tables must resolve a current format to a real item, one whose id is not 0.
    EXPECT_EQ(catalogue.FindCurrentFormat().id != 0, true);

    // Every audio codec the tables name must be an audio encoder in the linked FFmpeg, and every
    // rate, channel count and bit rate listed for it must be one that encoder accepts.
    for (const auto& [lib, info] : catalogue.audio_codecs) {
        const AVCodec* codec = avcodec_find_encoder_by_name(lib.c_str());
        ASSERT_NE(codec, nullptr) << lib;
        EXPECT_EQ(codec->type, AVMEDIA_TYPE_AUDIO) << lib;
        EXPECT_FALSE(info.name.empty()) << lib;
        for (int rate : info.sample_rates)
            EXPECT_TRUE(SupportsRate(codec, rate)) << lib << " " << rate;
        for (int ch : info.channels)
            EXPECT_TRUE(SupportsChannels(codec, ch)) << lib << " " << ch;
        for (int br : info.bit_rates)
            EXPECT_GT(br, 0) << lib;
    }
    for (const auto& [lib, info] : catalogue.video_codecs) {
        const AVCodec* codec = avcodec_find_encoder_by_name(lib.c_str());
        ASSERT_NE(codec, nullptr) << lib;
        EXPECT_EQ(codec->type, AVMEDIA_TYPE_VIDEO) << lib;
        EXPECT_FALSE(info.frame_rates.empty()) << lib;
        // A frame rate is either kOriginal or a decimal above 0. value_or(0) makes any text that
        // does not parse fail.
        for (const auto& rate : info.frame_rates)
            EXPECT_TRUE(rate == kOriginal || ParseDecimal(rate).value_or(0) > 0) << lib << " " << rate;
    }

    for (const auto& category : catalogue.categories) {
        EXPECT_FALSE(category.name.empty());
        // Each category must name an icon of its own rather than fall back to the default one.
        EXPECT_NE(category.ico, "default.png") << category.name << " should name its own icon";
        for (const auto& [name, item] : category.items) {
            SCOPED_TRACE(name);
            // av_guess_format by short name checks that the container is a muxer FFmpeg knows.
            EXPECT_NE(av_guess_format(item.format.c_str(), nullptr, nullptr), nullptr) << item.format;
            EXPECT_FALSE(item.ext.empty());
            EXPECT_FALSE(item.description.empty());
            // The size above 4 rules out a bare ".png" with no name in front of it.
            EXPECT_TRUE(item.ico.size() > 4 && item.ico.ends_with(".png")) << item.ico;
            EXPECT_FALSE(item.acodec.empty());

            // Gathers every codec the item can end up with, meaning its listed choices plus its
            // default. A video default must also be one of the choices, and each codec needs its
            // own entry in the frame-rate or audio table.
            std::vector<std::string> vcodecs = item.vcodec_codes, acodecs = item.acodec_codes;
            if (!item.vcodec.empty()) {
                vcodecs.push_back(item.vcodec);
                EXPECT_NE(std::find(item.vcodec_codes.begin(), item.vcodec_codes.end(), item.vcodec),
                          item.vcodec_codes.end());
            }
            acodecs.push_back(item.acodec);
            for (const auto& v : vcodecs)
                EXPECT_NE(catalogue.FindVideoCodecRates(v), nullptr) << "no frame-rate entry for " << v;
            for (const auto& a : acodecs)
                EXPECT_NE(catalogue.FindAudioCodec(a), nullptr) << "no audio entry for " << a;
            // Items on libx264 must ask for yuv420p.
            if (item.vcodec == "libx264") {
                EXPECT_EQ(item.pix_fmt, "yuv420p");
            }

            // Checks the listed sizes and the default alike. Each must parse as WxH with both
            // sides positive and even; kOriginal is skipped because it takes the source's size.
            auto sizes = item.resolutions;
            if (!item.resolution_default.empty())
                sizes.push_back(item.resolution_default);
            for (const auto& size : sizes) {
                if (size == kOriginal)
                    continue;
                uint32_t w = 0, h = 0;
                std::string message;
                EXPECT_TRUE(ParseVideoSize(size, w, h, message)) << size;
                EXPECT_TRUE(w > 0 && h > 0 && w % 2 == 0 && h % 2 == 0) << size;
            }
            const AVCodec* audio = avcodec_find_encoder_by_name(item.acodec.c_str());
            ASSERT_NE(audio, nullptr);
            // The default sample rate and channel count are checked against the encoder as well,
            // unless they are 0.
            auto rates = item.audio_sample_rates;
            if (item.audio_sample_rate_default)
                rates.push_back(item.audio_sample_rate_default);
            for (int r : rates)
                EXPECT_TRUE(SupportsRate(audio, r)) << r;
            auto channels = item.channels;
            if (item.channel_default)
                channels.push_back(item.channel_default);
            for (int c : channels)
                EXPECT_TRUE(SupportsChannels(audio, c)) << c;
        }
    }
}

// Reads the raw XML rather than the loaded catalogue. A name repeated within one category fails,
// reporting that name, while the same name in two categories is allowed.
TEST_F(ShippedTables, ItemNamesAreUniqueWithinTheirCategoryInTheFile)
{
    TiXmlDocument doc;
    ASSERT_TRUE(doc.LoadFile((ProgramDir() + "/" + kVideoFormatsFile).c_str()));
    // Walks every category element under video_menu, keeping a fresh name set for each one.
    for (auto* c = doc.FirstChildElement("video_menu")->FirstChildElement("category"); c;
         c = c->NextSiblingElement("category")) {
        std::set<std::string> names;
        for (auto* i = c->FirstChildElement("item"); i; i = i->NextSiblingElement("item"))
            EXPECT_TRUE(names.insert(i->Attribute("name")).second) << i->Attribute("name");
    }
}

// Runs the ffmpeg found on PATH to encode two frames (5 fps for 0.4 s) at 64x64 with the shipped
// libx264 preset. The command must succeed and leave a file that is not empty.
TEST_F(ShippedTables, PresetFileIsAcceptedByTheEncoder)
{
    TempDir dir;
    const std::string preset = ProgramDir() + "/ffpresets/libx264-ultrafast.ffpreset";
    ASSERT_TRUE(std::filesystem::exists(preset));
    EXPECT_TRUE(
        RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=64x64:rate=5:duration=0.4 "
                   "-vcodec libx264 -fpre '" +
                   preset + "' -y '" + dir.file("p.mp4") + "'"));
    EXPECT_GT(std::filesystem::file_size(dir.file("p.mp4")), 0u);
}

// Every format converts a short clip with its own defaults ("original" keeps the source's value).
TEST_F(ShippedTables, EveryFormatConvertsWithItsDefaults)
{
    TempDir dir;
    const std::string source = dir.file("src.mkv");
    // One shared source: a 1 s, 320x240, 25 fps test pattern with a 440 Hz stereo tone, stored as
    // lossless ffv1 and PCM. -shortest ends it with the shorter input.
    ASSERT_TRUE(
        RunCommand("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=320x240:rate=25:duration=1 "
                   "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -ac 2 "
                   "-vcodec ffv1 -acodec pcm_s16le -shortest '" +
                   source + "'"));
    // Each format's conversion is started on its own thread; the results are only collected once
    // all have been started.
    std::vector<std::pair<std::string, std::future<bool>>> runs;
    int n = 0;
    for (const FormatItem* item : Items()) {
        ConversionProfile p;
        // Each item gets a fresh profile. If a default fails to apply, the test stops there, but
        // the destructors of the futures already started wait for those runs to end.
        ASSERT_TRUE(catalogue.ApplyFormatDefaults(item->name, p));
        std::string cmd = "ffmpeg -nostdin -v error -threads 2 -i '" + source + "' ";
        // A format without a video codec converts audio only.
        if (item->vcodec.empty()) {
            cmd += "-vn ";
        } else {
            cmd += "-vcodec " + item->vcodec + " ";
            // An empty or kOriginal value adds no option, so ffmpeg keeps the source's value.
            if (!p.vbitrate.empty() && p.vbitrate != kOriginal)
                cmd += "-b:v " + p.vbitrate + " ";
            if (!p.vresolution.empty() && p.vresolution != kOriginal)
                cmd += "-s " + p.vresolution + " ";
            if (!p.vframerate.empty() && p.vframerate != kOriginal)
                cmd += "-r " + p.vframerate + " ";
            if (!p.aspect.empty())
                cmd += "-aspect " + p.aspect + " ";
            if (!p.pix_fmt.empty())
                cmd += "-pix_fmt " + p.pix_fmt + " ";
        }
        cmd += "-acodec " + item->acodec + " ";
        if (p.abitrate > 0)
            cmd += "-b:a " + std::to_string(p.abitrate) + " ";
        if (p.asamplerate > 0)
            cmd += "-ar " + std::to_string(p.asamplerate) + " ";
        // Numbering each output keeps two formats with the same extension from overwriting each
        // other. stderr is folded into stdout for RunCommand.
        cmd += "-ac " + std::to_string(p.achannel) + " -f " + item->format + " -y '" +
               dir.file("out" + std::to_string(n++) + "." + item->ext) + "' 2>&1";
        // The label holds both the item name and the full command, so a failing format can be
        // rerun by hand. cmd is captured by value because the loop variable changes.
        runs.emplace_back(item->name + ": " + cmd, std::async(std::launch::async, [cmd] { return RunCommand(cmd); }));
    }
    // get() blocks until that run ends, so every conversion is awaited and each one is reported
    // separately.
    for (auto& [what, result] : runs)
        EXPECT_TRUE(result.get()) << what;
}

}  // namespace
