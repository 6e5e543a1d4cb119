/*
 * Makes test media by running ffmpeg with option strings into a temporary folder, and joins
 * separately made pieces into one file.
 */
#include "tests/support/media_fixtures.h"

#include <filesystem>
#include <fstream>

std::string MakeMediaFixture(const TempDir& dir, const std::string& name, const std::string& options)
{
    const std::string path = dir.file(name);
    // The output path is wrapped in single quotes; the options go in as given.
    if (!RunCommand("ffmpeg -nostdin -v error -y " + options + " '" + path + "'"))
        return "";
    return path;
}

std::string MakeJoinedMediaFixture(const TempDir& dir, const std::string& name, const std::vector<std::string>& pieces)
{
    const std::string path = dir.file(name);
    std::ofstream joined(path, std::ios::binary | std::ios::trunc);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::string piece = MakeMediaFixture(dir, name + ".piece" + std::to_string(i), pieces[i]);
        if (piece.empty())
            return "";
        joined << std::ifstream(piece, std::ios::binary).rdbuf();
        // Each piece is removed once its bytes are appended, so only the joined file stays.
        std::filesystem::remove(piece);
    }
    joined.close();
    // Checking the stream after close reports a failed write as an empty text.
    return joined ? path : "";
}
