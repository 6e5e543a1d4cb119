#pragma once
// The rounded outline of the skinned windows.

#include <QRegion>
#include <QSize>

class QWidget;

// A rounded rectangle over a client area of the size, from (0, 0) to (width + 1, height + 1), with
// corner ellipses of ellipse x ellipse pixels.
QRegion RoundedWindowRegion(const QSize& client, int ellipse);

// Makes that region the window's outline and repaints; false when the region comes out empty.
bool SetRoundedWindowRegion(QWidget* window, int ellipse);
