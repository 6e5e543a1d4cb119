#pragma once
// The trim markers on the edit dialog's progress slider: where a dragged marker leaves the two
// times, and each time's place on the slider. Times are milliseconds; a time text that does not
// parse stands for the committed trim's time.

#include <cstdint>
#include <string_view>

struct TrimTimes {
    int64_t start = 0;
    int64_t end = 0;

    friend bool operator==(const TrimTimes&, const TrimTimes&) = default;
};

// The start marker dragged to `ms`; the end is the End text's time. A start within the end's last
// whole second (compared in whole seconds) goes exactly one second before the end. The start never
// goes below 0, so an end under one second leaves the start at 0, less than a second before it.
// The duration is not checked.
TrimTimes TrimStartFromSlider(int64_t ms, std::string_view end_text, TrimTimes committed);

// The end marker dragged to `ms`; the start is the Start text's time (never below 0). An end within
// a whole second of the start goes exactly one second after it. The duration is not checked.
TrimTimes TrimEndFromSlider(int64_t ms, std::string_view start_text, TrimTimes committed);

// A marker's place on the 0..100 slider: whole seconds of the time over whole seconds of the
// duration, truncated. A source shorter than one second is measured in milliseconds; a duration of
// 0 or less puts every marker at 0. Times past the duration stay at 100.
int TrimStartPercent(std::string_view start_text, TrimTimes committed, int64_t duration_ms);
int TrimEndPercent(std::string_view end_text, TrimTimes committed, int64_t duration_ms);
