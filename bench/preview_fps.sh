#!/usr/bin/env bash
# The edit preview on a generated 720p clip in the two 339x219 views with crop, image watermark and
# colour on: its frame rate against the clip's (and against the preview without edits, in the same
# run); the time from a brightness change and from a crop change to the changed picture while
# playing, against libmpv's own time for the same change of the same filter graph on a bare player
# (preview and libmpv in turn, round by round); and the time from a change to the changed picture
# while paused (also at once after pausing), with how the paused changes were shown. Prints each
# round, the medians and the ratios (targets: at least the clip's frame rate, playing change to
# frame at most 1.3 times libmpv's, paused change under 600 ms), with the CPU the bench used; exits 1
# when a median misses its target. Nine rounds by default: with three, single rounds swung the medians.
#
# Usage: bench/preview_fps.sh [build folder] [rounds] [play seconds] [frame rate] [key frame interval]
#        (default: build 9 5 25 250, x264's own interval)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
ROUNDS="${2:-9}"
PLAY="${3:-5}"
RATE="${4:-25}"
KEYINT="${5:-250}"
require_file "$BUILD/bench/bench_preview_fps" "bench_preview_fps" "build it: cmake --build $BUILD --target bench_preview_fps"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
LENGTH=$(( (PLAY + 3) * 2 + 8 ))
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=$RATE:d=$LENGTH" \
  -f lavfi -i "sine=f=440:d=$LENGTH" -c:v libx264 -preset veryfast -g "$KEYINT" -pix_fmt yuv420p -c:a aac \
  "$work/clip720.mp4"

echo "720p H.264 clip at $RATE fps, a key frame every $KEYINT: the edit preview (offscreen, null audio), $ROUNDS rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))"
QT_QPA_PLATFORM=offscreen ${BENCH_WRAP:-} "$BUILD/bench/bench_preview_fps" "$work/clip720.mp4" "$RATE" "$ROUNDS" "$PLAY"
