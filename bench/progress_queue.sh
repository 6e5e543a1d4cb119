#!/usr/bin/env bash
# A queue of five generated 10-second clips converted through the progress dialog (offscreen)
# against the same ffmpeg conversions run directly one after another, side by side in one run:
# the median wall times of five rounds each (alternating which goes first) and the median of the
# per-round ratios. Then the latency from a status line leaving the encoder to the change of its
# progress cell, over one more queue run with a relay that timestamps the encoder's output.
#
# Usage: bench/progress_queue.sh [build folder] [format]   (defaults: build, "MP4 H.264")
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=$(realpath "${1:-build}")
FORMAT=${2:-MP4 H.264}
BENCH="$BUILD/bench/progress_queue_bench"
PROGRAM_DIR="$BUILD/bin"
FFMPEG=/usr/bin/ffmpeg
ROUNDS=5
CLIPS=5
[ -x "$BENCH" ] && [ -x "$PROGRAM_DIR/ffmpeg" ] || { echo "build first (progress_queue_bench, encoder_front)"; exit 1; }
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

# A program folder of its own (the tasks write their scripts there) with the build's files.
mkdir "$work/program"
for entry in "$PROGRAM_DIR"/*; do ln -s "$entry" "$work/program/"; done
use_encoder() { rm -f "$work/program/ffmpeg"; ln -s "$1" "$work/program/ffmpeg"; }

clips=()
for ((i = 1; i <= CLIPS; i++)); do
  "$FFMPEG" -nostdin -v error -y -f lavfi -i "testsrc2=size=640x480:rate=25:d=10" \
    -f lavfi -i "sine=f=$((300 + 100 * i)):d=10" -c:v mpeg4 -q:v 3 -c:a aac -shortest "$work/clip$i.avi"
  clips+=("$work/clip$i.avi")
done

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

queue_run() {
  local out; out=$(mktemp -d "$work/out.XXXX")
  "$BENCH" queue "$work/program" "$out" "$FORMAT" "${clips[@]}" | awk '$1 == "queue_seconds" {print $2}'
  rm -rf "$out"
}

# The ffmpeg arguments and filtergraph (on descriptor 3) the encoder front gives each item, recorded
# by a stand-in that then runs the real ffmpeg, while the relay times the encoder's status lines.
cat > "$work/record-ffmpeg" <<REC
#!/bin/bash
n=\$(ls "$work"/args.* 2>/dev/null | wc -l)
cat <&3 > "$work/graph.\$n"
printf '%s\n' "\$@" > "$work/args.\$n"
exec $FFMPEG "\$@" 3< "$work/graph.\$n"
REC
cat > "$work/relayed-front" <<RELAY
#!/bin/bash
set -o pipefail
n=\$(ls "$work"/relay.*.log 2>/dev/null | wc -l)
QVC_FFMPEG="$work/record-ffmpeg" "$PROGRAM_DIR/ffmpeg" "\$@" | "$BENCH" relay "$work/relay.\$n.log"
RELAY
chmod +x "$work/record-ffmpeg" "$work/relayed-front"
use_encoder "$work/relayed-front"
# The direct runs write where this run wrote.
mkdir "$work/direct"
latency=$(QVC_RELAY_LOGS="$work" "$BENCH" queue "$work/program" "$work/direct" "$FORMAT" "${clips[@]}" |
  grep '^latency_ms')
use_encoder "$PROGRAM_DIR/ffmpeg"

# Direct runs keep their input open, as the encoder front's is.
mkfifo "$work/keys"
exec 7<>"$work/keys"
direct_run() {
  local t0; t0=$(now)
  for ((i = 0; i < CLIPS; i++)); do
    mapfile -t args < "$work/args.$i"
    "$FFMPEG" "${args[@]}" 3< "$work/graph.$i" <&7 >/dev/null
  done
  echo "$(now) - $t0" | bc -l
}

queue_times=() direct_times=() ratios=()
for ((r = 0; r < ROUNDS; r++)); do
  if ((r % 2 == 0)); then
    qt=$(queue_run); dt=$(direct_run)
  else
    dt=$(direct_run); qt=$(queue_run)
  fi
  queue_times+=("$qt"); direct_times+=("$dt"); ratios+=("$(echo "$qt / $dt" | bc -l)")
done
echo "queue of $CLIPS x 10 s 640x480 clips to \"$FORMAT\" (medians of $ROUNDS rounds):"
printf '  progress dialog %7.3f s   ffmpeg directly %7.3f s   ratio %.3f (target <= 1.05)\n' \
  "$(printf '%s\n' "${queue_times[@]}" | median)" "$(printf '%s\n' "${direct_times[@]}" | median)" \
  "$(printf '%s\n' "${ratios[@]}" | median)"
echo "status line to progress cell (target: median < 150 ms): ${latency#latency_ms }"
