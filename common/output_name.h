#pragma once
// The rule that names conversion outputs: never a name already in use, never an existing file.
// The engine names each item's output with it; the encoder front uses it again when a file took
// the name while the conversion ran.

#include <string>
#include <vector>

// True when the path is one of the names (exact comparison) or a file of that name exists.
bool IsOutputNameTaken(const std::string& path, const std::vector<std::string>& names);

// The first bytes of a UTF-8 text, at most limit, never ending inside a character.
std::string Utf8Prefix(const std::string& text, size_t limit);

// title + suffix as a file name within NAME_MAX bytes: the title is cut, on a UTF-8 character
// boundary, never the suffix (the number and the extension).
std::string FitFileName(const std::string& title, const std::string& suffix);

// folder/title.ext, else the first folder/title(n).ext, n counting from 1, that is not taken, each
// name fit within NAME_MAX by FitFileName. The extension comes with its dot (or is empty); an empty
// folder names a file of the current folder.
std::string UniqueOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                             const std::vector<std::string>& names);
