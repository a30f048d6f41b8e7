#!/usr/bin/env bash
# CI smoke of the windowed app: runs it under Xvfb with Mesa's software OpenGL for a few hundred
# frames, takes a screenshot and fails when the window does not open or the picture is blank.
#   tools/window_smoke.sh [path/to/pellora] [more pellora arguments...]
# FRAMES (300) and MIN_VARIANCE (5, luma variance of the screenshot) can be set from outside.
set -euo pipefail

bin=${1:-build/release/pellora}
shift || true
frames=${FRAMES:-300}
min_variance=${MIN_VARIANCE:-5}

fail() { echo "window_smoke: FAILED: $*" >&2; exit 1; }

[ -x "$bin" ] || fail "no pellora executable at '$bin'"
command -v xvfb-run >/dev/null || fail "xvfb-run is not installed (Debian package xvfb)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=$work/shot.png
log=$work/run.log

# An ASan build checks for leaks at exit: what system libraries keep is not ours to free.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Mesa's software driver is unloaded when the display closes, before that check: what it keeps for
# the life of the process is then reported from an unknown module, which no suppression can name.
# Loaded with the program, it stays loaded to the end.
preload=()
if ldd "$bin" 2>/dev/null | grep -q libasan; then
    driver=$(ls /usr/lib/*/dri/swrast_dri.so /usr/lib/dri/swrast_dri.so 2>/dev/null | head -n 1 || true)
    [ -n "$driver" ] && preload=(env "LD_PRELOAD=$driver${LD_PRELOAD:+:$LD_PRELOAD}"
        "ASAN_OPTIONS=verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}")
fi
# llvmpipe: the picture must not depend on a GPU; the dummy audio driver keeps ALSA quiet.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
    "${preload[@]}" "$bin" --frames "$frames" --screenshot "$shot" --stats --data-dir "$work/data" "$@" >"$log" 2>&1 || status=$?
cat "$log"

[ "$status" -eq 0 ] || fail "pellora exited with $status"
grep -q "running headless" "$log" && fail "the window did not open: $(grep -m1 "running headless" "$log")"
grep -q "in a window" "$log" || fail "pellora did not run windowed"
[ -s "$shot" ] || fail "no screenshot was written"
[ "$(head -c 4 "$shot" | tail -c 3)" = "PNG" ] || fail "the screenshot is not a PNG"
variance=$(sed -n 's/.*pixel variance \([0-9.]*\).*/\1/p' "$log" | tail -n 1)
[ -n "$variance" ] || fail "pellora did not report the screenshot's pixel variance"
awk -v v="$variance" -v min="$min_variance" 'BEGIN { exit !(v >= min) }' ||
    fail "the picture is blank (pixel variance $variance < $min_variance)"
echo "window_smoke: ok ($frames frames, pixel variance $variance)"
