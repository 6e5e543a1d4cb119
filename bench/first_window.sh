#!/usr/bin/env bash
# What `scripts/run` costs before the first window on a fresh machine, measured without building: the
# build steps its target (program_folder) needs against the whole tree's, from a dry run of a fresh
# configure (target: none of them builds a test, bench or tool, and at most 0.6 of the tree's steps), and
# what a second start runs of the package set-up once everything is installed (target: no apt-get call,
# so no package list update). Prints both and exits 1 when a target is missed.
#
# Usage: bench/first_window.sh
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
command -v ninja >/dev/null || { echo "ninja is missing: run scripts/setup first" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S . -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ninja -C "$work/build" -n program_folder > "$work/program.steps"
ninja -C "$work/build" -n all > "$work/all.steps"
program_steps=$(grep -c '^\[' "$work/program.steps")
all_steps=$(grep -c '^\[' "$work/all.steps")
strays=$(grep -E '^\[' "$work/program.steps" | grep -E ' (tests|bench)/|tools/CMakeFiles' || true)
ratio=$(echo "$program_steps / $all_steps" | bc -l)
judge "program folder steps" "$ratio" 0.6
printf 'build steps before the first window: %d of the tree'"'"'s %d, ratio %.2f (target <= 0.6): %s\n' \
  "$program_steps" "$all_steps" "$ratio" "$VERDICT"
stray_count=$(grep -c . <<< "$strays" || true)
judge "no test, bench or tool built" "$stray_count" 0
echo "of them building tests, benches or tools: $stray_count: $VERDICT"
[ -z "$strays" ] || echo "$strays" | head -5

# A second start: the set-up step with apt-get and sudo replaced by stand-ins that note each call.
mkdir "$work/shims"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/shims/$tool"
  chmod +x "$work/shims/$tool"
done
t0=$(date +%s.%N)
PATH="$work/shims:$PATH" bash scripts/setup >/dev/null
setup_s=$(echo "$(date +%s.%N) - $t0" | bc -l)
calls=$(cat "$work/calls" 2>/dev/null || true)
if [ -n "$calls" ] && dpkg-query -W -f='${db:Status-Status}\n' ffmpeg qt6-base-dev 2>/dev/null | grep -qv '^installed$'; then
  echo "packages are missing on this machine: run scripts/setup once first" >&2
  exit 2
fi
call_count=$(grep -c . <<< "$calls" || true)
judge "second start without apt-get" "$call_count" 0
printf 'second start, everything installed: set-up %.2f s, apt-get calls %d (target 0): %s\n' "$setup_s" \
  "$call_count" "$VERDICT"
bench_end
