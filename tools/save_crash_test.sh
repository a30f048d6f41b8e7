#!/bin/sh
# Kills a process that keeps writing its save at random moments and checks that every fresh start
# loads one of the last two complete saves; then kills the shipped game around won levels, right
# after a win's save reached the disk (the next start must be at the next level) or while it is on
# its way (the won level or the next, never a mix). Usage:
#   tools/save_crash_test.sh [kills] [build dir] [wins]
set -e
kills=${1:-200}
build=${2:-build/debug}
wins=${3:-8}
PELLORA_SAVE_CRASH_KILLS=$kills PELLORA_SAVE_CRASH_WINS=$wins exec "$build/game_tests" --gtest_filter='SaveCrash.*'
