#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Heap allocations per frame of the running game (every thread: the game
# allocates nothing per frame itself, so these are the window system's and
# the OpenGL driver's), counted by the frame probe over 600 frames of play on
# Level 1 after 120 frames of start-up, beside a bare SDL + OpenGL window
# that only clears and swaps. Each line also gives the frame rate over those
# frames and the spread of the frame intervals (jitter: standard deviation;
# worst: the interval farthest from 1/60 s), which want a quiet machine.
#   bench/driver_allocations.sh [--game PROGRAM]... [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$root/scripts/with-xvfb.sh" "$0" "$@"; fi

games=()
while [ $# -gt 0 ]; do
  case $1 in
    --game) games+=("$(realpath "$2")"); shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
[ ${#games[@]} -gt 0 ] || games=("$build/plenkwise")
probe=$build/bench/libframe_probe.so
out=$(mktemp)
intervals=$(mktemp)
trap 'rm -f "$out" "$intervals"' EXIT
cd "$root/data"

# Runs one program with the probe; a game is started with a key press once
# its window shows. Prints the probe's line.
measure() {
  local program=$1 title=$2
  rm -f "$out" "$intervals"
  LD_PRELOAD=$probe PW_PROBE_ALLOCATIONS=$out PW_PROBE_INTERVALS=$intervals "$program" 2>/dev/null &
  local pid=$!
  if [ -n "$title" ]; then
    xdotool search --sync --onlyvisible --name "^$title\$" >/dev/null
    sleep 0.3
    xdotool key space
  fi
  wait "$pid" || true
  echo "$(cat "$out") $(cat "$intervals")"
}

printf '%-40s %s\n' "bare SDL + OpenGL window" "$(measure "$build/bench/bare_window" "")"
for game in "${games[@]}"; do
  printf '%-40s %s\n' "$game" "$(measure "$game" Plenkwise)"
done
