# What every bench script shares: medians, the check that what it runs is already built or installed
# (a bench never builds or installs), the verdict against a target and the exit status it gives.

BENCH_MISSED=()

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# require_file PATH WHAT HOW: stops the bench when PATH is missing, saying what to do first.
require_file() {
  [ -e "$1" ] || { echo "$2 is missing ($1): $3 first" >&2; exit 2; }
}

# require_command NAME PACKAGE: stops the bench when a program it compares with is not installed.
require_command() {
  command -v "$1" >/dev/null || { echo "$1 is not installed: install Debian's $2 first" >&2; exit 2; }
}

# judge NAME RATIO TARGET: sets VERDICT to "met" or "MISSED" for a ratio that must stay at or below its
# target and remembers a miss for bench_end. Call it directly, not in $(...), or the miss is forgotten.
judge() {
  if awk -v r="$2" -v t="$3" 'BEGIN { exit !(r <= t) }'; then
    VERDICT=met
  else
    VERDICT=MISSED
    BENCH_MISSED+=("$1")
  fi
}

# The bench's last line and its status: 1 when any target was missed.
bench_end() {
  if [ ${#BENCH_MISSED[@]} -gt 0 ]; then
    echo "targets missed: ${BENCH_MISSED[*]}"
    exit 1
  fi
  echo "every target met"
}
