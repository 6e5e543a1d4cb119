#pragma once
// What a DVD-Video disc's information files say about the titles of its first title set: a label for
// each audio and each subpicture stream, and a playing time.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/dvd_cell_time.h"

// Reads title set 1 of the disc at path (the folder that holds its information file, the folder that
// holds VIDEO_TS, or a block device): what the DVD task converts. Appends "[n] <language> <coding>
// <channels>" per audio stream and "[n] <language>" per subpicture stream that the program chains of
// its titles carry, each stream once, numbered from 1 in stream order. The duration is that of the
// set's VOB data, which a conversion reads whole: the playing time of its cells (ReadTitleSetCells),
// in ms, not of its chains, which may play a cell twice ("play all" beside each part) or leave cells
// to chains no title names. A title whose program chain is not in the set's table is skipped. False,
// with the outputs untouched and the reason in message, when the disc or an information file cannot be
// read (a damaged one included) or no title of title set 1 has its program chain.
//
// The information files are checked first (dvd_ifo_check.h); libdvdread then reads them in a fork of
// this process that is killed past a time limit (SetDvdReaderTimeLimit), so that no damaged disc
// crashes or hangs the program. The cells' times are held against the VOB data (dvd_cell_time.h).
bool ReadTitleSetStreamsAndLength(const std::string& path, std::vector<std::string>& audio_labels,
                                  std::vector<std::string>& subtitle_labels, int64_t& duration_ms,
                                  std::string& message);

// The cells of title set 1 as its VOB files hold them: every cell a program chain of the set plays,
// once however many chains play it, in the order of the data, read as ReadTitleSetStreamsAndLength
// reads them. False, with cells untouched and the reason in message, when the disc or the set's
// information cannot be read.
bool ReadTitleSetCells(const std::string& path, std::vector<DvdCell>& cells, std::string& message);

// The 0-based title of the disc's title table that plays title set 1 (what "dvd://N" of a player
// names), for the folder that holds the information files or the folder above it; nothing when the
// disc cannot be read (the video manager's file read as the reader above reads it) or no title is in
// title set 1.
std::optional<int> FindFirstTitleSetTitle(const std::string& dvd_folder);

// How long the reader process may take before it is killed and the disc counts as unreadable; 15 s
// unless set (tests and the fuzz target shorten it).
void SetDvdReaderTimeLimit(std::chrono::milliseconds limit);

// A DVD playing time (hours, minutes, seconds as two BCD digits each; the fourth byte's top two bits
// the frame rate, 01 for 25 and 11 for 29.97, its low six bits the frames as BCD) in ms. Frames count
// only with a frame rate; digits are taken as they are.
int32_t DvdTimeToMs(uint8_t hours, uint8_t minutes, uint8_t seconds, uint8_t frames);

// The language name of a stream: its two-letter code when the language type is 1, else "??".
std::string DvdStreamLanguage(int language_type, uint16_t language_code);
// "[number] <language> <coding> <channels>" from the attributes' three-bit coding mode and channel
// field; modes and channel counts without a name are "unknown".
std::string DvdAudioLabel(int number, const std::string& language, int coding_mode, int channels);
// "[number] <language>".
std::string DvdSubtitleLabel(int number, const std::string& language);
