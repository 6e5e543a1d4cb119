/*
 * Reads how ffprobe sees a file's first video stream and turns it into what a player shows. A
 * quarter turn swaps the shown width and height, the sample aspect ratio scales the aspect, and
 * one frame's length comes from the rate fraction. ProbePicture calls ffprobe twice, once for the
 * stream's fields and once for the container's duration. PictureSeconds instead reads every video
 * packet's time and length and measures from the container's start to the latest packet end.
 */
#include "tests/engine/shown_picture.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "tests/encoder/media_tools.h"

bool Picture::on_its_side() const
{
    // abs makes -90 and 90 alike. For example, -270 gives 270 % 180 = 90, which is on its side,
    // while 0 and 180 are not.
    return std::abs(rotation) % 180 == 90;
}

int Picture::shown_width() const
{
    return on_its_side() ? height : width;
}

int Picture::shown_height() const
{
    return on_its_side() ? width : height;
}

double Picture::shown_aspect() const
{
    if (width <= 0 || height <= 0)
        return 0;
    // For example, 720x576 with a 16:15 sample aspect gives 1.25 * 16 / 15 ≈ 1.333. Rotated by 90
    // it becomes 1 / 1.333 = 0.75.
    double aspect = static_cast<double>(width) / height;
    if (sar_num > 0 && sar_den > 0)
        aspect = aspect * sar_num / sar_den;
    return on_its_side() ? 1 / aspect : aspect;
}

double Picture::frame_seconds() const
{
    // "30000/1001" gives 1001 / 30000 ≈ 0.0334 s. "25" has no slash, so the denominator is 1 and
    // the result is 0.04 s. "0/0" or an empty rate gives 0.
    const auto slash = rate.find('/');
    const double num = std::atof(rate.substr(0, slash).c_str());
    const double den = slash == std::string::npos ? 1 : std::atof(rate.substr(slash + 1).c_str());
    return num > 0 && den > 0 ? den / num : 0;
}

Picture ProbePicture(const std::string& path)
{
    const std::string q = ShellQuote(path);
    const std::string video = Capture("ffprobe -v error -select_streams v:0 -show_streams " + q);
    Picture p;
    p.width = std::atoi(ProbeEntry(video, "width").c_str());
    p.height = std::atoi(ProbeEntry(video, "height").c_str());
    // Without an "N:D" value both parts stay 0, so shown_aspect treats the pixels as square.
    const std::string sar = ProbeEntry(video, "sample_aspect_ratio");
    if (const auto colon = sar.find(':'); colon != std::string::npos) {
        p.sar_num = std::atoi(sar.substr(0, colon).c_str());
        p.sar_den = std::atoi(sar.substr(colon + 1).c_str());
    }
    // atoi of an absent entry is 0, so a stream without a display matrix counts as upright.
    p.rotation = std::atoi(ProbeEntry(video, "rotation").c_str());
    p.rate = ProbeEntry(video, "r_frame_rate");
    // The default writer without keys or section wrappers prints the bare number.
    p.duration = std::atof(
        Capture("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 " + q).c_str());
    return p;
}

double PictureSeconds(const std::string& path)
{
    const std::string q = ShellQuote(path);
    std::istringstream lines(
        Capture("ffprobe -v error -select_streams v:0 -show_entries packet=pts_time,duration_time -of csv=p=0 " + q));
    double end = 0;
    bool any = false;
    for (std::string line; std::getline(lines, line);) {
        // A blank line for side data; "N/A" for a packet without a time of its own (MPEG program streams).
        const auto comma = line.find(',');
        if (comma == std::string::npos || line.compare(0, 3, "N/A") == 0)
            continue;
        // end is the latest pts + duration. With packets at 0 and 0.96, each 0.04 long, end is
        // 1.0.
        end = std::max(end, std::atof(line.substr(0, comma).c_str()) + std::atof(line.c_str() + comma + 1));
        any = true;
    }
    // The container's start time is subtracted: a stream whose last frame ends at 2.4 with a start
    // of 1.4 plays 1.0 s.
    const double start = std::atof(
        Capture("ffprobe -v error -show_entries format=start_time -of default=nw=1:nk=1 " + q).c_str());
    // With no timed packet the result is 0 rather than minus the start time.
    return any ? end - start : 0;
}
