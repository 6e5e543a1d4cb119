#pragma once
// DVD-Video folders made at test time with ffmpeg's DVD target, spumux and dvdauthor.

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// One title, in a title set of its own unless it joins the one before.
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
    // The next title (and program chain) of the title set of the title before, rather than a title set
    // of its own. The set declares as many audio streams as its titles have at most, and the
    // subpicture stream when one of them has it; dvdauthor marks every declared audio stream present
    // in every chain of the set, the subpicture stream only in the chains of titles that have it.
    bool joins_previous_title_set = false;
};

// The box the subpicture shows, in the 720x576 frame.
inline constexpr int kDvdBoxX = 100, kDvdBoxY = 100, kDvdBoxWidth = 200, kDvdBoxHeight = 80;

// Makes dir/name, a PAL DVD-Video folder (name/VIDEO_TS with upper-case file names) holding the
// titles in order, a title set for each title that does not join the one before; its path, or empty
// when a tool failed.
std::string MakeDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& titles);

// Makes dir/name, a PAL DVD-Video folder whose one title set holds the clips once, in order, and plays
// them through one program chain (a title) per entry of chains, each naming the clips it plays in
// order: {{0, 1}, {0}, {1}} is a "play all" title before a title per part. The streams are those of
// the first clip (every clip must carry as many). Its path, or empty when a tool failed.
std::string MakePlayAllDvdDisc(const TempDir& dir, const std::string& name, const std::vector<DvdTitleContent>& clips,
                               const std::vector<std::vector<int>>& chains);

// The clips of the play-all discs the tests make: 3 s and 8 s, without a subpicture stream.
std::vector<DvdTitleContent> ThreeAndEightSecondClips();

// Points the disc's title (0-based, in the title table of VIDEO_TS.IFO) at the program chain of
// another title of its title set, as discs whose titles share a chain do; false when the table has no
// such titles.
bool ShareTitleChain(const std::string& disc, int title, int with_title);

// Splits the disc's VTS_01_1.VOB after its first sectors (2048 bytes each) into VTS_01_1.VOB and
// VTS_01_2.VOB, as a disc stores a title set of more than 1 GB; false when it cannot.
bool SplitTitleVob(const std::string& disc, int first_sectors);

// Copies a disc made by MakeDvdDisc to the folder to with its names in mixed case (Video_Ts/Vts_01_0.Ifo,
// Vts_01_1.Vob ...); to, or empty when a copy failed.
std::string CopyDvdDiscInMixedCase(const std::string& disc, const std::string& to);

// Writes bytes over the disc's file VIDEO_TS/name from offset, as damage on a disc changes them; false
// when the file is shorter.
bool OverwriteDiscFile(const std::string& disc, const std::string& name, size_t offset, const std::string& bytes);

// Where the playing time (hours, minutes, seconds, frames) of a cell of a program chain of title set 1
// (both 0-based) is in VTS_01_0.IFO; 0 when there is no such cell.
size_t CellTimeOffset(const std::string& disc, int chain, int cell);

// Damages the disc so that libdvdread stalls on it, as on a drive whose reads never return: the title
// set's part-of-title table claims more entries than it holds, so libdvdread turns to VTS_01_0.BUP,
// which becomes a FIFO that no one writes to (opening it waits for ever). False when it cannot.
bool MakeDiscStallItsReader(const std::string& disc);
