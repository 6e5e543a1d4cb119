/*
 * Opens a DVD-Video disc through libdvdread with a logger that drops every message. Information
 * files are opened only through a non-null disc reader.
 */
#include "engine/dvd_disc.h"

#include <sys/stat.h>

namespace {

void Discard(void*, dvd_logger_level_t, const char*, va_list) {}

const dvd_logger_cb kQuietLogger = {Discard};

}  // namespace

DvdReader OpenDvdQuietly(const std::string& path)
{
    struct stat st {};
    // Only a folder or a block device reaches DVDOpen2; a path that stat cannot read also yields
    // null.
    if (path.empty() || stat(path.c_str(), &st) != 0 || !(S_ISDIR(st.st_mode) || S_ISBLK(st.st_mode)))
        return nullptr;
    return DvdReader(DVDOpen2(nullptr, &kQuietLogger, path.c_str()));
}

DvdIfo OpenDvdIfo(const DvdReader& reader, int title_set)
{
    // A null reader gives a null handle without calling ifoOpen.
    return DvdIfo(reader ? ifoOpen(reader.get(), title_set) : nullptr);
}
