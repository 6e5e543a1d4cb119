/*
 * Finds the temp folder under the program folder through GetAppPath and creates or empties it with
 * POSIX calls.
 */
#include "app/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "common/app_path.h"

namespace {

bool TempFolderPath(std::string& path)
{
    std::string folder;
    if (!GetAppPath(folder))
        return false;
    path = folder + "/temp";
    return true;
}

}  // namespace

bool CreateTempFolder()
{
    std::string path;
    if (!TempFolderPath(path))
        return false;
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    const int error = errno;
    return error != ENOENT && error != ENOTDIR && error != EROFS;
}

bool RemoveTempFolder()
{
    std::string path;
    if (!TempFolderPath(path))
        return false;
    DeleteFilesByExtension(".bmp", path);
    DeleteFilesByExtension(".png", path);
    ::rmdir(path.c_str());
    return true;
}
