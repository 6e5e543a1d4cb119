#pragma once
// DVD title sets play what their conversion reads: the title set's VOB data, that is its cells, each
// once, in the order the VOB files hold them, as one timeline. mpv's own DVD support would play one
// title, which on a "play all" disc is a part of the data or plays a cell twice. The timeline is an
// mpv EDL with a segment per cell, a byte range of the VOB files read by libavformat, its length the
// cell's playing time: each cell's clock starts afresh, as the encoder closes up the jumps between
// them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/dvd_title_info.h"

// The mpv address that plays the title set an information file (".../VIDEO_TS/VTS_01_0.IFO")
// describes; empty when there is none.
using DvdSourceLookup = std::function<std::string(const std::string& ifoPath)>;

// A VOB file of a title set and its size in bytes.
struct DvdVobFile {
    std::string path;
    uint64_t size = 0;
};

// The EDL of the cells over the VOB files (in order, taken as one); a cell that runs from one file into
// the next reads both. Cells outside the files are left out; empty when none is left, or when a cell
// needs several files and a path holds '|' (which would split the list).
std::string DvdCellsSource(const std::vector<DvdVobFile>& vobs, const std::vector<DvdCell>& cells);

// The title set's VOB files as the encoder reads them and its cells from the information files.
std::string DvdTitleSetSource(const std::string& ifoPath);
