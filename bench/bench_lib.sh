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
        -map | -progress | -flags:v | -flags:a | -output_ts_offset | -f | -frames:v) ((i += 1)) ;;
        -y) ;;
        *) printf '%s\n' "${args[$i]}" ;;
      esac
    done
  done
  ((${#container[@]} == 0)) || printf '%s\n' "${container[@]}"
}

# one_ffmpeg_command OUTPUT ARGS_FILE...: the arguments (one a line) of the one ffmpeg a user would type to
# convert as the task's recorded ffmpeg processes did, writing OUTPUT. Each file holds one process's
# arguments, in the order the processes started; an encoder, which reads its filter graph from descriptor 3,
# has that graph beside its file (NAME.args, NAME.graph). The first encoder's input options and input come
# first, then the encoders' graphs joined into one, their outputs mapped (picture first) and the output
# options of one_ffmpeg_options. Works for one encoder writing the file itself as for encoders side by side
# with a muxer; an encoder the front abandoned for a later one of the same output (after its probe) is left
# out, and so is the second part of a picture encoded in two (its output sought: "-ss" after the graph), with
# the first part's picture count and the decoder threads the front gives each part.
one_ffmpeg_command() {
  local output=$1 file label args i k n labels=() kept=() inputs=() graphs=() video_maps=() other_maps=()
  shift
  local whole=() split=
  for file in "$@"; do
    if awk 'graph && $0 == "-ss" { found = 1 } $0 == "-filter_complex_script" { graph = 1 } END { exit !found }' \
      "$file"; then split=1; else whole+=("$file"); fi
  done
  set -- "${whole[@]}"
  # Each file's encoded outputs, " [vout] [aout] ", empty for a muxer.
  for file in "$@"; do
    mapfile -t args < "$file"
    n=${#args[@]}
    labels+=(" ")
    grep -qx -- -filter_complex_script "$file" || continue
    for ((i = 0; i < n - 1; i++)); do
      [ "${args[$i]}" = -map ] && labels[-1]+="${args[$((i + 1))]} "
    done
  done
  local files=("$@")
  for ((i = 0; i < ${#files[@]}; i++)); do
    for ((k = i + 1; k < ${#files[@]}; k++)); do
      for label in ${labels[$i]}; do [[ ${labels[$k]} == *" $label "* ]] && continue 3; done
    done
    kept+=("${files[$i]}")
    [ "${labels[$i]}" != " " ] || continue
    mapfile -t args < "${files[$i]}"
    for ((k = 0; k < ${#args[@]}; k++)); do [ "${args[$k]}" = -filter_complex_script ] && break; done
    # The input options, less the progress report only the front reads (and a split part's decoder threads:
    # one ffmpeg decodes best on its own default).
    if ((${#inputs[@]} == 0)); then
      for ((n = 0; n < k; n++)); do
        if [ "${args[$n]}" = -progress ] || { [ -n "$split" ] && [ "${args[$n]}" = -threads ]; }; then
          ((n += 1))
        else
          inputs+=("${args[$n]}")
        fi
      done
    fi
    [ -s "${files[$i]%.args}.graph" ] || { echo "no filter graph recorded beside ${files[$i]}" >&2; return 1; }
    graphs+=("$(< "${files[$i]%.args}.graph")")
    for label in ${labels[$i]}; do
      if [ "$label" = "[vout]" ]; then video_maps+=(-map "$label"); else other_maps+=(-map "$label"); fi
    done
  done
  ((${#graphs[@]} > 0)) || { echo "no encoder among the recorded ffmpeg processes" >&2; return 1; }
  printf '%s\n' "${inputs[@]}" -filter_complex "$(IFS=';'; echo "${graphs[*]}")" "${video_maps[@]}" "${other_maps[@]}"
  one_ffmpeg_options "${kept[@]}"
  printf '%s\n' -nostdin -y "$output"
}
