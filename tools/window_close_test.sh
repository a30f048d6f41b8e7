#!/usr/bin/env bash
# A window closed after a win keeps the win: the bot wins level 1 in a window under Xvfb, then the
# window is closed by SIGTERM (SDL makes it a quit event), SIGHUP, or the window manager's close
# (a real WM_DELETE_WINDOW); a restart in the same data folder must start at level 2. Also: --fps
# holds in a window.
#   tools/window_close_test.sh [path/to/pellora]      exit 77 when Xvfb or xdotool is missing
set -euo pipefail
bin=$(realpath "${1:-build/release/pellora}")
here=$(cd "$(dirname "$0")" && pwd)
content=$here/../content
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || { echo "window_close_test: needs Xvfb and xdotool"; exit 77; }

work=$(mktemp -d)
xvfb=
cleanup() { [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_AUDIODRIVER=dummy

fail() { echo "window_close_test: FAILED ($1): $2" >&2; [ -f "$work/$1.log" ] && tail -n 20 "$work/$1.log" >&2; exit 1; }

# --fps on the command line wins over the game's own frame rate setting.
# The measured rate may fall short of it on a busy machine, never exceed it.
"$bin" --content "$content" --data-dir "$work/fps-data" --frames 40 --fps 20 >"$work/fps.log" 2>&1 || fail fps "exit code $?"
grep -q "in a window (.*, 20 fps," "$work/fps.log" || fail fps "the window did not take --fps 20"
measured=$(sed -n 's/.* \([0-9.]*\) fps measured.*/\1/p' "$work/fps.log")
[ -n "$measured" ] || fail fps "no measured frame rate"
awk -v m="$measured" 'BEGIN { exit !(m > 0 && m <= 21) }' || fail fps "the window ran at $measured fps, not 20"

for how in sigterm sighup close; do
    data=$work/$how-data
    log=$work/$how.log
    "$bin" --content "$content" --data-dir "$data" --autoplay --levels 5 >"$log" 2>&1 &
    pid=$!
    # A level takes about 18 s of game time, played in real time in a window.
    for _ in $(seq 900); do
        grep -q "won" "$log" && break
        kill -0 "$pid" 2>/dev/null || fail "$how" "the app stopped before winning"
        sleep 0.1
    done
    grep -q "won" "$log" || fail "$how" "no level was won in 90 s"
    case $how in
        sigterm) kill -TERM "$pid" ;;
        sighup) kill -HUP "$pid" ;;
        close) window=$(xdotool search --sync --pid "$pid" --name Pellora | head -n 1)
               python3 "$here/x11_close_window.py" "$window" ;;
    esac
    status=0
    for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "$how" "the app did not stop within 30 s"; }
    wait "$pid" || status=$?
    [ "$status" -eq 0 ] || fail "$how" "exit code $status"
    grep -q "in a window" "$log" || fail "$how" "the app did not run in a window"
    next=$("$bin" --headless --content "$content" --data-dir "$data" --frames 5 --trace 2>/dev/null |
           sed -n 's/.*LevelLoadedEvent LevelData="\([^"]*\)".*/\1/p' | head -n 1)
    [ "$next" = "level-2" ] || fail "$how" "the restart loaded '${next:-nothing}', not level-2"
    echo "window_close_test: $how: the restart starts at level-2"
done
