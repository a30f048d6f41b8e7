#!/bin/sh
# Plays many levels with the bot in one headless process and checks that the run stays clean:
# no leak at exit (LeakSanitizer, when the build has it), no error in the log, and a resident
# memory at the end within 5 % of what it was once every level had been played (and 10 at least).
# Usage: tools/soak.sh [build dir] [levels]   (defaults: build/asan, 1000)
# Exit code 0 when every check passes.
build=${1:-build/asan}
levels=${2:-1000}
app="$build/pellora"
if [ ! -x "$app" ]; then
    echo "soak: no app at $app (build it first, e.g. cmake --preset asan -B build/asan && cmake --build build/asan)" >&2
    exit 2
fi
case $levels in '' | *[!0-9]*) echo "soak: levels must be a number, not '$levels'" >&2; exit 2 ;; esac

work=$(mktemp -d "${TMPDIR:-/tmp}/pellora-soak-XXXXXX") || exit 2
trap 'rm -rf "$work"' EXIT INT TERM
out="$work/out.txt"
err="$work/err.txt"

# AddressSanitizer holds freed memory back in a quarantine (256 MB by default) that fills over
# the first levels and would read as growth that is not the game's; a small one keeps catching
# use after free and lets the size settle within the first 10 levels.
ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=2:${ASAN_OPTIONS:-}"
export ASAN_OPTIONS
start=$(date +%s)
"$app" --headless --autoplay --stats --levels "$levels" --data-dir "$work/data" >"$out" 2>"$err"
code=$?
seconds=$(( $(date +%s) - start ))

failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}

played=$(grep -c '^level [0-9]*: ' "$out")
won=$(grep -c '^level [0-9]*: won' "$out")
lost=$(grep -c '^level [0-9]*: failed' "$out")
timedout=$(grep -c '^level [0-9]*: timeout' "$out")
echo "levels: $played played, $won won, $lost failed, $timedout timed out (asked for $levels) in ${seconds} s"
[ "$played" -eq "$levels" ] || fail "played $played of $levels levels"
[ "$timedout" -eq 0 ] || fail "$timedout levels timed out"
[ "$code" -eq 0 ] || fail "exit code $code"

if grep -q 'LeakSanitizer' "$err"; then
    fail "leaks:"
    sed -n '/LeakSanitizer/,$p' "$err" | grep -E '^(SUMMARY|Direct|Indirect)' | head -20
elif grep -q 'ERROR: AddressSanitizer\|runtime error:' "$err"; then
    fail "sanitizer report:"
    grep -m 5 -A 5 'ERROR: AddressSanitizer\|runtime error:' "$err"
else
    if { nm -D "$app"; nm "$app"; } 2>/dev/null | grep -q ' __asan_init'; then
        echo "leaks: none"
    else
        echo "leaks: not checked (the build has no LeakSanitizer)"
    fi
fi

errors=$(grep -c '^\[\(Error\|Exception\|Assert\)\]' "$err")
echo "log errors: $errors"
if [ "$errors" -ne 0 ]; then
    fail "errors in the log:"
    grep '^\[\(Error\|Exception\|Assert\)\]' "$err" | sort | uniq -c | sort -rn | head -10
fi

# The baseline is taken once every level of the list has been played (level 10 at the earliest):
# a level seen for the first time sets high marks of its own, which are not growth.
base=$(grep '^level [0-9]*: ' "$out" | awk -F', ' '{ id = $2; sub(/^id /, "", id) }
    seen[id]++ && !first { first = NR - 1 } END { print (first > 10 ? first : 10) }')
rss10=$(grep '^level [0-9]*: ' "$out" | sed -n "${base}s/.*, rss \([0-9]*\) KiB\$/\1/p")
rssEnd=$(grep '^level [0-9]*: ' "$out" | tail -n 1 | sed -n 's/.*, rss \([0-9]*\) KiB$/\1/p')
if [ -z "$rss10" ] || [ -z "$rssEnd" ]; then
    fail "no resident memory figures (needs at least 10 levels)"
else
    growth=$(awk -v a="$rss10" -v b="$rssEnd" 'BEGIN { printf "%+.1f", (b - a) * 100.0 / a }')
    echo "rss: $rss10 KiB after $base levels, $rssEnd KiB at the end ($growth %)"
    step=$(( levels >= 100 ? levels / 10 : 10 ))
    grep '^level [0-9]*: ' "$out" | awk -v step="$step" -F', rss ' \
        'NR % step == 0 { printf "%s%d: %s", (n++ ? ", " : "rss by level: "), NR, $2 } END { if (n) print "" }'
    if awk -v a="$rss10" -v b="$rssEnd" 'BEGIN { exit !(b <= a * 1.05) }'; then
        echo "rss: within 5 %"
    else
        fail "resident memory grew by more than 5 %"
    fi
fi

[ "$failed" -eq 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit "$failed"
