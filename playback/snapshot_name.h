#pragma once
// Snapshot file names: the folder, then the local date and time as plain decimal numbers run
// together (year, month, day, hour, minute, second), then ".png". Such names can repeat (two
// snapshots in one second; 11 January and 1 November), so an existing file gets "(1)", "(2)", ...
// before ".png" instead of being replaced.

#include <ctime>
#include <string>

// folder ends with a separator.
std::string SnapshotBaseName(const std::string& folder, const std::tm& localTime);
// The first of path, then path with "(1)", "(2)", ... before its ".png", that names no file.
std::string FirstFreeSnapshotPath(const std::string& path);
// Both together for the given time.
std::string MakeSnapshotFileName(const std::string& folder, const std::tm& localTime);
