#!/usr/bin/env bash
# A trimmed conversion as the program runs it against ffmpeg seeking and trimming by hand, side by side:
# 10 seconds from the middle of a generated 10-minute clip (640x480 MPEG-4 with AAC sound, a key frame
# every 10 s) to the shipped AVI format, once starting on a key frame and once between two. One side is
# the media-file task with the trim in its edit settings, started as the progress dialog starts it
# (script, encoder front, ffmpeg), timed from Start to its end; the other is Debian's ffmpeg given
# "-ss <start> -i <clip> -t 10" and the same encoder settings (recorded once from the front). A trim that
# decodes more than the seek needs, or reads on past its end, costs more than the hand-made seek. Prints
# for each start the frames of both results (their pictures must be equal), the median wall and CPU
# times (CPU: every process of the side) and the medians of the per-pair ratios (target: CPU <= 1.1, the
# figure a busy machine moves least; exits 1 when it is missed).
#
# Usage: bench/trim_seek.sh [build folder] [runs]   (default: build 9)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
RUNS="${2:-9}"
FFMPEG=/usr/bin/ffmpeg
FORMAT=AVI
RATE=25
LONG_S=600
STARTS=(300 305)  # seconds: on a key frame, between two
TRIM_S=10
TARGET=1.1
BENCH="$BUILD/bench/bench_task_run"
require_file "$BENCH" "bench_task_run" "build it: cmake --build $BUILD --target bench_task_run"
require_file "$BUILD/bin/ffmpeg" "the encoder front" "build it: cmake --build $BUILD --target program_folder"

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

echo "generating a ${LONG_S}-second clip..."
"$FFMPEG" -nostdin -v error -y -f lavfi -i "testsrc2=size=640x480:rate=$RATE:d=$LONG_S" \
  -f lavfi -i "sine=f=440:d=$LONG_S" -c:v mpeg4 -q:v 5 -g $((RATE * 10)) -c:a aac -shortest "$work/long.mp4"

# A program folder of its own (the task writes its script there) with the build's files.
mkdir "$work/program" "$work/out"
for entry in "$BUILD/bin"/*; do ln -s "$entry" "$work/program/"; done

frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
pictures() { "$FFMPEG" -nostdin -v error -i "$1" -map 0:v -f framemd5 - | grep -v '^#' | md5sum; }

# One run of the task from START_S; prints its wall and CPU seconds and leaves its result as task.avi.
task_run() {
  local result
  result=$("$BENCH" "$work/program" "$work/out" "$FORMAT" "$work/long.mp4" --trim $((START_S * 1000)) \
    $(((START_S + TRIM_S) * 1000)))
  mv "$(sed -n 's/^output //p' <<< "$result")" "$work/task.avi"
  echo "$(sed -n 's/^seconds //p' <<< "$result") $(sed -n 's/^cpu_seconds //p' <<< "$result")"
}

# The encoder settings the task gives ffmpeg, recorded once through a stand-in that notes each process the
# front starts and then runs the real one; by hand they become one ffmpeg's options.
cat > "$work/record-ffmpeg" <<REC
#!/bin/sh
printf '%s\n' "\$@" > "$work/args.\$\$"
exec $FFMPEG "\$@"
REC
chmod +x "$work/record-ffmpeg"
START_S=${STARTS[0]}
QVC_FFMPEG="$work/record-ffmpeg" task_run >/dev/null
mapfile -t settings < <(one_ffmpeg_options "$work"/args.*)
printf '%s\n' "${settings[@]}" | grep -qx -- -c:v ||
  { echo "the task's ffmpeg processes encode no picture: $(cat "$work"/args.* | tr '\n' ' ')"; exit 1; }
echo "encoder settings: ${settings[*]}"

# ffmpeg by hand; its input stays open, as the front's is (end of input would stop the run).
mkfifo "$work/keys"
exec 7<>"$work/keys"
# Prints its wall and CPU seconds.
hand_run() {
  /usr/bin/time -f '%e %U %S' -o "$work/hand.time" "$FFMPEG" -hide_banner -nostats -loglevel error \
    -ss "$START_S" -i "$work/long.mp4" -t "$TRIM_S" "${settings[@]}" -y "$work/hand.avi" <&7 >/dev/null
  awk '{print $1, $2 + $3}' "$work/hand.time"
}

bench_start() {
  START_S=$1
  # Both results must hold the same pictures, or the comparison means nothing.
  hand_run >/dev/null
  task_run >/dev/null
  echo "${TRIM_S} s from ${START_S} s: frames of the task's result $(frames "$work/task.avi"), ffmpeg's by hand" \
    "$(frames "$work/hand.avi")"
  [ "$(pictures "$work/task.avi")" = "$(pictures "$work/hand.avi")" ] ||
    { echo "the two results differ in their pictures"; exit 1; }

  local task_wall=() hand_wall=() task_cpu=() hand_cpu=() wall_ratios=() cpu_ratios=() t h
  for ((i = 0; i < RUNS; i++)); do
    # Alternate which goes first so that a drifting machine load favours neither.
    if ((i % 2 == 0)); then
      read -ra t <<< "$(task_run)"; read -ra h <<< "$(hand_run)"
    else
      read -ra h <<< "$(hand_run)"; read -ra t <<< "$(task_run)"
    fi
    task_wall+=("${t[0]}"); task_cpu+=("${t[1]}")
    hand_wall+=("${h[0]}"); hand_cpu+=("${h[1]}")
    wall_ratios+=("$(echo "${t[0]} / ${h[0]}" | bc -l)")
    cpu_ratios+=("$(echo "${t[1]} / ${h[1]}" | bc -l)")
    printf '  run %2d: task %6.3f s (CPU %6.3f s)  by hand %6.3f s (CPU %6.3f s)\n' $((i + 1)) "${t[0]}" "${t[1]}" \
      "${h[0]}" "${h[1]}"
  done
  report "wall" task_wall hand_wall wall_ratios
  report CPU task_cpu hand_cpu cpu_ratios
}

# The medians of one figure and the median of its per-pair ratios against the target.
report() {
  local -n task_values=$2 hand_values=$3 ratio_values=$4
  local ratio
  ratio=$(printf '%s\n' "${ratio_values[@]}" | median)
  # The target is on CPU, the figure a busy machine moves least; wall is printed beside it.
  local verdict="for information"
  if [ "$1" = CPU ]; then
    judge "CPU from $START_S s" "$ratio" "$TARGET"
    verdict="target <= $TARGET: $VERDICT"
  fi
  printf '  %-4s medians: task %6.3f s  by hand %6.3f s  ratio %.3f (%s)\n' "$1" \
    "$(printf '%s\n' "${task_values[@]}" | median)" "$(printf '%s\n' "${hand_values[@]}" | median)" "$ratio" \
    "$verdict"
}

echo "a ${LONG_S}-s clip to $FORMAT, the task vs ffmpeg seeking by hand ($RUNS runs each, alternating; each"
echo "ratio is the median of the per-pair ratios):"
for start in "${STARTS[@]}"; do bench_start "$start"; done
bench_end
