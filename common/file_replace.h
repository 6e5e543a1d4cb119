#pragma once
// Rewrites a whole file so that it keeps what it is: a crash never leaves half of it, a symbolic
// link stays a link, and the file's mode stays.

#include <string>

// Makes content the whole of the file at path. The new content is written to a new file beside
// the file and renamed over it, so the file is either the old or the new one. A symbolic link is
// followed and its target replaced; an existing file's mode (and, where allowed, its owner) carry
// over to the new one. Where no file can be made beside it (a folder the user may not write in),
// an existing writable file is rewritten in place: the content is complete in memory first, so
// only a failing disk can leave it part written. Anything but a regular file (a device, a FIFO,
// a folder) is never written. False when nothing was written; the file is then as it was.
bool ReplaceFileContent(const std::string& path, const std::string& content);
