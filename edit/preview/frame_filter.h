#pragma once
// A filter graph text of the kind mpv's lavfi filter takes (one unlabelled input and output) run
// in-process over one decoded picture. Any thread.

#include <QImage>
#include <string>

struct AVFrame;

// The graph's output for the picture, as a Format_RGB32 image; the graph must end in packed
// 32-bit RGB ("bgr0"/"bgra"). False with a message when the graph cannot be built or run.
bool FilterFrame(const AVFrame& frame, const std::string& graph, QImage& picture, std::string& message);
