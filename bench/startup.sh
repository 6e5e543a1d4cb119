#!/usr/bin/env bash
# Start-up: the program (a copy of the built program folder) against a bare Qt Widgets window, both
# offscreen, each started afresh, the two alternating which goes first: the time from start to the first
# window shown and the resident memory after a second of idling, as a Qt plug-in loaded into both reports
# them (bench/startup_probe_plugin.cpp; it then ends the program). Prints each round, the medians and the
# medians of the pairs' ratios (target: at most 3 for both), with the CPU time each had used when its
# window was shown and, without a target, the time until each had done what it put off until after its
# first paint (the program: its hidden format picker); exits 1 when a ratio misses its target.
#
# Usage: bench/startup.sh [build folder] [rounds]   (default: build 11)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
ROUNDS="${2:-11}"
for built in bin/QuorvanVideoConverter bench/bench_startup bench/bench_startup_anchor bench/plugins/generic; do
  require_file "$BUILD/$built" "$built" "build it: cmake --build $BUILD --target program_folder bench_startup \
bench_startup_anchor startup_probe"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program folder as the build lays it out, and a home of its own for the output folder.
cp -r "$BUILD/bin" "$work/program"
mkdir -p -m 700 "$work/home"

echo "start to window shown and idle memory: the program vs a bare Qt window (offscreen), $ROUNDS rounds (load: $(cut -d" " -f1-3 /proc/loadavg))"
HOME="$work/home" XDG_DOCUMENTS_DIR="$work/home/Documents" XDG_RUNTIME_DIR="$work/home" QT_QPA_PLATFORM=offscreen \
  QT_PLUGIN_PATH="$BUILD/bench/plugins" QT_QPA_GENERIC_PLUGINS=startupprobe \
  "$BUILD/bench/bench_startup" "$ROUNDS" 1000 3 "$BUILD/bench/bench_startup_anchor" \
  "$work/program/QuorvanVideoConverter"
