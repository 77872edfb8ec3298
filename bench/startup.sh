#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Time from start to the first frame on the screen: the game against a bare
# SDL + OpenGL window (bare_window) and against the same window drawing one
# textured triangle with a program of its own (bare_window --draw: what any
# program that draws pays the driver, shader compiler start-up and the first
# frame's compiles included), started in turns in one run so all see the
# same machine. Prints min and median of each and the game's own share
# (game minus bare window, and game minus the drawing bare window).
#   bench/startup.sh [-n RUNS] [--game PROGRAM]... [BUILD_DIR]
# Runs under scripts/with-xvfb.sh by itself when there is no display. The
# game starts in data/, where its levels and media are. Sound goes to SDL's
# dummy driver unless SDL_AUDIODRIVER says otherwise (set it to "" to see
# what a machine without a sound device costs).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then exec "$root/scripts/with-xvfb.sh" "$0" "$@"; fi

runs=15
games=()
while [ $# -gt 0 ]; do
  case $1 in
    -n) runs=$2; shift 2 ;;
    --game) games+=("$(realpath "$2")"); shift 2 ;;
    *) break ;;
  esac
done
build=$(cd "${1:-$root/build}" && pwd)
[ ${#games[@]} -gt 0 ] || games=("$build/plenkwise")
probe=$build/bench/libframe_probe.so
launch=$build/bench/time_to_first_frame
programs=("$build/bench/bare_window" "$build/bench/bare_window --draw" "${games[@]}")

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
cd "$root/data"
for ((run = 0; run < runs; ++run)); do
  for i in "${!programs[@]}"; do
    # shellcheck disable=SC2086  # a program's arguments split at spaces
    "$launch" "$probe" ${programs[$i]} >>"$results/$i"
  done
done

# min and median of a file of numbers, one a line.
stats() { sort -n "$1" | awk '{ v[NR] = $1 } END { printf "%.1f %.1f", v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

read -r bareMin bareMedian <<<"$(stats "$results/0")"
read -r drawMin drawMedian <<<"$(stats "$results/1")"
printf '%-48s %9s %9s %22s %22s\n' "first frame after start, ms ($runs runs each)" min median \
  "own share min/median" "beyond drawing min/med"
printf '%-48s %9s %9s\n' "bare SDL + OpenGL window" "$bareMin" "$bareMedian"
printf '%-48s %9s %9s %22s\n' "bare window drawing one triangle" "$drawMin" "$drawMedian" \
  "$(awk -v a="$drawMin" -v b="$bareMin" -v c="$drawMedian" -v d="$bareMedian" 'BEGIN { printf "%.1f / %.1f", a - b, c - d }')"
for ((i = 2; i < ${#programs[@]}; ++i)); do
  read -r min median <<<"$(stats "$results/$i")"
  own=$(awk -v a="$min" -v b="$bareMin" -v c="$median" -v d="$bareMedian" 'BEGIN { printf "%.1f / %.1f", a - b, c - d }')
  beyond=$(awk -v a="$min" -v b="$drawMin" -v c="$median" -v d="$drawMedian" 'BEGIN { printf "%.1f / %.1f", a - b, c - d }')
  printf '%-48s %9s %9s %22s %22s\n' "${programs[$i]}" "$min" "$median" "$own" "$beyond"
done
