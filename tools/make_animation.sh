#!/usr/bin/env bash
# Writes docs/level-played.gif: the bot plays the first level in a window under Xvfb, the app
# writes every 4th frame, and ImageMagick (Debian package imagemagick) puts them together.
#
#   tools/make_animation.sh [BUILD_DIR] [OUT]     (defaults build/release, docs/level-played.gif)
set -eu
build=${1:-build/release}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${2:-$root/docs/level-played.gif}
command -v convert > /dev/null && convert -version 2> /dev/null | grep -q ImageMagick ||
    { echo "make_animation: needs ImageMagick: apt-get install imagemagick" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/frames" "$work/data"
xvfb-run -a -s "-screen 0 540x960x24" "$build/pellora" --data-dir "$work/data" --autoplay --frames 600 \
    --capture "$work/frames" --capture-every 4 > /dev/null
# The run at full rate, then the finish at a third of it; the start menu's first frames left out.
frames=$( (seq -f "$work/frames/frame-%05g.png" 4 1 96; seq -f "$work/frames/frame-%05g.png" 98 3 146) |
    while read -r f; do [ -f "$f" ] && echo "$f"; done)
# shellcheck disable=SC2086
convert -delay 13 -loop 0 $frames -resize 270x480 +dither -colors 96 -fuzz 2% -layers Optimize "$out"
echo "make_animation: $out ($(stat -c %s "$out") bytes)"
