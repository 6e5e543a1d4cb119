#include "media_fixtures.h"

std::string MakeMediaFixture(const TempDir& dir, const std::string& name, const std::string& options)
{
    const std::string path = dir.file(name);
    if (!RunCommand("ffmpeg -nostdin -v error -y " + options + " '" + path + "'"))
        return "";
    return path;
}
