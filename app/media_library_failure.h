#pragma once
// The program's answer to a media library that cannot be loaded when it is first needed: its message
// in a warning box, shown from the UI thread's event loop whichever thread needed the library.

#include <string>

void ShowMediaLibraryFailure(const std::string& message);
