#pragma once
// Pieces of ffmpeg filtergraph text: numbers written the same in every locale, and escaping of
// arbitrary text (file names) for a filter option inside a graph.

#include <string>

namespace encoder {

// Fixed notation, at most six decimals, no trailing zeros ("0.5", "-12", "0.000001").
std::string FormatNumber(double value);

// Escapes text for use as a filter option value written inside a filtergraph description
// (both levels: the option parser's and the graph parser's).
std::string EscapeFilterValue(const std::string& text);

}  // namespace encoder
