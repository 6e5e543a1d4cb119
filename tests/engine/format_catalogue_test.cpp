/*
 * Checks how FormatCatalogue finds format items and fills profiles from them. Categories hold
 * items keyed by name in byte order. A lookup that misses by id or name returns one shared item
 * with id 0, and the current format falls back to the first item of the first non-empty category.
 * ApplyFormatDefaults copies an item's defaults into a ConversionProfile and falls back to the
 * first entries of the audio and video codec tables. ResolveFormatOptions fills an output item
 * from a catalogue item, taking rate lists from the codec tables for the codecs the caller names.
 */
#include <gtest/gtest.h>

#include "engine/format_catalogue.h"

namespace {

// Only the id and name are set; every other field keeps its default.
FormatItem Item(int32_t id, const std::string& name)
{
    FormatItem item;
    item.id = id;
    item.name = name;
    return item;
}

void Add(FormatCategory& category, FormatItem item)
{
    // Keys the item by its name, so a later item with the same name does not add a second entry.
    category.items.emplace(item.name, std::move(item));
}

TEST(FormatCatalogue, EmptyCatalogueMissesEverywhere)
{
    FormatCatalogue catalogue;
    EXPECT_EQ(catalogue.FindCurrentFormat().id, 0);
    EXPECT_EQ(catalogue.FindFormatItemById(20000).id, 0);
    EXPECT_EQ(catalogue.FindFormatItemByName("AVI").id, 0);
    // The same address for both misses: the miss result is one object, not a fresh empty item each
    // time.
    EXPECT_EQ(&catalogue.FindFormatItemById(1), &catalogue.FindFormatItemByName("x"));  // one shared empty item
    ConversionProfile profile;
    profile.vbitrate = "keep";
    // A format that is not found still returns true and leaves the profile untouched, while
    // ResolveFormatOptions returns false for it.
    EXPECT_TRUE(catalogue.ApplyFormatDefaults("AVI", profile));
    EXPECT_EQ(profile.vbitrate, "keep");
    FormatItem out;
    EXPECT_FALSE(catalogue.ResolveFormatOptions("AVI", out, "", ""));
    EXPECT_EQ(catalogue.FindAudioCodec("aac"), nullptr);
    EXPECT_EQ(catalogue.FindVideoCodecRates("libx264"), nullptr);
}

TEST(FormatCatalogue, ItemsInNameOrderAndLookUps)
{
    FormatCatalogue catalogue;
    // An empty first category, so the fallback below has to skip it.
    catalogue.categories.emplace_back();  // a first category without items
    auto& category = catalogue.categories.emplace_back();
    Add(category, Item(20003, "avi"));
    Add(category, Item(20002, "MP4"));
    Add(category, Item(20004, "Mkv"));
    std::vector<std::string> order;
    for (const auto& [name, item] : category.items)
        order.push_back(name);
    // Byte order puts capitals first: "MP4" before "Mkv" because 'P' is below 'k', and both before
    // "avi".
    EXPECT_EQ(order, (std::vector<std::string>{"MP4", "Mkv", "avi"}));

    EXPECT_EQ(catalogue.FindFormatItemById(20004).name, "Mkv");
    EXPECT_EQ(catalogue.FindFormatItemByName("avi").id, 20003);
    // Name lookup is case-sensitive.
    EXPECT_EQ(catalogue.FindFormatItemByName("AVI").id, 0);

    // No current name, or one naming no item: the first item by name of the first non-empty category.
    EXPECT_EQ(catalogue.FindCurrentFormat().name, "MP4");
    catalogue.SetCurrentFormatName("nothing");
    EXPECT_EQ(catalogue.FindCurrentFormat().name, "MP4");
    catalogue.SetCurrentFormatName("avi");
    EXPECT_EQ(catalogue.FindCurrentFormat().id, 20003);
}

TEST(FormatCatalogue, ApplyFormatDefaultsFallbacks)
{
    FormatCatalogue catalogue;
    // The first entry of each list ({44100}, {128000}, {2}) is what the defaults fall back to.
    AudioCodecInfo audio{"AAC", "aac", {44100, 48000}, {128000, 192000}, {2, 1}};
    catalogue.audio_codecs["aac"] = audio;
    catalogue.video_codecs["libx264"] = {"H.264", "libx264", {"25", "30"}};
    auto& category = catalogue.categories.emplace_back();

    FormatItem a = Item(20001, "A");
    a.vcodec = "libx264";
    a.acodec = "aac";
    a.frame_rate_default = "original";
    a.resolution_default = "640x480";
    a.video_bit_rates = {"800000", "1000000"};
    a.aspect = "";
    a.pix_fmt = "yuv420p";
    Add(category, a);

    FormatItem b = Item(20002, "B");
    b.vcodec = "libx264";
    b.acodec = "aac";
    b.channels = {1};
    b.audio_bit_rate_default = 96000;
    Add(category, b);

    ConversionProfile p;
    p.aspect = "4:3";
    p.format = "keep";
    p.vcodec = "keep";
    // A sets no channels, bit rate or sample rate of its own, so all three come from the aac
    // table's first entries. The video bit rate is the first of the item's own list, and format
    // and vcodec are never written.
    EXPECT_TRUE(catalogue.ApplyFormatDefaults("A", p));
    EXPECT_EQ(p.vframerate, "original");
    EXPECT_EQ(p.vresolution, "640x480");
    EXPECT_EQ(p.vbitrate, "800000");
    EXPECT_EQ(p.aspect, "");  // always taken, even empty
    EXPECT_EQ(p.pix_fmt, "yuv420p");
    EXPECT_EQ(p.achannel, 2);  // from the codec table
    EXPECT_EQ(p.abitrate, 128000);
    EXPECT_EQ(p.asamplerate, 44100);
    EXPECT_EQ(p.format, "keep");
    EXPECT_EQ(p.vcodec, "keep");

    // B has no frame rate default, so the first rate of the libx264 table is used. B has no bit
    // rate list, so 800000 from A's run stays. Its own channel list and audio bit rate default win
    // over the codec table.
    EXPECT_TRUE(catalogue.ApplyFormatDefaults("B", p));
    EXPECT_EQ(p.vframerate, "25");        // the codec table's first rate
    EXPECT_EQ(p.vresolution, "640x480");  // no default: unchanged
    EXPECT_EQ(p.vbitrate, "800000");
    EXPECT_EQ(p.achannel, 1);
    EXPECT_EQ(p.abitrate, 96000);
}

TEST(FormatCatalogue, ResolveFormatOptionsFollowsGivenCodecs)
{
    FormatCatalogue catalogue;
    catalogue.audio_codecs["libopus"] = {"Opus", "libopus", {48000}, {128000}, {2}};
    catalogue.video_codecs["libvpx"] = {"VP8", "libvpx", {"24", "25"}};
    auto& category = catalogue.categories.emplace_back();
    FormatItem item = Item(20001, "WebM");
    item.vcodec = "libvpx";
    item.acodec = "libvorbis";
    item.ico = "webm.png";
    item.resolutions = {"640x480"};
    item.audio_sample_rates = {44100};
    item.resolution_default = "640x480";
    item.vcodec_codes = {"libvpx"};
    item.fix_flags = kFixResolution;
    Add(category, item);

    FormatItem out;
    // Filled in beforehand to show which lists a resolve replaces and which it leaves.
    out.frame_rates = {"old"};
    out.channels = {9};
    // "nocodec" is in no table, so the old frame rates remain. libopus is known, so its channels
    // {2} replace {9}, yet the item's own sample rates are kept over the codec's 48000.
    ASSERT_TRUE(catalogue.ResolveFormatOptions("WebM", out, "nocodec", "libopus"));
    EXPECT_EQ(out.id, 20001);
    EXPECT_EQ(out.vcodec, "nocodec");
    EXPECT_EQ(out.acodec, "libopus");
    EXPECT_EQ(out.fix_flags, kFixResolution);
    EXPECT_EQ(out.vcodec_codes, item.vcodec_codes);
    EXPECT_EQ(out.resolutions, item.resolutions);
    EXPECT_EQ(out.frame_rates, std::vector<std::string>{"old"});     // unknown codec: kept
    EXPECT_EQ(out.audio_sample_rates, std::vector<int32_t>{44100});  // the item's own list wins
    EXPECT_EQ(out.channels, std::vector<int32_t>{2});
    EXPECT_EQ(out.ico, "");  // not copied
    EXPECT_EQ(out.resolution_default, "");

    // The same out is reused: libvpx now replaces the frame rates, while the unknown "none" leaves
    // the {2} from the first call.
    ASSERT_TRUE(catalogue.ResolveFormatOptions("WebM", out, "libvpx", "none"));
    EXPECT_EQ(out.frame_rates, (std::vector<std::string>{"24", "25"}));
    EXPECT_EQ(out.channels, std::vector<int32_t>{2});  // unknown audio codec: kept
}

}  // namespace
