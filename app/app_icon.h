#pragma once
// The application's icon (window, taskbar), painted at the sizes the window system asks for.

#include <QIcon>
#include <QImage>
#include <vector>

// The icon's pictures, one per size; any thread may paint them (the main window has them painted
// while it builds itself).
std::vector<QImage> PaintApplicationIconPictures();

// The icon of those pictures; on the UI thread.
QIcon ApplicationIcon(const std::vector<QImage>& pictures);
