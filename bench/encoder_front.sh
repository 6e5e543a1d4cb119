#!/usr/bin/env bash
# The encoder front as the program runs it against Debian's ffmpeg, side by side on a generated 20-second
# 640x480 clip converted to the shipped "AVI" format. The conversions go through the media-file task
# (bench_task_run: the task writes the script and builds the command, the front runs ffmpeg); the front
# encodes picture and sound in two ffmpeg processes joined by a stream-copying third. Cases:
# - edited: every edit the edit dialog stores (colour, trim, image watermark with mask, text watermark,
#   crop). The front's picture process, recorded from the task's run, is replayed with the graph the front
#   wrote against the same process given the graph a user would write: the front's own with its colour
#   change written as eq (same trim, crop and watermarks). What the front's colour filter costs over eq's.
# - plain: a plain conversion through the whole task (script, probe, processes, publication) against one
#   ffmpeg doing the same conversion as a user would type it.
# Runs alternate; prints wall and CPU seconds (CPU: every process of the side), the medians and the medians
# of the per-pair wall ratios (targets: edited <= 1.05, plain <= 1.03), then the CPU a paused conversion
# uses. Exits 1 when a median misses its target.
#
# Usage: bench/encoder_front.sh [build folder] [runs]   (default: build 7)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
RUNS="${2:-7}"
FFMPEG=/usr/bin/ffmpeg
BENCH="$BUILD/bench/bench_task_run"
require_file "$BENCH" "bench_task_run" "build it: cmake --build $BUILD --target bench_task_run"
require_file "$BUILD/bin/ffmpeg" "the encoder front" "build it: cmake --build $BUILD --target program_folder"

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

gen() { "$FFMPEG" -nostdin -v error -y "$@"; }
gen -f lavfi -i testsrc2=size=640x480:rate=25:d=20 -f lavfi -i sine=f=440:d=20 -c:v mpeg4 -q:v 3 -c:a aac \
    -shortest "$work/src.mp4"
gen -f lavfi -i color=red:size=160x90 -frames:v 1 "$work/wm.bmp"
gen -f lavfi -i color=black:size=160x90 -vf drawbox=x=40:y=20:w=80:h=50:color=white:t=fill -frames:v 1 "$work/wm_mask.bmp"
gen -f lavfi -i color=black:size=240x48 -vf drawbox=x=10:y=10:w=220:h=28:color=white:t=fill -frames:v 1 "$work/text.bmp"
cp "$work/text.bmp" "$work/text_mask.bmp"
EDITS=(--colour 12 1.1 1.2 --trim 1000 19000 --image "$work/wm.bmp" "$work/wm_mask.bmp" 12 22 160 90 0.8
       --text "$work/text.bmp" "$work/text_mask.bmp" 292 372 240 48 --crop 8 8 8 8)

# Program folders of the bench's own (the task writes its script there).
program_folders "$BUILD" "$work"
mkdir "$work/out"

# task_run [edits]: one conversion through the task; prints its wall and CPU seconds.
PROGRAM="$work/program"
task_run() {
  local result
  result=$("$BENCH" "$PROGRAM" "$work/out" AVI "$work/src.mp4" "$@") || exit 1
  rm -f "$(sed -n 's/^output //p' <<< "$result")"
  echo "$(sed -n 's/^seconds //p' <<< "$result") $(sed -n 's/^cpu_seconds //p' <<< "$result")"
}

# The arguments and the filtergraph the front gives each ffmpeg (the graph arrives on descriptor 3),
# recorded through a stand-in that then runs the real one.
cat > "$work/record-ffmpeg" <<REC
#!/bin/sh
cat <&3 > "$work/graph.\$\$" 2>/dev/null
printf '%s\n' "\$@" > "$work/args.\$\$"
exec $FFMPEG "\$@" 3< "$work/graph.\$\$"
REC
chmod +x "$work/record-ffmpeg"

# Keystroke input that stays open for the processes started by hand (end of input would stop them).
mkfifo "$work/keys"
exec 7<>"$work/keys"

# hand_run GRAPH COMMAND...: one process with GRAPH on descriptor 3; prints its wall and CPU seconds.
hand_run() {
  /usr/bin/time -f '%e %U %S' -o "$work/hand.time" "${@:2}" 3< "$1" <&7 >/dev/null 2>"$work/hand.log" ||
    { cat "$work/hand.log" >&2; exit 1; }
  awk '{print $1, $2 + $3}' "$work/hand.time"
}

# compare NAME TARGET A B: runs the commands A and B (shell functions printing wall and CPU seconds)
# alternately, so that a drifting machine load favours neither, and judges the median of the per-pair wall
# ratios A/B.
compare() {
  local name=$1 target=$2 a=$3 b=$4
  local a_wall=() b_wall=() a_cpu=() b_cpu=() ratios=() x y
  for ((i = 0; i < RUNS; i++)); do
    if ((i % 2 == 0)); then
      read -ra x <<< "$($a)"; read -ra y <<< "$($b)"
    else
      read -ra y <<< "$($b)"; read -ra x <<< "$($a)"
    fi
    a_wall+=("${x[0]}"); a_cpu+=("${x[1]}"); b_wall+=("${y[0]}"); b_cpu+=("${y[1]}")
    ratios+=("$(echo "${x[0]} / ${y[0]}" | bc -l)")
  done
  local ratio
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  judge "$name" "$ratio" "$target"
  local cpu_ratio
  cpu_ratio=$(echo "$(printf '%s\n' "${a_cpu[@]}" | median) / $(printf '%s\n' "${b_cpu[@]}" | median)" | bc -l)
  printf '%-7s front %6.3f s (CPU %6.3f s)  by hand %6.3f s (CPU %6.3f s)  ratio %.3f (target <= %s): %s; CPU ratio %.3f\n' \
    "$name" "$(printf '%s\n' "${a_wall[@]}" | median)" "$(printf '%s\n' "${a_cpu[@]}" | median)" \
    "$(printf '%s\n' "${b_wall[@]}" | median)" "$(printf '%s\n' "${b_cpu[@]}" | median)" "$ratio" "$target" \
    "$VERDICT" "$cpu_ratio"
}

echo "the task through the encoder front vs ffmpeg by hand, 20 s of 640x480 video at 25 fps to AVI"
echo "(medians of $RUNS alternating runs; load: $(cut -d' ' -f1-3 /proc/loadavg)):"
# One recorded run of the edited conversion: the picture process is the one whose graph ends in [vout]
# (and not in [aout] too, when picture and sound are encoded side by side).
QVC_FFMPEG="$work/record-ffmpeg" task_run "${EDITS[@]}" >/dev/null
picture=""
for f in "$work"/graph.*; do
  if grep -q '\[vout\]' "$f" && { [ -z "$picture" ] || ! grep -q '\[aout\]' "$f"; }; then picture=${f##*.}; fi
done
[ -n "$picture" ] || { echo "no picture process found among the front's ffmpeg processes" >&2; exit 1; }
grep -q 'pipe:3' "$work/args.$picture" || { echo "the front no longer reads its graph from pipe:3" >&2; exit 1; }
mapfile -t recorded < "$work/args.$picture"
# The picture process writes into the muxer's pipe; replayed alone it writes to a file instead.
for i in "${!recorded[@]}"; do
  case "${recorded[$i]}" in pipe:1 | *.part*) recorded[$i]="$work/picture.${recorded[$i]##*.}" ;; esac
done
cp "$work/graph.$picture" "$work/front.graph"
# The user's graph: the front's, its colour change (a format list and lookup tables, or eq and the limiters
# keeping the video range) written as eq.
perl -pe 's/(format=pix_fmts=[^,;\[]*,)?(lutyuv=(?:\\.|[^,;\[\\])*|hue=[^,;\[]*)(,(lutyuv=(?:\\.|[^,;\[\\])*))?|eq=[^,;\[]*(,limiter=[^,;\[]*)*/eq=contrast=1.1:brightness=0.047:saturation=1.2/' \
  "$work/front.graph" > "$work/user.graph"
cmp -s "$work/front.graph" "$work/user.graph" &&
  { echo "the front's graph holds no colour filter this bench knows: $(cat "$work/front.graph")" >&2; exit 1; }
echo "edited: the front's picture graph:  $(tr '\n' ' ' < "$work/front.graph")"
echo "        the user's graph with eq:    $(tr '\n' ' ' < "$work/user.graph")"
front_picture() { hand_run "$work/front.graph" "$FFMPEG" -y "${recorded[@]:1}"; }
user_picture() { hand_run "$work/user.graph" "$FFMPEG" -y "${recorded[@]:1}"; }
compare edited 1.05 front_picture user_picture

# The whole task against the conversion typed by hand: one ffmpeg given the options the task gave the front
# (the 500 frames the task's script asks for).
PROGRAM="$work/recording" task_run >/dev/null
mapfile -t front_args < "$work/front.args"
options=("${front_args[@]:2:${#front_args[@]}-3}")
hand_options=("${options[@]}")
for k in "${!hand_options[@]}"; do [ "${hand_options[$k]}" = -vpre ] && hand_options[$k]=-fpre; done
echo "plain: the task's command: ${front_args[*]}"
plain_task() { task_run; }
plain_hand() {
  hand_run /dev/null "$FFMPEG" -nostdin -hide_banner -loglevel error -i "$work/src.mp4" -frames:v 500 \
    "${hand_options[@]}" "$work/hand.avi"
}
compare plain 1.03 plain_task plain_hand

# CPU used while paused: the front and its ffmpeg processes should sleep.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cat > "$work/slow-ffmpeg" <<SLOW
#!/bin/sh
exec $FFMPEG -re "\$@"
SLOW
chmod +x "$work/slow-ffmpeg"
# The front with the options the task gave it, on a plain script as the task writes one (the task's own is
# deleted with it), its ffmpeg slowed to real time.
printf '%s\r\r\n' "DirectShowSource(\"$work/src.mp4\")" "Crop(0, 0, 640, 480)" > "$work/plain.tas"
printf '\0' >> "$work/plain.tas"
QVC_FFMPEG="$work/slow-ffmpeg" "$BUILD/bin/ffmpeg" -i "$work/plain.tas" "${options[@]}" "$work/out_paused.avi" \
  <&7 >/dev/null &
front_pid=$!
sleep 1.5
children() { cat "/proc/$front_pid/task/$front_pid/children"; }
all_ticks() { local sum=0 p; for p in "$@"; do sum=$((sum + $(ticks "$p"))); done; echo "$sum"; }
read -r -a kids <<< "$(children)"
printf 'p' >&7
sleep 0.3
f0=$(ticks "$front_pid"); c0=$(all_ticks "${kids[@]}")
sleep 3
f1=$(ticks "$front_pid"); c1=$(all_ticks "${kids[@]}")
printf 'q' >&7
wait "$front_pid" || true
hz=$(getconf CLK_TCK)
printf 'paused   3 s: front %d ms CPU, its %d ffmpeg processes %d ms CPU\n' "$(( (f1 - f0) * 1000 / hz ))" \
  "${#kids[@]}" "$(( (c1 - c0) * 1000 / hz ))"
bench_end
