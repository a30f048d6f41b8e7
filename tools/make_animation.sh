#!/usr/bin/env bash
# Writes docs/level-played.gif: the bot plays the first level headless while its touches are
# recorded, the recording is replayed in a window under Xvfb at a fixed 1/60 s step (so the same
# frames come out on any machine, however loaded), the app writes every 5th frame, and ImageMagick
# (Debian package imagemagick) puts them together at 12 frames a second.
#
#   tools/make_animation.sh [BUILD_DIR] [OUT]     (defaults build/release, docs/level-played.gif)
set -eu
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$root/docs/level-played.gif}
command -v xvfb-run > /dev/null || { echo "make_animation: needs xvfb-run: apt-get install xvfb" >&2; exit 2; }
# A stand-in convert that is not ImageMagick cannot make a GIF.
if ! /usr/bin/convert -version 2> /dev/null | grep -q ImageMagick; then
    echo "make_animation: needs ImageMagick: apt-get install imagemagick" >&2
    exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/frames" "$work/data" "$work/replay"
run() { "$@" > "$work/log" 2>&1 || { cat "$work/log" >&2; echo "make_animation: failed: $*" >&2; exit 1; }; }
run "$build/pellora" --headless --data-dir "$work/data" --autoplay --record "$work/run.txt"
# The touches are recorded on the headless screen (1080 x 1920) and land at the same pixels in the
# 540 x 960 window: the app warns that the run may differ from the recorded one. It does, a little,
# but the replay itself is fixed, so the frames are the same on every run.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
run xvfb-run -a -s "-screen 0 540x960x24" "$build/pellora" --data-dir "$work/replay" --replay "$work/run.txt" \
    --capture "$work/frames" --capture-every 5
# The loading screen's two frames left out; the run, the finish and the win window follow.
frames=$(find "$work/frames" -name 'frame-*.png' | sort | tail -n +3)
[ -n "$frames" ] || { echo "make_animation: the app wrote no frames" >&2; exit 1; }
# shellcheck disable=SC2086
/usr/bin/convert -delay 8 -loop 0 $frames -resize 270x480 +dither -colors 96 -fuzz 2% -layers Optimize "$out"
size=$(stat -c %s "$out")
echo "make_animation: $out ($(echo "$frames" | wc -l) frames, $size bytes)"
[ "$size" -le $((2 * 1024 * 1024)) ] || { echo "make_animation: $out is over 2 MiB" >&2; exit 1; }
