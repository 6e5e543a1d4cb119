#!/usr/bin/env bash
# Wall time of the encoder front against Debian's ffmpeg run directly, side by side, five runs each, on a
# generated 20-second 640x480 clip: once for a script with every edit the tasks write (colour, trim, image
# watermark with mask, text watermark, crop), where ffmpeg gets the same arguments but a minimal graph
# written by hand for the same edits (crop first, eq, the watermarks moved by the crop's origin), and once
# for a plain conversion, where ffmpeg gets the front's own arguments. Prints the median times, the median
# of the per-pair ratios and the target, then the CPU a paused conversion uses.
#
# Usage: bench/encoder_front.sh [program folder]   (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM_DIR=$(realpath "${1:-build/bin}")
FRONT="$PROGRAM_DIR/ffmpeg"
FFMPEG=/usr/bin/ffmpeg
RUNS=5
[ -x "$FRONT" ] || { echo "no encoder front at $FRONT (build first)"; exit 1; }

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

gen() { "$FFMPEG" -nostdin -v error -y "$@"; }
gen -f lavfi -i testsrc2=size=640x480:rate=25:d=20 -f lavfi -i sine=f=440:d=20 -c:v mpeg4 -q:v 3 -c:a aac \
    -shortest "$work/src.mp4"
gen -f lavfi -i color=red:size=160x90 -frames:v 1 "$work/wm.bmp"
gen -f lavfi -i color=black:size=160x90 -vf drawbox=x=40:y=20:w=80:h=50:color=white:t=fill -frames:v 1 "$work/wm_mask.bmp"
gen -f lavfi -i color=black:size=240x48 -vf drawbox=x=10:y=10:w=220:h=28:color=white:t=fill -frames:v 1 "$work/text.bmp"
cp "$work/text.bmp" "$work/text_mask.bmp"

# Scripts as the tasks write them: CR CR LF line ends and a terminating NUL.
script() { local out=$1; shift; printf '%s\r\r\n' "$@" > "$out"; printf '\0' >> "$out"; }
script "$work/edited.tas" \
  "DirectShowSource(\"$work/src.mp4\")" \
  "Tweak(hue=  0.00, sat=  1.20, bright= 12.00, cont=  1.10)" \
  "Trim(25,474)" \
  "img = ImageSource(\"$work/wm.bmp\")" "imgMask = ImageSource(\"$work/wm_mask.bmp\")" \
  "Overlay(img,mask=imgMask, x=20, y=30, opacity=0.8)" \
  "img = ImageSource(\"$work/text.bmp\")" "imgMask = ImageSource(\"$work/text_mask.bmp\")" \
  "Overlay(img,mask=imgMask, x=300, y=380)" \
  "Crop(8, 8, 624, 464)"
script "$work/plain.tas" "DirectShowSource(\"$work/src.mp4\")" "Trim(0,500)" "Crop(0, 0, 640, 480)"
# The same edits by hand: trimmed (the front seeks the input to frame 25, so the trim counts from there),
# cropped, colour in one lookup table, the watermarks moved by the crop's origin: the frames the script
# asks for, which the run checks. A second graph with eq instead of the table shows what eq's own
# rounding would gain (not the same frames, so only for information).
handmade() {
  cat <<GRAPH
[0:0]trim=end=18,setpts=PTS-STARTPTS,crop=624:464:8:8,$1[v0];
movie=$work/wm.bmp,format=rgba[p0];movie=$work/wm_mask.bmp,format=gray[m0];[p0][m0]alphamerge,colorchannelmixer=aa=0.8[w0];
movie=$work/text.bmp,format=rgba[p1];movie=$work/text_mask.bmp,format=gray[m1];[p1][m1]alphamerge[w1];
[v0][w0]overlay=12:22[v1];[v1][w1]overlay=292:372[vout];
[0:1]atrim=start=0.02:end=18.02,asetpts=PTS-STARTPTS[aout]
GRAPH
}
chroma='clip(floor((78643*(val-128)+32768)/65536)+128\,16\,240)'
handmade "lutyuv=y=clip(floor((val-16)*1.1+12+16.5)\\,16\\,235):u=$chroma:v=$chroma" > "$work/handmade.graph"
handmade "eq=contrast=1.1:brightness=0.047:saturation=1.2" > "$work/handmade_eq.graph"
options=(-y -f avi -vcodec mpeg4 -s 640x480 -b 1500000 -r 25 -aspect 4:3 -acodec libmp3lame -ar 44100 -ab 128000 -ac 2)

# Keystroke input that stays open (end of input would stop the run).
mkfifo "$work/keys"
exec 7<>"$work/keys"

# The arguments and the filtergraph the front gives ffmpeg (the graph arrives on descriptor 3), recorded
# once through a stand-in that then runs the real one.
cat > "$work/record-ffmpeg" <<REC
#!/bin/sh
cat <&3 > "$work/graph"
printf '%s\n' "\$@" > "$work/args"
exec $FFMPEG "\$@" 3< "$work/graph"
REC
chmod +x "$work/record-ffmpeg"

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Wall time in seconds.
timed() { local t0; t0=$(now); "$@" <&7 >/dev/null; echo "$(now) - $t0" | bc -l; }
run_front() { timed "$FRONT" -i "$1" "${options[@]}" "$work/out_front.avi"; }
run_direct() { timed "${direct[@]}" 3< "$direct_graph"; }

# bench_case name script [graph]: ffmpeg runs with the front's arguments and the given graph (default: the
# front's own).
bench_case() {
  local name=$1 tas=$2
  QVC_FFMPEG="$work/record-ffmpeg" "$FRONT" -i "$tas" "${options[@]}" "$work/out_front.avi" <&7 >/dev/null
  mapfile -t recorded < "$work/args"
  direct=("$FFMPEG" "${recorded[@]}")
  direct_graph=${3:-$work/graph}
  grep -q 'pipe:3' "$work/args" || [ -z "${3:-}" ] || { echo "the front no longer reads its graph from pipe:3"; exit 1; }
  local front_wall=() direct_wall=() ratios=()
  for ((i = 0; i < RUNS; i++)); do
    local f d
    # Alternate which goes first so that a drifting machine load favours neither.
    if ((i % 2 == 0)); then
      f=$(run_front "$tas"); d=$(run_direct)
    else
      d=$(run_direct); f=$(run_front "$tas")
    fi
    front_wall+=("$f")
    direct_wall+=("$d")
    ratios+=("$(echo "$f / $d" | bc -l)")
  done
  local ratio
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  local verdict="no target, for information"
  [ "$TARGET" = none ] || verdict="target <= $TARGET: $(awk -v r="$ratio" -v t="$TARGET" 'BEGIN {print (r <= t ? "met" : "NOT met")}')"
  printf '%-7s front %6.3f s  ffmpeg %6.3f s  ratio %.3f  %s\n' "$name" \
    "$(printf '%s\n' "${front_wall[@]}" | median)" "$(printf '%s\n' "${direct_wall[@]}" | median)" "$ratio" "$verdict"
}

TARGET=1.03
echo "encoder front vs ffmpeg, 20 s of 640x480 video at 25 fps (medians of $RUNS runs each; the ratio is the"
echo "median of the per-pair ratios); edited: ffmpeg given a minimal hand-written graph of the same edits,"
echo "eq: the same with eq for the colour (other rounding), plain: ffmpeg given the front's own arguments:"
bench_case edited "$work/edited.tas" "$work/handmade.graph"
# The hand-written graph must give the front's frames, or the comparison says nothing.
frames() { "$FFMPEG" -nostdin -v error -ss 0.98 -i "$work/src.mp4" -filter_complex_script "$1" -map '[vout]' -map '[aout]' \
  -f framemd5 - | grep -v '^#' | md5sum; }
if [ "$(frames "$work/graph")" = "$(frames "$work/handmade.graph")" ]; then
  echo "        (the hand-written graph gives the front's frames)"
else
  echo "        the hand-written graph does NOT give the front's frames: the ratio above compares other work"
fi
TARGET=none bench_case eq "$work/edited.tas" "$work/handmade_eq.graph"
bench_case plain "$work/plain.tas"

# CPU used while paused: both processes should sleep.
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cat > "$work/slow-ffmpeg" <<SLOW
#!/bin/sh
exec $FFMPEG -re "\$@"
SLOW
chmod +x "$work/slow-ffmpeg"
QVC_FFMPEG="$work/slow-ffmpeg" "$FRONT" -i "$work/plain.tas" "${options[@]}" "$work/out_paused.avi" <&7 >/dev/null &
front_pid=$!
sleep 1.5
child=$(cat "/proc/$front_pid/task/$front_pid/children" | awk '{print $1}')
printf 'p' >&7
sleep 0.3
f0=$(ticks "$front_pid"); c0=$(ticks "$child"); state=$(awk '{print $3}' "/proc/$child/stat")
sleep 3
f1=$(ticks "$front_pid"); c1=$(ticks "$child")
printf 'q' >&7
wait "$front_pid"
hz=$(getconf CLK_TCK)
printf 'paused   3 s: front %d ms CPU, ffmpeg %d ms CPU (state %s)\n' "$(( (f1 - f0) * 1000 / hz ))" \
  "$(( (c1 - c0) * 1000 / hz ))" "$state"
