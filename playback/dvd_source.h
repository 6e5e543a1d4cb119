#pragma once
// DVD title sets play through mpv's DVD support: the folder of the information file is the DVD
// device and the title is opened as "dvd://N". mpv opens neither the information file itself nor
// a disc whose file names are lower case.

#include <string>

// Whether the path's last three characters are "ifo" in any case (dot or not).
bool IsDvdTitleSetPath(const std::string& path);

struct DvdPlayback {
    std::string device;  // the folder holding the information file
    std::string url;     // "dvd://N"
};

// title: 0-based.
DvdPlayback DvdPlaybackFor(const std::string& ifoPath, int title);

// The 0-based DVD title whose title set an information file describes (the first title of that
// set on the disc); -1 when the disc or the title cannot be found.
int DvdTitleOfTitleSet(const std::string& ifoPath);
