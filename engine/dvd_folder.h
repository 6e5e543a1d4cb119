#pragma once
// Finding a DVD-Video folder's files. Disc file names are upper case (VIDEO_TS, VTS_01_0.IFO,
// VTS_01_1.VOB), but a copied folder may have them in any case, so every name is found without
// regard to case.

#include <string>
#include <vector>

// The path of the entry of folder whose name is name without regard to case (an exact match
// first); empty when there is none or the folder cannot be listed.
std::string FindNameNoCase(const std::string& folder, const std::string& name);

// The information file of title set 1 of a DVD folder picked by the user: the folder that holds
// VIDEO_TS or VIDEO_TS itself. Its real path, or empty when there is none.
std::string FindFirstTitleSetFile(const std::string& dvd_folder);

// The file of the disc at path (the folder that holds VIDEO_TS, VIDEO_TS itself, or the folder of the
// files) that libdvdread opens by that name: looked for in that folder (a VIDEO_TS named in upper or
// lower case standing for the folder above it), then in its VIDEO_TS and video_ts, in any case. Empty
// when there is none.
std::string FindDvdDiscFile(const std::string& path, const std::string& name);

// The title set 1 VOB files beside an information file, in number order: VTS_01_0.VOB when it
// exists, then VTS_01_1.VOB, VTS_01_2.VOB ... up to the first missing number, at most up to
// VTS_01_9.VOB.
std::vector<std::string> FindFirstTitleSetVobs(const std::string& folder);
