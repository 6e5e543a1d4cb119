#pragma once
// Reads the conversion script language: statements in order on the current clip ("last"), named clips by
// assignment, double-quoted (or triple-quoted) strings and locale-independent numbers.

#include <cstddef>
#include <string>
#include <string_view>

#include "script/script_model.h"

namespace encoder {

// Longer scripts are refused: the conversion tasks write a few hundred bytes.
inline constexpr size_t kMaxScriptBytes = 1024 * 1024;

// Parentheses, signs and calls nest at most this deep, and so do pictures laid over pictures.
inline constexpr int kMaxNesting = 256;

// Parses and evaluates script text. Lines end with CR or LF in any mix; the text ends at its first NUL byte.
// On failure message holds one line such as "line 3: unknown function \"Blur\"".
bool ParseScript(std::string_view text, Script& script, std::string& message);

// Reads and parses a script file; message also names the file when it cannot be read.
bool ReadScriptFile(const std::string& path, Script& script, std::string& message);

}  // namespace encoder
