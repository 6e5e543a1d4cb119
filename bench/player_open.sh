#!/usr/bin/env bash
# The player panel against a bare program on libmpv doing the same work (null audio, software
# rendering at the video view's size), on the same generated 720p clip in the same run: open to
# first frame, and CPU use while playing. Prints each round, the medians and the median of the
# rounds' ratios (targets: first frame within 1.2x, CPU within 1.2x); exits 1 when one is missed.
#
# Usage: bench/player_open.sh [build folder] [rounds] [play seconds]   (default: build 9 3)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
ROUNDS="${2:-9}"
PLAY="${3:-3}"
require_file "$BUILD/bench/bench_player_open" "bench_player_open" "build it: cmake --build $BUILD --target bench_player_open"
require_file "$BUILD/bin/images" "the skin images" "build them: cmake --build $BUILD --target program_folder"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/home"
cp -r "$BUILD/bin/images" "$BUILD/bin/menu_ico" "$work/program/"
cp data/*.xml "$work/program/"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=1280x720:rate=25:d=$((PLAY + 5))" \
  -f lavfi -i "sine=f=440:d=$((PLAY + 5))" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac \
  "$work/clip720.mp4"

echo "720p H.264 clip: the player panel (offscreen, null audio) vs bare libmpv (null audio, software render), $ROUNDS rounds (load: $(cut -d' ' -f1-3 /proc/loadavg))"
HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" QT_QPA_PLATFORM=offscreen \
  ${BENCH_WRAP:-} "$BUILD/bench/bench_player_open" "$work/program" "$work/clip720.mp4" "$ROUNDS" "$PLAY"
