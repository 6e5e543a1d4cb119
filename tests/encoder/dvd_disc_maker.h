#pragma once
// DVD-Video folders made at test time with ffmpeg's DVD target, spumux and dvdauthor.

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// One title, in a title set of its own.
struct DvdTitleContent {
    int seconds = 3;  // 1 to 59
    // A lavfi audio source per audio stream (each made AC-3 stereo); the streams' languages are "en",
    // "fr", "es" ... in order.
    std::vector<std::string> audio = {"anullsrc=r=48000:cl=stereo", "sine=f=440:r=48000"};
    // Where each audio stream starts after the picture, in seconds (as a track that begins later on a disc
    // does); streams not listed start with it.
    std::vector<double> audio_starts;
    // One subpicture stream, language "de": a white box at 100,100, 200x80, shown from the start until
    // 0.2 s before the end.
    bool subpicture = true;
};

// The box the subpicture shows, in the 720x576 frame.
inline constexpr int kDvdBoxX = 100, kDvdBoxY = 100, kDvdBoxWidth = 200, kDvdBoxHeight = 80;

// Makes dir/name, a PAL DVD-Video folder (name/VIDEO_TS with upper-case file names) holding the
// titles in order, title set n for title n; its path, or empty when a tool failed.
std::string MakeDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& titles);

// Copies a disc made by MakeDvdDisc to the folder to with its names in mixed case (Video_Ts/Vts_01_0.Ifo,
// Vts_01_1.Vob ...); to, or empty when a copy failed.
std::string CopyDvdDiscInMixedCase(const std::string& disc, const std::string& to);
