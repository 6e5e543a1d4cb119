#pragma once
// What a DVD-Video disc's information files must hold before libdvdread is given them. libdvdread
// trusts the files: a title set's file that calls itself the video manager's, or a table that
// points past the file's end, makes it read wild memory, free twice or ask for gigabytes. These
// checks refuse such files with a message; what they cannot see is left to the reader process
// (dvd_title_info).

#include <string>

// Checks the information files libdvdread would read of the disc at path (the folder that holds
// VIDEO_TS, VIDEO_TS itself, or the folder of the files): VIDEO_TS.IFO when manager, VTS_01_0.IFO
// when title_set; each the .IFO, or its .BUP when the .IFO is missing, found as libdvdread finds
// them. True when they pass (a path that is no folder passes: libdvdread refuses it by itself);
// false with message saying which file is damaged and how.
bool CheckDvdInformationFiles(const std::string& path, bool manager, bool title_set, std::string& message);

// The same check of one file's bytes: the video manager's (title_set 0) or a title set's. Empty when
// they pass, else what is wrong.
std::string CheckDvdInformationBytes(const std::string& bytes, int title_set);
