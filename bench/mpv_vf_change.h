#pragma once
// The anchor of the preview's change-to-frame: libmpv's own time from a change of its video filters
// to the first frame drawn through the new ones, with nothing of the preview around it. A bare player
// with a software render context plays the clip through one lavfi graph, drawn at once whenever a
// frame waits; after some seconds of playing the graph is replaced without waiting (as a client whose
// drawing never waits for its calls), and the frames drawn from then on are looked at.

#include <QImage>
#include <QSize>
#include <functional>
#include <string>
#include <vector>

// Whether a drawn frame shows the change; the frame drawn last before it is given too.
using ShowsChange = std::function<bool(const QImage& frame, const QImage& before)>;

struct VfChange {
    std::string graph;  // the lavfi graph set
    ShowsChange shows;
};

// Plays clip through `first` drawn at size, for playSeconds, then makes each change in turn, a
// second after the one before has shown. The milliseconds from each change to its first frame (-1:
// not within 10 s); empty with a message on stderr when the player cannot start.
std::vector<double> MpvVfChangeToFrame(const std::string& clip, QSize size, const std::string& first,
                                       const std::vector<VfChange>& changes, double playSeconds);
