#pragma once
// The rule that names conversion outputs: never a name already in use, never an existing file.
// The engine names each item's output with it; the encoder front uses it again when a file took
// the name while the conversion ran.

#include <string>
#include <vector>

// True when the path is one of the names (exact comparison) or a file of that name exists.
bool IsOutputNameTaken(const std::string& path, const std::vector<std::string>& names);

// folder/title.ext, else the first folder/title(n).ext, n counting from 1, that is not taken. The
// extension comes with its dot (or is empty); an empty folder names a file of the current folder.
std::string UniqueOutputPath(const std::string& folder, const std::string& title, const std::string& extension,
                             const std::vector<std::string>& names);
