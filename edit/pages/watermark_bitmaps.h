#pragma once
// The pictures the watermark pages leave in the program folder's "temp" folder for the conversion
// script: a 24-bit BMP at the watermark's size and, for pictures with alpha, a grey mask BMP in
// which white is opaque. Files are named after fresh GUIDs.

#include <string>

#include "controls/picture_file.h"

// A new GUID in its registry form with braces and upper-case digits, 38 characters.
std::string NewGuidString();

// "<program folder>/temp/<new GUID><extension>"; empty when the program folder is unknown.
std::string NewTempImagePath(const char* extension);

// Loads the picture at sourcePath, scales it to width x height (high-quality filtering, each
// side capped at kMaxPictureSide) and writes it as a 24-bit BMP with straight colours to
// bmpPath; when the picture has alpha, also the grey mask of that alpha to maskPath. A width or
// height of 0 or less means no overlay: nothing is written. True only when the mask was written;
// bmpWritten (optional) tells whether the BMP was.
bool SaveImageAsBmpWithMask(const std::string& maskPath, const std::string& sourcePath, const std::string& bmpPath,
                            int width, int height, bool* bmpWritten = nullptr);

// Removes a file the pages wrote earlier; a missing file is fine.
void RemoveWatermarkFile(const std::string& path);
// Removes a stored path of an earlier commit (maybe by an earlier page), but only when it lies in
// the "temp" folder: the pages delete nothing of the user's.
void RemoveStoredWatermarkFile(const std::string& path);
