#pragma once
// The program's log file.

#include <string>

// Sends every logger's entries to a rolling log file at path: at most max_file_size bytes per
// file, with backup_count older files (path.1, path.2, ...). immediate_flush writes each entry
// through at once. Calling it again replaces the previous file. False, with nothing attached,
// when the file cannot be opened for writing.
bool InitLogFileAppender(const std::string& path, long max_file_size, int backup_count, bool immediate_flush);
