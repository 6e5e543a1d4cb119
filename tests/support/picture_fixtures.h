#pragma once
// Picture files made at test time that no drawing program would write: too large to decode, yet
// tiny on disk.

#include <string>

#include "tests/support/temp_dir.h"

// Writes dir/name: a black 8-bit grey PNG of width x height, deflated as it is written. Its header
// is sound; decoding it needs width x height bytes. The full path, or an empty text when it could
// not be written.
std::string MakeBlackGreyPng(const TempDir& dir, const std::string& name, int width, int height);
