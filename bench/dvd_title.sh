#!/usr/bin/env bash
# A DVD title converted to "MP4 H.264" through the DVD task, as the program converts it (the task is made,
# given the format, and started as the main window and the progress dialog do: bench_task_run), against
# two anchors doing the same work: HandBrakeCLI with the settings the task wrote (codecs, frame size, bit
# rates, frame rate, aspect and x264 preset ultrafast, the preset file the tasks name), its filters off; and
# one Debian ffmpeg given the task's own input, filter graphs and encoder options, as a user would type it
# (recorded once from the ffmpeg processes the encoder front starts: one_ffmpeg_command). The titles are
# made here, 720x576 MPEG-2 with AC-3 sound authored with dvdauthor: 90 s and 600 s, so that the fixed
# costs and the per-frame costs show apart. Each title is converted at rest, beside a parallel build (one
# worker a core, each compiling a generated C file with gcc -O2 over and over) and beside a second
# conversion (ffmpeg encoding the 600-s title with x264, again and again); the bench starts and stops these
# loads itself. Runs rotate the order of the three sides so that a drifting load favours none, and print
# each side's wall and CPU seconds (CPU: all the side's processes) with the 1-minute load average read just
# before it started; then per case the medians and the medians of the per-pair ratios.
# Targets: task/HandBrakeCLI wall <= 1.0 at rest on both titles; task/one ffmpeg wall <= 1.0 in every case.
# Exits 1 when a median misses.
#
# Usage: bench/dvd_title.sh [build folder] [runs] [cases]   (default: build 3, every case)
#   cases: condition:title words, condition rest, build or conversion, title 90 or 600; also from
#   DVD_CASES, e.g. DVD_CASES="rest:90 build:600" bench/dvd_title.sh build 1
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
RUNS="${2:-3}"
read -ra CASES <<< "${3:-${DVD_CASES:-rest:90 rest:600 build:90 build:600 conversion:90 conversion:600}}"
FFMPEG=/usr/bin/ffmpeg
FORMAT="MP4 H.264"
LONG_S=600
BENCH="$BUILD/bench/bench_task_run"
require_file "$BENCH" "bench_task_run" "build it: cmake --build $BUILD --target bench_task_run"
require_file "$BUILD/bin/ffmpeg" "the encoder front" "build it: cmake --build $BUILD --target program_folder"
require_command dvdauthor dvdauthor
require_command HandBrakeCLI handbrake-cli
require_command gcc gcc
for c in "${CASES[@]}"; do
  [[ $c =~ ^(rest|build|conversion):(90|600)$ ]] || { echo "unknown case $c (condition:title, e.g. rest:90)" >&2; exit 2; }
done

work=$(mktemp -d)
LOAD_PID=
trap 'stop_load; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# make_title SECONDS: a PAL DVD title of moving, slightly noisy pictures (so that the video encoder works as
# on filmed footage) with a tone, authored into WORK/discSECONDS.
make_title() {
  local seconds=$1
  "$FFMPEG" -nostdin -v error -y -f lavfi -i "testsrc2=size=720x576:rate=25:d=$seconds,noise=alls=8:allf=t" \
    -f lavfi -i "sine=f=440:r=48000:d=$seconds" -target pal-dvd -aspect 4:3 -c:a ac3 -b:a 192k -ac 2 \
    "$work/title.mpg"
  cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/disc$seconds"><vmgm/><titleset><titles><video format="pal" aspect="4:3"/>
<audio lang="en"/><pgc><vob file="$work/title.mpg"/></pgc></titles></titleset></dvdauthor>
XML
  VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
  rm "$work/title.mpg"
}

mapfile -t benched < <(printf '%s\n' "${CASES[@]#*:}" | sort -un)
titles=("${benched[@]}")
# The second conversion reads the long title.
if [[ " ${CASES[*]}" == *" conversion:"* ]]; then
  mapfile -t titles < <(printf '%s\n' "${benched[@]}" "$LONG_S" | sort -un)
fi
echo "making the PAL DVD titles ($(printf '%s s, ' "${titles[@]}" | sed 's/, $//'))..."
for seconds in "${titles[@]}"; do make_title "$seconds"; done

# Program folders of the bench's own (the tasks write their scripts there), and a stand-in for ffmpeg that
# notes the arguments of each process the front starts and the filter graph an encoder reads from
# descriptor 3 (the muxer reads encoded streams there: not copied).
program_folders "$BUILD" "$work"
mkdir "$work/out" "$work/ffmpeg.runs"
cat > "$work/record-ffmpeg" <<REC
#!/bin/bash
printf '%s\n' "\$@" > "$work/ffmpeg.runs/\$\$.args"
case " \$* " in
  *" -filter_complex_script pipe:3 "*) exec $FFMPEG "\$@" 3< <(tee "$work/ffmpeg.runs/\$\$.graph" <&3) ;;
esac
exec $FFMPEG "\$@"
REC
chmod +x "$work/record-ffmpeg"

# Each side prints its wall and CPU seconds and leaves its result as task.mp4, hb.mp4 or one.mp4.
task_run() {
  local result
  result=$("$BENCH" "$1" "$work/out" "$FORMAT" "$2") || exit 1
  mv "$(sed -n 's/^output //p' <<< "$result")" "$work/task.mp4"
  echo "$(sed -n 's/^seconds //p' <<< "$result") $(sed -n 's/^cpu_seconds //p' <<< "$result")"
}

hb_run() {
  rm -f "$work/hb.mp4"
  /usr/bin/time -f '%e %U %S' -o "$work/hb.time" HandBrakeCLI -i "$1" -t 1 "${@:2}" -o "$work/hb.mp4" \
    < /dev/null > "$work/hb.log" 2>&1 || { tail -5 "$work/hb.log" >&2; exit 1; }
  awk '{print $1, $2 + $3}' "$work/hb.time"
}

one_run() {
  rm -f "$work/one.mp4"
  /usr/bin/time -f '%e %U %S' -o "$work/one.time" "$FFMPEG" "$@" < /dev/null > "$work/one.log" 2>&1 ||
    { tail -5 "$work/one.log" >&2; exit 1; }
  awk '{print $1, $2 + $3}' "$work/one.time"
}

# arg NAME: the value the task gave the front for option NAME.
arg() { awk -v n="$1" 'found { print; exit } $0 == n { found = 1 }' "$work/front.args"; }

# record SECONDS: records the task's command for the title and fills HB_OPTIONS with HandBrakeCLI's
# equivalent and ONE_OPTIONS with the one ffmpeg's.
record() {
  local seconds=$1
  rm -f "$work/ffmpeg.runs"/*
  QVC_FFMPEG="$work/record-ffmpeg" task_run "$work/recording" "$work/disc$seconds/VIDEO_TS/VTS_01_0.IFO" >/dev/null
  echo "  the task's command: $(tr '\n' ' ' < "$work/front.args")"
  local runs
  # shellcheck disable=SC2012  # the bench's own names, without spaces
  mapfile -t runs < <(ls -tr "$work/ffmpeg.runs"/*.args)
  mapfile -t ONE_OPTIONS < <(one_ffmpeg_command "$work/one.mp4" "${runs[@]}")
  echo "  the front ran ${#runs[@]} ffmpeg process(es)"
  ((${#ONE_OPTIONS[@]} > 0)) || exit 1
  echo "  one ffmpeg: ${ONE_OPTIONS[*]}"
  local size width height rate bits aspect
  size=$(arg -s); width=${size%x*}; height=${size#*x}
  rate=$(printf '%g' "$(arg -r)")
  bits=$(arg -b)
  aspect=$(arg -aspect)
  HB_OPTIONS=(-f av_mp4 -e x264 --encoder-preset ultrafast -b $((bits / 1000)) -r "$rate" --cfr -w "$width"
              -l "$height" --crop 0:0:0:0 --custom-anamorphic
              --pixel-aspect "$((${aspect%:*} * height)):$((${aspect#*:} * width))"
              --no-comb-detect --no-deinterlace --no-decomb --no-detelecine --no-hqdn3d --no-nlmeans
              --no-chroma-smooth --no-unsharp --no-lapsharp --no-deblock --no-markers
              -E av_aac -B $(($(arg -ab) / 1000)) -R "$(awk '{ print $1 / 1000 }' <<< "$(arg -ar)")" -6 stereo)
  SIZE=$size
}

# Every result holds one H.264 and one AAC stream of the title's length at the asked size.
check() {
  local file=$1 size=$2 seconds=$3
  local streams
  streams=$(ffprobe -v error -show_entries stream=codec_name,width,height -of csv=p=0 "$file" | sort | tr '\n' ' ')
  case "$streams" in
    "aac h264,${size%x*},${size#*x} ") ;;
    *) echo "unexpected streams in $file: $streams" >&2; exit 1 ;;
  esac
  local length
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  if awk -v l="$length" -v s="$seconds" 'BEGIN { exit !(l < s - 0.5 || l > s + 0.5) }'; then
    echo "$file lasts $length s, not $seconds s" >&2
    exit 1
  fi
}

# The loads beside a conversion run in a process group of their own, so that stopping it ends every
# process they started.
start_load() {
  case $1 in
    rest) return ;;
    build)
      # A generated source gcc takes about a second over at -O2, compiled by one worker a core: short-lived
      # compiler processes, as a parallel build has.
      local f
      for ((f = 0; f < 400; f++)); do
        printf 'double f%d(const double *v, int n) { double s = 0; for (int i = 0; i < n; i++) s += v[i] * %d.5 / (v[(i * 7) %% n] + 1); return s; }\n' "$f" "$f"
      done > "$work/load.c"
      # shellcheck disable=SC2016  # expanded by the load's own shell
      setsid bash -c 'for ((w = 0; w < $(nproc); w++)); do
          while :; do gcc -O2 -c "$1" -o "$2.$w.o" || sleep 1; done &
        done; wait' _ "$work/load.c" "$work/load" > /dev/null 2>&1 &
      ;;
    conversion)
      # shellcheck disable=SC2016  # expanded by the load's own shell
      setsid bash -c 'while :; do "$1" -nostdin -v error -i "$2" -c:v libx264 -preset veryfast -c:a aac -f null - ||
          sleep 1; done' _ "$FFMPEG" "$work/disc$LONG_S/VIDEO_TS/VTS_01_1.VOB" > /dev/null 2>&1 &
      ;;
  esac
  LOAD_PID=$!
  sleep 2
}

stop_load() {
  [ -n "$LOAD_PID" ] || return 0
  kill -- -"$LOAD_PID" 2>/dev/null || true
  wait "$LOAD_PID" 2>/dev/null || true
  LOAD_PID=
}

load_average() { cut -d' ' -f1 /proc/loadavg; }

bench_case() {
  local condition=$1 seconds=$2 name
  case $condition in
    rest) name="at rest" ;;
    build) name="beside a parallel build" ;;
    conversion) name="beside a second conversion" ;;
  esac
  name+=", ${seconds}-s title"
  local source="$work/disc$seconds/VIDEO_TS/VTS_01_0.IFO"
  echo "$name:"
  start_load "$condition"
  local task_wall=() task_cpu=() hb_wall=() hb_cpu=() one_wall=() one_cpu=()
  local hb_ratios=() one_ratios=() hb_cpu_ratios=() one_cpu_ratios=() t h o lt lh lo side order
  for ((i = 0; i < RUNS; i++)); do
    # The order rotates from run to run so that a drifting load favours no side.
    order=(task hb one task hb)
    for side in "${order[@]:$((i % 3)):3}"; do
      case $side in
        task) lt=$(load_average); read -ra t <<< "$(task_run "$work/program" "$source")" ;;
        hb) lh=$(load_average); read -ra h <<< "$(hb_run "$work/disc$seconds" "${HB_OPTIONS[@]}")" ;;
        one) lo=$(load_average); read -ra o <<< "$(one_run "${ONE_OPTIONS[@]}")" ;;
      esac
    done
    for f in task hb one; do check "$work/$f.mp4" "$SIZE" "$seconds"; done
    task_wall+=("${t[0]}"); task_cpu+=("${t[1]}"); hb_wall+=("${h[0]}"); hb_cpu+=("${h[1]}")
    one_wall+=("${o[0]}"); one_cpu+=("${o[1]}")
    hb_ratios+=("$(echo "${t[0]} / ${h[0]}" | bc -l)"); one_ratios+=("$(echo "${t[0]} / ${o[0]}" | bc -l)")
    hb_cpu_ratios+=("$(echo "${t[1]} / ${h[1]}" | bc -l)"); one_cpu_ratios+=("$(echo "${t[1]} / ${o[1]}" | bc -l)")
    printf '  run %d: task %7.3f s (CPU %7.3f s, load %s)  HandBrakeCLI %7.3f s (CPU %7.3f s, load %s)' \
      $((i + 1)) "${t[0]}" "${t[1]}" "$lt" "${h[0]}" "${h[1]}" "$lh"
    printf '  one ffmpeg %7.3f s (CPU %7.3f s, load %s)\n' "${o[0]}" "${o[1]}" "$lo"
  done
  stop_load
  printf '  medians: task %.3f s (CPU %.3f s)  HandBrakeCLI %.3f s (CPU %.3f s)  one ffmpeg %.3f s (CPU %.3f s)\n' \
    "$(printf '%s\n' "${task_wall[@]}" | median)" "$(printf '%s\n' "${task_cpu[@]}" | median)" \
    "$(printf '%s\n' "${hb_wall[@]}" | median)" "$(printf '%s\n' "${hb_cpu[@]}" | median)" \
    "$(printf '%s\n' "${one_wall[@]}" | median)" "$(printf '%s\n' "${one_cpu[@]}" | median)"
  local ratio verdict
  ratio=$(printf '%s\n' "${hb_ratios[@]}" | median)
  verdict="for information"
  if [ "$condition" = rest ]; then
    judge "task/HandBrakeCLI $name" "$ratio" 1.0
    verdict="target <= 1.0: $VERDICT"
  fi
  printf '  task/HandBrakeCLI wall %.3f (%s), CPU %.3f\n' "$ratio" "$verdict" \
    "$(printf '%s\n' "${hb_cpu_ratios[@]}" | median)"
  ratio=$(printf '%s\n' "${one_ratios[@]}" | median)
  judge "task/one ffmpeg $name" "$ratio" 1.0
  printf '  task/one ffmpeg   wall %.3f (target <= 1.0: %s), CPU %.3f\n' "$ratio" "$VERDICT" \
    "$(printf '%s\n' "${one_cpu_ratios[@]}" | median)"
}

echo "\"$FORMAT\" through the DVD task vs HandBrakeCLI and one ffmpeg, same codecs, size, rates, bit rates"
echo "and x264 preset (medians of $RUNS runs in rotating order, ratios the medians of the per-run ratios):"
for seconds in "${benched[@]}"; do
  echo "the ${seconds}-s title:"
  record "$seconds"
  for c in "${CASES[@]}"; do
    if [ "${c#*:}" = "$seconds" ]; then bench_case "${c%:*}" "$seconds"; fi
  done
done
bench_end
