#pragma once
// The file of a stopped run. Encoded side by side, each encoder ends where the quit key finds it, and the one
// that ran ahead of the other (the sound, mostly: it is quicker to encode) has fed the muxer more, which writes
// all it holds; one ffmpeg encoding both has its sound ahead too, by less. The file's picture and sound would
// end apart, by seconds: they are cut to end together.

#include "encoder/command_line.h"
#include "encoder/output_file.h"

namespace encoder {

// Cuts the streams of output's temporary file where the earlier of those the stop ended ends (picture:
// video_stopped, sound: sound_stopped), when another goes on past it by more than a frame: the picture by
// where its pictures are shown (a group of reordered pictures stays or goes whole), the sound where the
// picture then ends. A stream whose encoder had ended by itself ends where its input does and sets no
// bound. A file that cannot be cut is kept as it is, after an error line: what the run made is not lost
// for it.
void EndStreamsTogether(const FrontOptions& options, OutputFile& output, bool video_stopped, bool sound_stopped);

}  // namespace encoder
