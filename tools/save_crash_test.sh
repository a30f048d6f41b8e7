#!/bin/sh
# Kills a process that keeps writing its save at random moments and checks that every fresh start
# loads one of the last two complete saves. Usage: tools/save_crash_test.sh [kills] [build dir]
set -e
kills=${1:-200}
build=${2:-build/debug}
PELLORA_SAVE_CRASH_KILLS=$kills exec "$build/game_tests" --gtest_filter='SaveCrash.*'
