#!/usr/bin/env bash
# Wall time of a DVD title converted to MP4 (H.264 with AAC sound) through the encoder front, from the
# conversion script a DVD task writes, against HandBrakeCLI converting the same title with the same codecs,
# frame size, bit rates and x264 preset (ultrafast, the preset file the tasks name), its filters off. The
# title is made here: 150 s of 720x576 MPEG-2 with AC-3 sound, authored with dvdauthor. A second case
# converts a 60 s 1280x720 H.264 clip with AAC sound the same way ("MP4 720p"). Runs alternate front and
# HandBrakeCLI, five pairs each; prints the median times and the median of the per-pair ratios.
# Targets: DVD title <= 1.05, 720p clip < 1.0.
#
# HandBrakeCLI comes from Debian's handbrake-cli package, installed here when missing and possible;
# without it the bench says so and stops.
#
# Usage: bench/dvd_title.sh [program folder]   (default: build/bin)
set -euo pipefail
cd "$(dirname "$0")/.."
PROGRAM_DIR=$(realpath "${1:-build/bin}")
FRONT="$PROGRAM_DIR/ffmpeg"
PRESET="$PROGRAM_DIR/ffpresets/libx264-ultrafast.ffpreset"
FFMPEG=/usr/bin/ffmpeg
RUNS=5
[ -x "$FRONT" ] || { echo "no encoder front at $FRONT (build first)"; exit 1; }
[ -r "$PRESET" ] || { echo "no presets file at $PRESET (build first)"; exit 1; }
command -v dvdauthor >/dev/null || { echo "skipped: dvdauthor is not installed"; exit 0; }

if ! command -v HandBrakeCLI >/dev/null; then
  echo "HandBrakeCLI is missing: installing Debian's handbrake-cli..."
  if [ "$(id -u)" = 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q handbrake-cli >/dev/null 2>&1 || true
  elif command -v sudo >/dev/null; then
    sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -q handbrake-cli >/dev/null 2>&1 || true
  fi
  command -v HandBrakeCLI >/dev/null || {
    echo "skipped: HandBrakeCLI (package handbrake-cli) is not installed and could not be installed"
    exit 0
  }
fi

work=$(mktemp -d)
trap 'exec 7>&-; rm -rf "$work"' EXIT

echo "making a 150 s PAL DVD title and a 60 s 720p clip..."
gen() { "$FFMPEG" -nostdin -v error -y "$@"; }
# Moving, slightly noisy pictures, so that the video encoder works as on filmed footage.
gen -f lavfi -i "testsrc2=size=720x576:rate=25:d=150,noise=alls=8:allf=t" -f lavfi -i "sine=f=440:r=48000:d=150" \
    -target pal-dvd -aspect 4:3 -c:a ac3 -b:a 192k -ac 2 "$work/title.mpg"
cat > "$work/dvd.xml" <<XML
<dvdauthor dest="$work/disc"><vmgm/><titleset><titles><video format="pal" aspect="4:3"/><audio lang="en"/>
<pgc><vob file="$work/title.mpg"/></pgc></titles></titleset></dvdauthor>
XML
VIDEO_FORMAT=PAL dvdauthor -x "$work/dvd.xml" >/dev/null 2>&1
rm "$work/title.mpg"
gen -f lavfi -i "testsrc2=size=1280x720:rate=30:d=60,noise=alls=8:allf=t" -f lavfi -i "sine=f=440:r=48000:d=60" \
    -c:v libx264 -preset veryfast -b:v 6M -c:a aac -b:a 192k -ac 2 "$work/clip.mp4"

# Scripts as the tasks write them (CR CR LF line ends and a terminating NUL), with the audio-track file a DVD
# task writes beside its script (one title, one audio stream chosen, no subpicture stream).
script() { local out=$1; shift; printf '%s\r\r\n' "$@" > "$out"; printf '\0' >> "$out"; }
script "$work/title.tas" "DirectShowSource(\"$work/disc/VIDEO_TS/vts_01_0.ifo\")" "Trim(0,0)" "Crop(0, 0, 720, 576)"
printf '\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff' \
  > "$work/title.ast"
script "$work/clip.tas" "DirectShowSource(\"$work/clip.mp4\")" "Crop(0, 0, 1280, 720)"
printf '\0\0\0\0\0\0\0\0' > "$work/clip.ast"

# The options the tasks give for "MP4 H.264" at the title's size and for "MP4 720p", and HandBrakeCLI's for
# the same conversions.
front_options() {
  local -n into=$1
  into=(-y -f mp4 -vcodec libx264 -s "$2" -b "$4" -r "$3" -vpre "$PRESET" -aspect "$5" -pix_fmt yuv420p
        -acodec aac -ar 48000 -ab "$6" -ac 2)
}
handbrake_options() {
  local -n into=$1
  into=(-f av_mp4 -e x264 --encoder-preset ultrafast -b "$5" -r "$4" --cfr -w "$2" -l "$3" --crop 0:0:0:0
        --custom-anamorphic --pixel-aspect "$7" --no-comb-detect --no-deinterlace --no-decomb --no-detelecine --no-hqdn3d --no-nlmeans
        --no-chroma-smooth --no-unsharp --no-lapsharp --no-deblock --no-markers -E av_aac -B "$6" -R 48 -6 stereo)
}
front_options title_front 720x576 25 1500000 4:3 128000
handbrake_options title_hb 720 576 25 1500 128 16:15  # the 4:3 frame's pixels, as the front writes them
title_hb+=(-t 1)
front_options clip_front 1280x720 30 5000000 16:9 192000
handbrake_options clip_hb 1280 720 30 5000 192 1:1

# Keystroke input that stays open (end of input would stop the run).
mkfifo "$work/keys"
exec 7<>"$work/keys"

now() { date +%s.%N; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

run_front() {
  local tas=$1; shift
  rm -f "$work/front.mp4"
  local t0; t0=$(now)
  "$FRONT" -i "$tas" "$@" "$work/front.mp4" <&7 > "$work/front.log" 2>&1 || { cat "$work/front.log" >&2; exit 1; }
  echo "$(now) - $t0" | bc -l
}
run_handbrake() {
  local input=$1; shift
  rm -f "$work/hb.mp4"
  local t0; t0=$(now)
  HandBrakeCLI -i "$input" "$@" -o "$work/hb.mp4" < /dev/null > "$work/hb.log" 2>&1 || { tail -5 "$work/hb.log" >&2; exit 1; }
  echo "$(now) - $t0" | bc -l
}

# Both results hold one H.264 and one AAC stream of the source's length at the asked size.
check() {
  local file=$1 width=$2 height=$3 seconds=$4
  local streams
  streams=$(ffprobe -v error -show_entries stream=codec_name,width,height,duration -of csv=p=0 "$file" | sort | tr '\n' ' ')
  case "$streams" in
    "aac,"*" h264,$width,$height,"*) ;;
    *) echo "unexpected streams in $file: $streams" >&2; exit 1 ;;
  esac
  local length
  length=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$file")
  if [ "$(echo "$length < $seconds - 0.5 || $length > $seconds + 0.5" | bc -l)" = 1 ]; then
    echo "$file lasts $length s, not $seconds s" >&2
    exit 1
  fi
}

bench_case() {
  local name=$1 target=$2 tas=$3 input=$4 width=$5 height=$6 seconds=$7
  local -n front=$8 handbrake=$9
  local front_wall=() hb_wall=() ratios=()
  for ((i = 0; i < RUNS; i++)); do
    local f h
    # Alternate which goes first so that a drifting machine load favours neither.
    if ((i % 2 == 0)); then
      f=$(run_front "$tas" "${front[@]}"); h=$(run_handbrake "$input" "${handbrake[@]}")
    else
      h=$(run_handbrake "$input" "${handbrake[@]}"); f=$(run_front "$tas" "${front[@]}")
    fi
    front_wall+=("$f")
    hb_wall+=("$h")
    ratios+=("$(echo "$f / $h" | bc -l)")
  done
  check "$work/front.mp4" "$width" "$height" "$seconds"
  check "$work/hb.mp4" "$width" "$height" "$seconds"
  local ratio; ratio=$(printf '%s\n' "${ratios[@]}" | median)
  local verdict=met
  [ "$(echo "$ratio > $target" | bc -l)" = 1 ] && verdict=MISSED
  printf '%-10s front %7.3f s  HandBrakeCLI %7.3f s  ratio %.3f  (target <= %s: %s)\n' "$name" \
    "$(printf '%s\n' "${front_wall[@]}" | median)" "$(printf '%s\n' "${hb_wall[@]}" | median)" "$ratio" \
    "$target" "$verdict"
}

echo "encoder front vs HandBrakeCLI, same codecs, size, bit rates and x264 preset"
echo "(medians of $RUNS alternating runs each; the ratio is the median of the per-pair ratios):"
bench_case "DVD title" 1.05 "$work/title.tas" "$work/disc" 720 576 150 title_front title_hb
# Stays ahead: below 1.0.
bench_case "720p clip" 0.999 "$work/clip.tas" "$work/clip.mp4" 1280 720 60 clip_front clip_hb
