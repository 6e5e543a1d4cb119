#pragma once
// The palette of the shipped skin: a calm light body, a slate title band and one accent colour.

#include <QColor>

namespace theme {

// The body of every dialog; the dialogs' static controls paint on this very grey.
inline const QColor kBody(228, 228, 228);
// The edit pages' background.
inline const QColor kPage(227, 227, 227);
// Cards and panels that stand out from the body (list area, menu rows).
inline const QColor kPanel(247, 248, 250);
inline const QColor kWhite(255, 255, 255);
inline const QColor kBorder(176, 182, 190);
inline const QColor kBorderLight(206, 210, 216);
inline const QColor kShadow(0, 0, 0, 28);
inline const QColor kText(32, 36, 42);
inline const QColor kTextMuted(104, 112, 122);
inline const QColor kTextDisabled(160, 164, 170);

// Title bands, the loading window and the preview area.
inline const QColor kSlate(46, 55, 66);
inline const QColor kSlateLight(64, 75, 89);
inline const QColor kSlateDark(34, 41, 50);
inline const QColor kOnSlate(238, 241, 245);
inline const QColor kVideo(22, 25, 30);

// The accent: selection, primary buttons, progress, active slider channels.
inline const QColor kAccent(47, 111, 179);
inline const QColor kAccentLight(74, 137, 204);
inline const QColor kAccentDark(34, 87, 144);
inline const QColor kAccentTint(226, 236, 248);

// Closing a window is the one warning colour, shown only under the pointer.
inline const QColor kDanger(196, 64, 64);

// Colours the controls treat as transparent in their bitmaps.
inline const QColor kSliceKey(192, 192, 192);
inline const QColor kMagentaKey(255, 0, 255);

}  // namespace theme
