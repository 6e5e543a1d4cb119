#!/usr/bin/env bash
# A queue of five generated 10-second clips converted through the progress dialog (offscreen)
# against the same conversions typed by hand, one ffmpeg each with the options the tasks gave the
# encoder front, run one after another, side by side in one run: the median wall and CPU times (CPU:
# all the side's processes) of five rounds each (alternating which goes first) and the medians of the
# per-round wall and CPU ratios (target <= 1.05 each). Then the latency from a status line leaving the encoder to the
# change of its progress cell (target: median < 150 ms), over one more queue run with a relay that
# timestamps the encoder's output. Exits 1 when a target is missed.
#
# Usage: bench/progress_queue.sh [build folder] [format]   (defaults: build, "MP4 H.264")
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
FORMAT=${2:-MP4 H.264}
BENCH="$BUILD/bench/progress_queue_bench"
PROGRAM_DIR="$BUILD/bin"
FFMPEG=/usr/bin/ffmpeg
ROUNDS=5
CLIPS=5
require_file "$BENCH" "progress_queue_bench" "build it: cmake --build $BUILD --target progress_queue_bench"
require_file "$PROGRAM_DIR/ffmpeg" "the encoder front" "build it: cmake --build $BUILD --target program_folder"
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

# Prints the wall seconds the bench measured from the queue's start and the CPU of all its processes.

queue_run() {
  local out; out=$(mktemp -d "$work/out.XXXX")
  /usr/bin/time -f '%U %S' -o "$work/queue.time" "$BENCH" queue "$work/program" "$out" "$FORMAT" "${clips[@]}" \
    > "$work/queue.out"
  echo "$(awk '$1 == "queue_seconds" {print $2}' "$work/queue.out") $(awk '{print $1 + $2}' "$work/queue.time")"
  rm -rf "$out"
}

# The arguments the tasks give the encoder front for each item, recorded while the relay times the
# encoder's status lines.
cat > "$work/relayed-front" <<RELAY
#!/bin/bash
set -o pipefail
n=\$(ls "$work"/relay.*.log 2>/dev/null | wc -l)
printf '%s\n' "\$@" > "$work/args.\$n"
"$PROGRAM_DIR/ffmpeg" "\$@" | "$BENCH" relay "$work/relay.\$n.log"
RELAY
chmod +x "$work/relayed-front"
use_encoder "$work/relayed-front"
# The direct runs write where this run wrote.
mkdir "$work/direct"
latency=$(QVC_RELAY_LOGS="$work" "$BENCH" queue "$work/program" "$work/direct" "$FORMAT" "${clips[@]}" |
  grep '^latency_ms')
use_encoder "$PROGRAM_DIR/ffmpeg"

# Direct runs keep their input open, as the encoder front's is.
mkfifo "$work/keys"
exec 7<>"$work/keys"
# One ffmpeg a clip, given the options the task gave the front (between its script and its output; the
# presets file as ffmpeg itself takes one).
for ((i = 0; i < CLIPS; i++)); do
  mapfile -t args < "$work/args.$i"
  for k in "${!args[@]}"; do [ "${args[$k]}" = -vpre ] && args[$k]=-fpre; done
  printf '%s\n' -nostdin -hide_banner -loglevel error -i "${clips[$i]}" "${args[@]:2:${#args[@]}-3}" \
    "$work/direct/hand$i.${args[-1]##*.}" > "$work/hand.$i"
done
direct_run() {
  /usr/bin/time -f '%e %U %S' -o "$work/direct.time" bash -c '
    for ((i = 0; i < $1; i++)); do mapfile -t a < "$2/hand.$i"; "$3" "${a[@]}" || exit 1; done' _ \
    "$CLIPS" "$work" "$FFMPEG" <&7 >/dev/null
  awk '{print $1, $2 + $3}' "$work/direct.time"
}

echo "the tasks' command for the first clip: $(tr '\n' ' ' < "$work/args.0")"
queue_times=() direct_times=() queue_cpu=() direct_cpu=() ratios=() cpu_ratios=()
for ((r = 0; r < ROUNDS; r++)); do
  if ((r % 2 == 0)); then
    read -ra q <<< "$(queue_run)"; read -ra d <<< "$(direct_run)"
  else
    read -ra d <<< "$(direct_run)"; read -ra q <<< "$(queue_run)"
  fi
  [ ${#q[@]} = 2 ] && [ ${#d[@]} = 2 ] || { echo "a run failed (see above)" >&2; exit 1; }
  queue_times+=("${q[0]}"); queue_cpu+=("${q[1]}"); direct_times+=("${d[0]}"); direct_cpu+=("${d[1]}")
  ratios+=("$(echo "${q[0]} / ${d[0]}" | bc -l)")
  cpu_ratios+=("$(echo "${q[1]} / ${d[1]}" | bc -l)")
done
echo "queue of $CLIPS x 10 s 640x480 clips to \"$FORMAT\" (medians of $ROUNDS rounds; load: $(cut -d' ' -f1-3 /proc/loadavg)):"
ratio=$(printf '%s\n' "${ratios[@]}" | median)
judge "queue" "$ratio" 1.05
printf '  progress dialog %7.3f s (CPU %7.3f s)  ffmpeg by hand %7.3f s (CPU %7.3f s)  ratio %.3f (target <= 1.05): %s\n' \
  "$(printf '%s\n' "${queue_times[@]}" | median)" "$(printf '%s\n' "${queue_cpu[@]}" | median)" \
  "$(printf '%s\n' "${direct_times[@]}" | median)" "$(printf '%s\n' "${direct_cpu[@]}" | median)" "$ratio" "$VERDICT"
# The wall time alone flatters a queue that spends more processor time than the hand-made runs: on a
# machine doing other work that time is taken from it.
cpu_ratio=$(printf '%s\n' "${cpu_ratios[@]}" | median)
judge "queue CPU" "$cpu_ratio" 1.05
printf '  CPU ratio %.3f (target <= 1.05): %s\n' "$cpu_ratio" "$VERDICT"
judge "latency" "$(awk '{print $3}' <<< "$latency")" 149.999
echo "status line to progress cell (target: median < 150 ms): ${latency#latency_ms }: $VERDICT"
bench_end
