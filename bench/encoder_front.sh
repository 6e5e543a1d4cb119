#!/usr/bin/env bash
# The encoder front against Debian's ffmpeg run directly, side by side, five runs each (alternating), on a
# generated 20-second 640x480 clip, to AVI. The front encodes picture and sound in two ffmpeg processes
# joined by a stream-copying third, so each case compares like with like:
# - edited: a script with every edit the tasks write (colour, trim, image watermark with mask, text
#   watermark, crop). The front's picture process is replayed with the graph the front wrote, against the
#   same process given a minimal graph written by hand for the same edits (crop first, one lookup table,
#   the watermarks moved by the crop's origin), checked to give the same frames: what the front's graph
#   costs over the least a hand could write.
# - eq: the same with eq for the colour (other rounding), for information.
# - plain: a plain conversion through the whole front (script reading, probe, processes, publication)
#   against one ffmpeg doing the same conversion as a user would type it.
# Prints the median times, the median of the per-pair ratios and the target, then the CPU a paused
# conversion uses.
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
# The same edits by hand, the picture part: trimmed (the front seeks the input to frame 25, so the trim
# counts from there), cropped, colour in one lookup table, the watermarks moved by the crop's origin: the
# frames the script asks for, which the run checks. A second graph with eq instead of the table shows what
# eq's own rounding would gain (not the same frames, so only for information).
handmade() {
  cat <<GRAPH
[0:0]trim=end=18,setpts=PTS-STARTPTS,crop=624:464:8:8,$1[v0];
movie=$work/wm.bmp,format=rgba[p0];movie=$work/wm_mask.bmp,format=gray[m0];[p0][m0]alphamerge,colorchannelmixer=aa=0.8[w0];
movie=$work/text.bmp,format=rgba[p1];movie=$work/text_mask.bmp,format=gray[m1];[p1][m1]alphamerge[w1];
[v0][w0]overlay=12:22[v1];[v1][w1]overlay=292:372[vout]
GRAPH
}
chroma='clip(floor((78643*(val-128)+32768)/65536)+128\,16\,240)'
handmade "lutyuv=y=clip(floor((val-16)*1.1+12+16.5)\\,16\\,235):u=$chroma:v=$chroma" > "$work/handmade.graph"
handmade "eq=contrast=1.1:brightness=0.047:saturation=1.2" > "$work/handmade_eq.graph"
options=(-y -f avi -vcodec mpeg4 -s 640x480 -b 1500000 -r 25 -aspect 4:3 -acodec libmp3lame -ar 44100 -ab 128000 -ac 2)

# Keystroke input that stays open (end of input would stop the run).
mkfifo "$work/keys"
exec 7<>"$work/keys"

# The arguments and the filtergraph the front gives each ffmpeg (the graph arrives on descriptor 3),
# recorded through a stand-in that then runs the real one.
cat > "$work/record-ffmpeg" <<REC
#!/bin/sh
cat <&3 > "$work/graph.\$\$"
printf '%s\n' "\$@" > "$work/args.\$\$"
exec $FFMPEG "\$@" 3< "$work/graph.\$\$"
REC
chmod +x "$work/record-ffmpeg"

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# Wall time in seconds.
timed() { local t0; t0=$(now); "$@" <&7 >/dev/null; echo "$(now) - $t0" | bc -l; }

# compare name target A... -- B...: runs both commands alternately (which goes first alternates so that a
# drifting machine load favours neither) and prints the medians and the median of the per-pair ratios A/B.
# A command's standard input is the open keystroke FIFO; a graph file is given on descriptor 3 through the
# variables graph_a and graph_b.
compare() {
  local name=$1 target=$2
  shift 2
  local a=() b=()
  while [ "$1" != -- ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local a_wall=() b_wall=() ratios=()
  for ((i = 0; i < RUNS; i++)); do
    local x y
    if ((i % 2 == 0)); then
      x=$(timed "${a[@]}" 3< "$graph_a"); y=$(timed "${b[@]}" 3< "$graph_b")
    else
      y=$(timed "${b[@]}" 3< "$graph_b"); x=$(timed "${a[@]}" 3< "$graph_a")
    fi
    a_wall+=("$x")
    b_wall+=("$y")
    ratios+=("$(echo "$x / $y" | bc -l)")
  done
  local ratio
  ratio=$(printf '%s\n' "${ratios[@]}" | median)
  local verdict="no target, for information"
  [ "$target" = none ] || verdict="target <= $target: $(awk -v r="$ratio" -v t="$target" 'BEGIN {print (r <= t ? "met" : "NOT met")}')"
  printf '%-7s front %6.3f s  by hand %6.3f s  ratio %.3f  %s\n' "$name" \
    "$(printf '%s\n' "${a_wall[@]}" | median)" "$(printf '%s\n' "${b_wall[@]}" | median)" "$ratio" "$verdict"
}

TARGET=1.03
echo "encoder front vs ffmpeg by hand, 20 s of 640x480 video at 25 fps to AVI (medians of $RUNS runs each; the"
echo "ratio is the median of the per-pair ratios); edited and eq: the front's picture process with the front's"
echo "graph against the same process with a hand-written graph; plain: the whole front against one ffmpeg:"
# One recorded run of the edited script: the picture process is the one whose graph ends in [vout].
QVC_FFMPEG="$work/record-ffmpeg" "$FRONT" -i "$work/edited.tas" "${options[@]}" "$work/out_front.avi" <&7 >/dev/null
picture=""
for f in "$work"/graph.*; do
  if grep -q '\[vout\]' "$f" && ! grep -q '\[aout\]' "$f"; then picture=${f##*.}; fi
done
[ -n "$picture" ] || { echo "no picture process found among the front's ffmpeg processes"; exit 1; }
mapfile -t recorded < "$work/args.$picture"
grep -q 'pipe:3' "$work/args.$picture" || { echo "the front no longer reads its graph from pipe:3"; exit 1; }
cp "$work/graph.$picture" "$work/front.graph"
# The hand-written graph must give the front's frames, or the comparison says nothing.
frames() { "$FFMPEG" -nostdin -v error -ss 0.98 -i "$work/src.mp4" -filter_complex_script "$1" -map '[vout]' \
  -f framemd5 - | grep -v '^#' | md5sum; }
graph_a="$work/front.graph" graph_b="$work/handmade.graph"
compare edited "$TARGET" "$FFMPEG" "${recorded[@]}" -- "$FFMPEG" "${recorded[@]}"
if [ "$(frames "$work/front.graph")" = "$(frames "$work/handmade.graph")" ]; then
  echo "        (the hand-written graph gives the front's frames)"
else
  echo "        the hand-written graph does NOT give the front's frames: the ratio above compares other work"
fi
graph_b="$work/handmade_eq.graph"
compare eq none "$FFMPEG" "${recorded[@]}" -- "$FFMPEG" "${recorded[@]}"
# The whole front against the conversion typed by hand (the script asks for 500 frames from the start).
graph_a=/dev/null graph_b=/dev/null
compare plain "$TARGET" "$FRONT" -i "$work/plain.tas" "${options[@]}" "$work/out_front.avi" -- \
  "$FFMPEG" -nostdin -hide_banner -loglevel error -i "$work/src.mp4" -frames:v 500 "${options[@]}" \
  "$work/out_hand.avi"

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
children() { cat "/proc/$front_pid/task/$front_pid/children"; }
all_ticks() { local sum=0 p; for p in "$@"; do sum=$((sum + $(ticks "$p"))); done; echo "$sum"; }
read -r -a kids <<< "$(children)"
printf 'p' >&7
sleep 0.3
f0=$(ticks "$front_pid"); c0=$(all_ticks "${kids[@]}")
states=$(for p in "${kids[@]}"; do awk '{printf "%s", $3}' "/proc/$p/stat"; done)
sleep 3
f1=$(ticks "$front_pid"); c1=$(all_ticks "${kids[@]}")
printf 'q' >&7
wait "$front_pid"
hz=$(getconf CLK_TCK)
printf 'paused   3 s: front %d ms CPU, its %d ffmpeg processes %d ms CPU (states %s)\n' "$(( (f1 - f0) * 1000 / hz ))" \
  "${#kids[@]}" "$(( (c1 - c0) * 1000 / hz ))" "$states"
