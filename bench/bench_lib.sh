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

# program_folders BUILD WORK: two program folders for the tasks a bench runs (they write their scripts
# there): WORK/program as the build lays it out, and WORK/recording, whose encoder front writes the
# arguments the task gave it into WORK/front.args before running the real one.
program_folders() {
  local build=$1 work=$2 entry
  mkdir "$work/program" "$work/recording"
  for entry in "$build/bin"/*; do
    ln -s "$entry" "$work/program/"
    [ "$(basename "$entry")" = ffmpeg ] || ln -s "$entry" "$work/recording/"
  done
  printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/front.args"\nexec "%s/bin/ffmpeg" "$@"\n' "$work" "$build" \
    > "$work/recording/ffmpeg"
  chmod +x "$work/recording/ffmpeg"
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

# one_ffmpeg_options ARGS_FILE...: the output options a user would give one ffmpeg to convert as the
# task's recorded ffmpeg processes did (one argument a line, one file a process). The front may encode
# picture and sound in processes of their own and join them in a third; each encoder's options after its
# first -map are kept, less what only the joining needs (maps, pipes, progress, global headers, offsets,
# the nut hand-over), and the joining process's container follows them.
one_ffmpeg_options() {
  local file args i n container=()
  for file in "$@"; do
    mapfile -t args < "$file"
    n=${#args[@]}
    if ! printf '%s\n' "${args[@]}" | grep -qx -- -filter_complex_script; then
      for ((i = 0; i < n - 1; i++)); do
        [ "${args[$i]}" = -f ] && container=(-f "${args[$((i + 1))]}")
      done
      continue
    fi
    for ((i = 0; i < n; i++)); do [ "${args[$i]}" = -map ] && break; done
    for (( ; i < n - 1; i++)); do
      case "${args[$i]}" in
        -map | -progress | -flags:v | -flags:a | -output_ts_offset | -f) ((i += 1)) ;;
        -y) ;;
        *) printf '%s\n' "${args[$i]}" ;;
      esac
    done
  done
  ((${#container[@]} == 0)) || printf '%s\n' "${container[@]}"
}
