#pragma once
// English names of the two-letter language codes that DVD streams carry.

#include <string>

// The name for a two-letter code compared without regard to case; "??" for a null, empty or
// unknown code.
std::string GetDvdLanguageName(const char* code);
