#!/usr/bin/env bash
# A DVD title converted to "MP4 H.264" through the DVD task, as the program converts it (the task is made,
# given the format, and started as the main window and the progress dialog do: bench_task_run), against
# HandBrakeCLI converting the same title with the settings the task wrote (codecs, frame size, bit rates,
# frame rate, aspect and x264 preset ultrafast, the preset file the tasks name), its filters off. The title
# is made here: 90 s of 720x576 MPEG-2 with AC-3 sound, authored with dvdauthor. A second case converts a
# 60 s 1280x720 H.264 clip with AAC sound to "MP4 720p" through the media-file task. A recorded first run
# shows the task's command and that the encoder front encodes picture and sound side by side (three ffmpeg
# processes). Runs alternate the task and HandBrakeCLI; prints wall and CPU seconds of each run (CPU: all
# the side's processes), the medians and the medians of the per-pair ratios.
# Targets: wall <= 1.05 for the DVD title, < 1.0 for the 720p clip. Exits 1 when a median misses.
#
# Usage: bench/dvd_title.sh [build folder] [runs]   (default: build 5)
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/bench_lib.sh
BUILD=$(realpath "${1:-build}")
RUNS="${2:-5}"
FFMPEG=/usr/bin/ffmpeg
TITLE_S=90
BENCH="$BUILD/bench/bench_task_run"
require_file "$BENCH" "bench_task_run" "build it: cmake --build $BUILD --target bench_task_run"
require_file "$BUILD/bin/ffmpeg" "the encoder front" "build it: cmake --build $BUILD --target program_folder"
require_command dvdauthor dvdauthor
require_command HandBrakeCLI handbrake-cli

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

echo "making a ${TITLE_S} s PAL DVD title and a 60 s 720p clip..."
gen() { "$FFMPEG" -nostdin -v error -y "$@"; }
# Moving, slightly noisy pictures, so that the video encoder works as on filmed footage.
gen -f lavfi -i "testsrc2=size=720x576:rate=25:d=$TITLE_S,noise=alls=8:allf=t" \
    -f lavfi -i "sine=f=440:r=48000:d=$TITLE_S" -target pal-dvd -aspect 4:3 -c:a ac3 -b:a 192k -ac 2 "$work/title.mpg"
cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/disc"><vmgm/><titleset><titles><video format="pal" aspect="4:3"/><audio lang="en"/>
<pgc><vob file="$work/title.mpg"/></pgc></titles></titleset></dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
rm "$work/title.mpg"
gen -f lavfi -i "testsrc2=size=1280x720:rate=30:d=60,noise=alls=8:allf=t" -f lavfi -i "sine=f=440:r=48000:d=60" \
    -c:v libx264 -preset veryfast -b:v 6M -c:a aac -b:a 192k -ac 2 "$work/clip.mp4"
TITLE_IFO="$work/disc/VIDEO_TS/VTS_01_0.IFO"

# Program folders of the bench's own (the tasks write their scripts there): one as the build lays it out,
# one whose encoder front records its arguments and the ffmpeg processes it starts.
mkdir "$work/program" "$work/recording" "$work/out"
for entry in "$BUILD/bin"/*; do
  ln -s "$entry" "$work/program/"
  [ "$(basename "$entry")" = ffmpeg ] || ln -s "$entry" "$work/recording/"
done
cat > "$work/recording/ffmpeg" <<REC
#!/bin/sh
printf '%s\n' "\$@" > "$work/front.args"
exec "$BUILD/bin/ffmpeg" "\$@"
REC
cat > "$work/record-ffmpeg" <<REC
#!/bin/sh
echo "\$*" >> "$work/ffmpeg.runs"
exec $FFMPEG "\$@"
REC
chmod +x "$work/recording/ffmpeg" "$work/record-ffmpeg"

# task_run PROGRAM FORMAT SOURCE: one conversion; prints its wall and CPU seconds, leaves task.mp4.
task_run() {
  local result
  result=$("$BENCH" "$1" "$work/out" "$2" "$3") || exit 1
  mv "$(sed -n 's/^output //p' <<< "$result")" "$work/task.mp4"
  echo "$(sed -n 's/^seconds //p' <<< "$result") $(sed -n 's/^cpu_seconds //p' <<< "$result")"
}

hb_run() {
  rm -f "$work/hb.mp4"
  /usr/bin/time -f '%e %U %S' -o "$work/hb.time" HandBrakeCLI -i "$1" "${@:2}" -o "$work/hb.mp4" \
    < /dev/null > "$work/hb.log" 2>&1 || { tail -5 "$work/hb.log" >&2; exit 1; }
  awk '{print $1, $2 + $3}' "$work/hb.time"
}

# arg NAME: the value the task gave the front for option NAME.
arg() { awk -v n="$1" 'found { print; exit } $0 == n { found = 1 }' "$work/front.args"; }

# Records the task's command for FORMAT and SOURCE and fills HB_OPTIONS with HandBrakeCLI's equivalent.
record() {
  rm -f "$work/ffmpeg.runs"
  QVC_FFMPEG="$work/record-ffmpeg" task_run "$work/recording" "$1" "$2" >/dev/null
  echo "  the task's command: $(tr '\n' ' ' < "$work/front.args")"
  local processes; processes=$(wc -l < "$work/ffmpeg.runs")
  [ "$processes" = 3 ] ||
    { echo "  the front ran $processes ffmpeg process(es), not picture, sound and muxer side by side" >&2; exit 1; }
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
}

# Both results hold one H.264 and one AAC stream of the source's length at the asked size.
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

bench_case() {
  local name=$1 target=$2 format=$3 source=$4 hb_input=$5 seconds=$6 hb_extra=("${@:7}")
  echo "$name: \"$format\" through the task vs HandBrakeCLI"
  record "$format" "$source"
  HB_OPTIONS+=("${hb_extra[@]}")
  local task_wall=() hb_wall=() task_cpu=() hb_cpu=() wall_ratios=() t h
  for ((i = 0; i < RUNS; i++)); do
    # Alternate which goes first so that a drifting machine load favours neither.
    if ((i % 2 == 0)); then
      read -ra t <<< "$(task_run "$work/program" "$format" "$source")"; read -ra h <<< "$(hb_run "$hb_input" "${HB_OPTIONS[@]}")"
    else
      read -ra h <<< "$(hb_run "$hb_input" "${HB_OPTIONS[@]}")"; read -ra t <<< "$(task_run "$work/program" "$format" "$source")"
    fi
    task_wall+=("${t[0]}"); task_cpu+=("${t[1]}"); hb_wall+=("${h[0]}"); hb_cpu+=("${h[1]}")
    wall_ratios+=("$(echo "${t[0]} / ${h[0]}" | bc -l)")
    printf '  run %d: task %7.3f s (CPU %7.3f s)  HandBrakeCLI %7.3f s (CPU %7.3f s)\n' $((i + 1)) "${t[0]}" "${t[1]}" \
      "${h[0]}" "${h[1]}"
  done
  check "$work/task.mp4" "$(arg -s)" "$seconds"
  check "$work/hb.mp4" "$(arg -s)" "$seconds"
  local ratio cpu_ratio
  ratio=$(printf '%s\n' "${wall_ratios[@]}" | median)
  cpu_ratio=$(echo "$(printf '%s\n' "${task_cpu[@]}" | median) / $(printf '%s\n' "${hb_cpu[@]}" | median)" | bc -l)
  judge "$name" "$ratio" "$target"
  printf '  medians: task %.3f s (CPU %.3f s)  HandBrakeCLI %.3f s (CPU %.3f s)\n' \
    "$(printf '%s\n' "${task_wall[@]}" | median)" "$(printf '%s\n' "${task_cpu[@]}" | median)" \
    "$(printf '%s\n' "${hb_wall[@]}" | median)" "$(printf '%s\n' "${hb_cpu[@]}" | median)"
  printf '  wall ratio %.3f (target <= %s): %s; CPU ratio %.3f\n' "$ratio" "$target" "$VERDICT" "$cpu_ratio"
}

echo "the program's tasks vs HandBrakeCLI, same codecs, size, rates, bit rates and x264 preset"
echo "(medians of $RUNS alternating runs; load: $(cut -d' ' -f1-3 /proc/loadavg)):"
bench_case "DVD title" 1.05 "MP4 H.264" "$TITLE_IFO" "$work/disc" "$TITLE_S" -t 1
# Stays ahead: below 1.0.
bench_case "720p clip" 0.999 "MP4 720p" "$work/clip.mp4" "$work/clip.mp4" 60
bench_end
