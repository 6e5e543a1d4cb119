#pragma once
// The program folder and the path helpers every part of the system finds its files with.

#include <string>

// The folder of the program file, without a trailing '/'.
bool GetAppPath(std::string& folder);
// The same folder with a trailing '/'.
bool GetAppPathWithSeparator(std::string& folder);
// Makes GetAppPath answer with the given folder (tests run against a temporary program folder).
// An empty text restores the real program folder.
void SetAppPathOverride(const std::string& folder);

// Split at the last '/'; false (output untouched) when the path has none.
bool GetFileDir(const std::string& path, std::string& dir);
bool GetFileName(const std::string& path, std::string& name);
// The file name without its last extension.
bool GetFileTitle(const std::string& path, std::string& title);

// Deletes the regular files in folder whose name ends with extension (with its dot),
// compared without regard to case. Failures are silent.
void DeleteFilesByExtension(const std::string& extension, const std::string& folder);
