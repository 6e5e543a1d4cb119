// Which paths name a DVD title set: the one rule the script reader, the conversion, the panel player
// and the preview all go by.

#include <gtest/gtest.h>

#include "script/dvd_title_set.h"

namespace {

TEST(DvdTitleSetPath, OnlyAnIfoExtensionInAnyCaseNamesATitleSet)
{
    const struct {
        const char* path;
        bool dvd;
    } paths[] = {
        {"/m/VIDEO_TS/VTS_01_0.IFO", true},
        {"/m/VIDEO_TS/vts_01_0.ifo", true},
        {"/m/VIDEO_TS/VIDEO_TS.IFO", true},
        {"/m/x.IfO", true},
        {"x.ifo", true},
        // A name that only ends in the letters is a media file.
        {"/m/notanifo", false},
        {"/m/VTS_01_0IFO", false},
        {"ifo", false},
        {"fo", false},
        {"", false},
        {"/m/VTS_01_1.VOB", false},
        {"/m/film.info", false},
        {"/m/clip.ifox", false},
        {"/m/VTS_01_0.IFO.mkv", false},
        {"/m/VIDEO_TS.IFO/VTS_01_1.VOB", false},
    };
    for (const auto& p : paths)
        EXPECT_EQ(encoder::IsDvdTitleSetPath(p.path), p.dvd) << p.path;
}

}  // namespace
