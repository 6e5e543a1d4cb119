#pragma once
// The encoder's command line, built from an output profile.

#include <string>
#include <vector>

#include "engine/conversion_profile.h"
#include "engine/edit_settings.h"
#include "script/script_writer.h"

// The encoder in the program folder ("/ffmpeg" alone when the folder is unknown).
std::string EncoderProgramPath();

// The encoder options for an output profile, one argument per element, in the encoder's order.
// An option whose value is empty (or a zero audio number) is left out.
std::vector<std::string> MakeCodecOptions(const ConversionProfile& profile);

// Whether the output's size is the one "original" gives: "original" itself, or the source's size (made even) that
// it resolved to; also none at all (no "-s": the encoder keeps the frame the script gives). A size the user or the
// format set is not, even where it equals the source's.
bool SizeLeftToSource(const ConversionProfile& output, const ConversionProfile& source);

// Whether the output keeps a frame of its own, set by the user or the format (a size not left to the source, or
// an imposed aspect): a crop is then fitted into it between black bars.
bool KeepsSetFrame(const ConversionProfile& output, const ConversionProfile& source);

// The output profile for the picture the edits leave. With the size left to the source ("original", or the
// source's own size as it resolved) and no aspect imposed by the format, a crop keeps its shape:
// the output takes the crop's size and display aspect (of the source's pixels, upright); an odd-sized source
// without margins takes its sides made even and keeps its own display aspect. Otherwise the profile as it is.
ConversionProfile CroppedOutputProfile(const ConversionProfile& output, const ConversionProfile& source,
                                       const EditSettings& edit);

// The frame the encoder writes for the profile: its size ("original" the source's, made even) and the display
// aspect "-aspect" gives it, with the source's display aspect; zero sizes when the size is not known.
OutputFrame OutputFrameOf(const ConversionProfile& output, const ConversionProfile& source);

// A whole encoder run: the program, "-i" input, the options, then the output path.
std::vector<std::string> MakeEncoderCommand(const std::string& input, const ConversionProfile& profile,
                                            const std::string& output);

// The command as one line for the log: arguments joined by spaces, the input, the preset and the
// output in double quotes.
std::string CommandLineText(const std::vector<std::string>& argv);
