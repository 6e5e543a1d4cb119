#pragma once
// The four format tables, read in their fixed order into a catalogue. main() starts the reading on a
// worker as soon as the numeric locale is set, so that the main window, which needs the tables while
// it sets itself up, finds them read instead of parsing them on the UI thread.

#include <optional>
#include <string>

#include "engine/catalogue_xml.h"
#include "engine/format_catalogue.h"

struct FormatTables {
    std::string folder;  // the program folder they were read from, with its separator
    FormatCatalogue catalogue;
    // The remembered format's read; only when the three tables before it were read.
    std::optional<ProfileLoadStatus> current_format;
};

// Each table only after the one before it was read; a table that fails ends the reading there.
FormatTables ReadFormatTables(const std::string& folder);

// Starts ReadFormatTables for the program folder on a worker (once; nothing when the folder is unknown).
void StartReadingFormatTables();

// The worker's tables when it read `folder`, once; nothing otherwise (not started, another folder).
std::optional<FormatTables> TakeStartedFormatTables(const std::string& folder);
