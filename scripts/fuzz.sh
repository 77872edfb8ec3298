#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the level reader, the picture, sound and music header checks and the
# readers of the player's progress and settings files with libFuzzer.
# Usage: scripts/fuzz.sh [SECONDS]   (each target runs SECONDS, 60 by
# default). Builds build-fuzz/ with Clang, AddressSanitizer and
# UndefinedBehaviorSanitizer; each target starts from the shipped levels,
# pictures or sounds (the music and the player's files from fuzz/seeds/) and
# keeps its corpus in build-fuzz/corpus/. An input that fails is kept in
# build-fuzz/findings/ and the script exits 1.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DPLENKWISE_WERROR=ON -DPLENKWISE_FUZZ=ON \
  -DPLENKWISE_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
targets=(level_file_fuzz bmp_header_fuzz wav_header_fuzz ogg_header_fuzz player_files_fuzz)
cmake --build "$build" -j2 --target "${targets[@]}"

declare -A seeds=([level_file_fuzz]="data/*.lev" [bmp_header_fuzz]="data/*.bmp" [wav_header_fuzz]="data/*.wav"
  [ogg_header_fuzz]="fuzz/seeds/ogg_header/*" [player_files_fuzz]="fuzz/seeds/player_files/*")
mkdir -p "$build/findings"
status=0
total=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # shellcheck disable=SC2086 # the pattern is meant to expand
  cp -n "$root"/${seeds[$target]} "$corpus"/
  log="$build/findings/$target.log"
  # Pictures as large as the shipped ones (768 KiB) are kept as seeds; the
  # memory limit is the one a picture the check accepts may take to decode.
  if "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$target-" "$corpus" >"$log" 2>&1; then
    result=ok
  else
    result=FAILED
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  total=$((total + ${runs:-0}))
  echo "fuzz: $target: ${runs:-?} runs in ${seconds} s: $result"
  [ "$result" = ok ] || tail -40 "$log"
done
echo "fuzz: $total runs in all"
exit $status
