#pragma once
// libdvdread handles for a DVD-Video disc, opened without libdvdread's console messages (its banner
// about encrypted discs would otherwise land on the user's terminal at every read).

#include <memory>
#include <string>

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>

struct DvdReaderClose {
    void operator()(dvd_reader_t* reader) const { DVDClose(reader); }
};
struct IfoClose {
    void operator()(ifo_handle_t* ifo) const { ifoClose(ifo); }
};
using DvdReader = std::unique_ptr<dvd_reader_t, DvdReaderClose>;
using DvdIfo = std::unique_ptr<ifo_handle_t, IfoClose>;

// Opens a folder that holds VIDEO_TS (or VIDEO_TS itself; names in any case) or a block device.
// Null for an empty path, any other kind of file and a disc libdvdread cannot open. Encrypted discs
// cannot be read: there is no CSS library.
DvdReader OpenDvdQuietly(const std::string& path);

// The video manager's information (title set 0) or a title set's; null when it cannot be read.
DvdIfo OpenDvdIfo(const DvdReader& reader, int title_set);
