#!/usr/bin/env bash
# Adding files: 50 generated files of mixed formats added to the main window through its Add command
# (offscreen), each timed against ffprobe on the same file in the same run. Prints the per-file
# ratios, their median and the ratio of the totals (target: at most 2), and the CPU of each side; exits 1
# when the target is missed.
#
# Usage: bench/add_files.sh [build folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
require_file "$BUILD/bench/bench_add_files" "bench_add_files" "build it: cmake --build $BUILD --target bench_add_files"
require_file "$BUILD/bin/images" "the skin images" "build them: cmake --build $BUILD --target program_folder"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program folder: the built one's skin and tables, and a home of its own for the output folder.
mkdir -p "$work/program" "$work/home" "$work/media"
cp -r "$BUILD/bin/images" "$BUILD/bin/menu_ico" "$work/program/"
cp data/*.xml "$work/program/"

gen() { ffmpeg -nostdin -v error -y "$@"; }
video_in() { echo "-f lavfi -i testsrc2=size=$1:rate=25:d=$2 -f lavfi -i sine=f=440:d=$2"; }
files=()
for i in $(seq 1 5); do
  d=$((4 + i * 3))
  gen $(video_in 320x240 $d) -c:v mpeg4 -c:a libmp3lame "$work/media/clip$i.avi"
  gen $(video_in 320x240 $d) -c:v libx264 -preset ultrafast -c:a aac "$work/media/clip$i.mp4"
  gen $(video_in 320x240 $d) -c:v libx264 -preset ultrafast -c:a aac "$work/media/clip$i.mkv"
  gen $(video_in 320x240 $d) -c:v mpeg4 -c:a aac "$work/media/clip$i.mov"
  gen $(video_in 320x240 $d) -c:v flv1 -c:a libmp3lame -ar 44100 "$work/media/clip$i.flv"
  gen $(video_in 352x288 $d) -c:v mpeg2video -c:a mp2 "$work/media/clip$i.mpg"
  gen $(video_in 320x240 $d) -c:v wmv2 -c:a wmav2 "$work/media/clip$i.wmv"
  gen $(video_in 320x240 $d) -c:v mpeg2video -c:a mp2 -f mpegts "$work/media/clip$i.ts"
  gen -f lavfi -i "sine=f=440:d=$((d * 4))" -c:a libmp3lame "$work/media/song$i.mp3"
  gen -f lavfi -i "sine=f=440:d=$((d * 4))" "$work/media/tone$i.wav"
done
for f in "$work"/media/*; do files+=("$f"); done

echo "adding ${#files[@]} files through the main window vs ffprobe -show_format -show_streams on each"
HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" QT_QPA_PLATFORM=offscreen \
  ${BENCH_WRAP:-} "$BUILD/bench/bench_add_files" "$work/program" "${files[@]}"
