#pragma once
// The item list's small image: a 16 x 15 film frame shown at the start of every row.

#include <QIcon>

QIcon ListItemImage();
