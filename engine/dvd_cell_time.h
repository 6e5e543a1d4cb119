#pragma once
// What a title set's VOB data say of its cells' playing times. A cell's time in the information file
// is four bytes that nothing else confirms: one damaged byte makes a 5 s cell last hours. The data
// tell the truth: every VOB unit starts with a navigation pack that holds the presentation times of
// its unit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A cell of a title set's VOB data: its sectors (2048 bytes each, counted from the start of the set's
// first title VOB, the VOB files taken as one), its playing time and where its last VOB unit starts.
struct DvdCell {
    uint32_t first_sector = 0;
    uint32_t last_sector = 0;
    int64_t ms = 0;
    uint32_t last_unit_sector = 0;
};

// The playing time of the VOB data (the files in order, taken as one; 2048-byte sectors) from the
// unit at first_sector to the end of the unit at last_unit_sector, in ms: from the start time of the
// first navigation pack to the end time of the last. Nothing when a sector is outside the files or
// holds no navigation pack of its own place (its stated sector differs).
std::optional<int64_t> MeasureDvdCellMs(const std::vector<std::string>& vobs, uint32_t first_sector,
                                        uint32_t last_unit_sector);

// A cell's playing time that its data cannot hold (longer than they measure, by more than a unit's
// worth) is replaced by what they measure; a cell that cannot be measured keeps its time.
void CorrectDvdCellTimes(const std::vector<std::string>& vobs, std::vector<DvdCell>& cells);
