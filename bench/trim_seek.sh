#!/usr/bin/env bash
# Wall time of converting the last 10 seconds of a generated 10-minute clip against converting a 10-second
# clip of the same kind (640x480 MPEG-4 with AAC sound, a key frame every 10 s), both through the encoder
# front, side by side, five runs each. A trim that decodes everything before its start grows with the
# source's length; one that seeks costs about what the short clip costs. Prints the median times and the
# median of the per-pair ratios (target <= 1.3).
#
# Usage: bench/trim_seek.sh [program folder]   (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM_DIR=$(realpath "${1:-build/bin}")
FRONT="$PROGRAM_DIR/ffmpeg"
FFMPEG=/usr/bin/ffmpeg
RUNS=5
RATE=25
LONG_S=600
TAIL_S=10
[ -x "$FRONT" ] || { echo "no encoder front at $FRONT (build first)"; exit 1; }

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

gen() {
  local seconds=$1 out=$2
  "$FFMPEG" -nostdin -v error -y -f lavfi -i "testsrc2=size=640x480:rate=$RATE:d=$seconds" \
    -f lavfi -i "sine=f=440:d=$seconds" -c:v mpeg4 -q:v 5 -g $((RATE * 10)) -c:a aac -shortest "$out"
}
echo "generating a ${LONG_S}-second and a ${TAIL_S}-second clip..."
gen "$LONG_S" "$work/long.mp4"
gen "$TAIL_S" "$work/short.mp4"

# Scripts as the tasks write them: CR CR LF line ends and a terminating NUL.
script() { local out=$1; shift; printf '%s\r\r\n' "$@" > "$out"; printf '\0' >> "$out"; }
script "$work/tail.tas" "DirectShowSource(\"$work/long.mp4\")" "Trim($(( (LONG_S - TAIL_S) * RATE )),0)" \
  "Crop(0, 0, 640, 480)"
script "$work/short.tas" "DirectShowSource(\"$work/short.mp4\")" "Trim(0,0)" "Crop(0, 0, 640, 480)"
options=(-y -f avi -vcodec mpeg4 -s 640x480 -b 1500000 -r $RATE -aspect 4:3 -acodec libmp3lame -ar 44100 -ab 128000 -ac 2)

# Keystroke input that stays open (end of input would stop the run).
mkfifo "$work/keys"
exec 7<>"$work/keys"

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# Wall time in seconds of one conversion.
convert() { local t0; t0=$(now); "$FRONT" -i "$1" "${options[@]}" "$2" <&7 >/dev/null; echo "$(now) - $t0" | bc -l; }

# Both outputs must hold the same length, or the comparison means nothing.
convert "$work/tail.tas" "$work/tail.avi" >/dev/null
convert "$work/short.tas" "$work/short.avi" >/dev/null
frames() { ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames -of csv=p=0 "$1"; }
tail_frames=$(frames "$work/tail.avi")
short_frames=$(frames "$work/short.avi")
echo "frames: last ${TAIL_S} s of the long clip $tail_frames, short clip $short_frames"

tail_wall=() short_wall=() ratios=()
for ((i = 0; i < RUNS; i++)); do
  # Alternate which goes first so that a drifting machine load favours neither.
  if ((i % 2 == 0)); then
    t=$(convert "$work/tail.tas" "$work/tail.avi"); s=$(convert "$work/short.tas" "$work/short.avi")
  else
    s=$(convert "$work/short.tas" "$work/short.avi"); t=$(convert "$work/tail.tas" "$work/tail.avi")
  fi
  tail_wall+=("$t")
  short_wall+=("$s")
  ratios+=("$(echo "$t / $s" | bc -l)")
done
echo "last ${TAIL_S} s of a ${LONG_S}-s clip vs a ${TAIL_S}-s clip, through the encoder front"
echo "(medians of $RUNS runs each; the ratio is the median of the per-pair ratios; target <= 1.3):"
printf 'tail %6.3f s  short %6.3f s  ratio %.3f\n' "$(printf '%s\n' "${tail_wall[@]}" | median)" \
  "$(printf '%s\n' "${short_wall[@]}" | median)" "$(printf '%s\n' "${ratios[@]}" | median)"
