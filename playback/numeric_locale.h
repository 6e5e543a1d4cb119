#pragma once
// mpv refuses to start unless LC_NUMERIC is "C", and QApplication sets every locale category from
// the environment when it is made. Mains call this right after making their QApplication; the rest
// of the user's locale (texts, collation) stays.

void UseCNumericLocale();
