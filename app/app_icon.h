#pragma once
// The application's icon (window, taskbar), painted at the sizes the window system asks for.

#include <QIcon>

QIcon ApplicationIcon();
