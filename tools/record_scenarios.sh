#!/usr/bin/env bash
# Re-records the replay scenarios in tests/scenarios from the current content, headless, with
# fresh saves, and says for each one whether it reached its outcome. A scenario that did not
# keeps its old recording, and the script exits with 1.
#
#   tools/record_scenarios.sh BUILD_DIR
#
# Each scenario lists ways to play it, tried in order until one gives the wanted level lines:
# "steer" is the steering bot, "still" a finger that touches and never drags.
set -u
build=${1:?usage: tools/record_scenarios.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
app="$build/pellora"
out="$root/tests/scenarios"
if [ ! -x "$app" ]; then
    echo "record_scenarios: $app is missing; build the pellora target first" >&2
    exit 2
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# try NAME PLAN "WANTED|WANTED|..."  - plays the plan (one attempt per plan entry) and checks
# that the "level N: ..." lines of the run start with the wanted texts, in order.
try() {
    local name=$1 plan=$2 wanted=$3
    local levels
    levels=$(awk -F, '{print NF}' <<<"$plan")
    local data="$work/$name-data" rec="$work/$name.rec" log="$work/$name.log"
    rm -rf "$data"
    if ! "$app" --headless --content "$root/content" --data-dir "$data" --autoplay --bot-plan "$plan" \
        --levels "$levels" --record "$rec" >"$log" 2>&1; then
        echo "record_scenarios: $name ($plan): the run failed:" >&2
        tail -n 5 "$log" >&2
        return 1
    fi
    local got
    got=$(grep -E '^level [0-9]+: ' "$log" | sed -E 's/, pieces.*//')
    local i=1 want line
    IFS='|' read -ra want <<<"$wanted"
    for w in "${want[@]}"; do
        line=$(sed -n "${i}p" <<<"$got")
        if [[ "$line" != "$w"* ]]; then
            echo "record_scenarios: $name ($plan): wanted \"$w\" as outcome $i, got: $(tr '\n' ';' <<<"$got")"
            return 1
        fi
        i=$((i + 1))
    done
    cp "$rec" "$out/$name.rec"
    echo "record_scenarios: $name: recorded with plan $plan ($(tr '\n' ';' <<<"$got") $(grep -c . "$rec") lines)"
}

# scenario NAME PLAN WANTED [PLAN WANTED ...]
scenario() {
    local name=$1
    shift
    while [ $# -ge 2 ]; do
        if try "$name" "$1" "$2"; then return 0; fi
        shift 2
    done
    echo "record_scenarios: $name DID NOT REACH ITS OUTCOME; tests/scenarios/$name.rec is unchanged"
    status=1
}

# A win of the first level.
scenario win steer "level 1: won"
# A failure with the failed window shown: the first level with the finger held still, or, when
# the first level forgives that, the second one after a win.
scenario failure still "level 1: failed" \
    steer,still "level 1: won|level 2: failed"
# A failure, Retry, and the same level played again.
scenario retry still,steer "level 1: failed|level 1: " \
    steer,still,steer "level 1: won|level 2: failed|level 2: "
# A win, Next, and the next level loaded and played.
scenario next steer,steer "level 1: won|level 2: "

exit $status
