#pragma once
// Before the first font can be matched, fontconfig reads its whole configuration, a few milliseconds
// of the start. main() starts that on a helper from its first line, beside the application object;
// the helper that then fills Qt's font database, and the window before its first text, wait for it,
// so that no thread reads the configuration a second time while the first is still at it.

// Starts reading the configuration on a helper (once).
void StartFontConfiguration();

// Returns when the configuration is read: reads it here when the helper has not begun; at once when
// nothing was started (tests, tools).
void AwaitFontConfiguration();
