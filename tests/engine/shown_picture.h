#pragma once
// The first video stream of a file as ffprobe sees it, the way a player shows it, and the container's length.

#include <string>

struct Picture {
    int width = 0, height = 0;     // as stored
    int sar_num = 0, sar_den = 0;  // 0: not given
    int rotation = 0;              // of the display matrix, degrees
    std::string rate;              // r_frame_rate, e.g. "30000/1001"
    double duration = 0;           // of the container, seconds

    bool on_its_side() const;
    int shown_width() const;
    int shown_height() const;
    // Width over height as a player shows it: square pixels when no sample aspect is given.
    double shown_aspect() const;
    // One frame at r_frame_rate; 0 when there is no rate.
    double frame_seconds() const;
};

// Zero sizes when the file has no video stream; the duration is still read.
Picture ProbePicture(const std::string& path);

// From the file's start to the end of its last video frame, by the packets' own times: how long the picture
// plays, whatever the rate does and however long the other streams run; 0 without video.
double PictureSeconds(const std::string& path);
