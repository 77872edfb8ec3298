#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser build's checks: the simulation's tests built with em++ and run
# under node; the whole game played by the wasm headless runner, its trace
# compared byte for byte with the desktop's; and the page in Chromium
# (tests/web/browser_test.js). Usage: scripts/test-web.sh NATIVE_BUILD (a
# desktop build tree holding tools/plenkwise-sim). Says how long each part
# takes; SDL2 for the browser is kept in build-web/deps between runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "$1" && pwd)
cd "$root"
web="$root/build-web"
export NODE_PATH=/usr/share/nodejs

scripts/install-web-deps.sh
seconds() { date +%s; }
started=$(seconds)
scripts/web-deps.sh "$web/deps"
echo "web: SDL2 and SDL2_mixer for the browser ready after $(($(seconds) - started)) s"

started=$(seconds)
emcmake cmake -S "$root" -B "$web" -G Ninja -DPLENKWISE_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DPLENKWISE_WEB_DEPS="$web/deps" >/dev/null
cmake --build "$web" -j2
echo "web: built in $(($(seconds) - started)) s"

started=$(seconds)
(cd "$web" && ctest --output-on-failure -j2 -L web)
echo "web: the simulation's tests ran under node in $(($(seconds) - started)) s"

# The whole game: a key on the title, every level's solution in order, and
# two frames back on the title; every particle of every frame printed.
started=$(seconds)
traces="$web/traces"
mkdir -p "$traces"
{
  echo "1 D"
  for n in $(seq 1 20); do cat "data/levels/solutions/Level$n.txt"; done
  cat data/levels/solutions/end.txt
  echo "2 -"
} >"$traces/whole-game.txt"
"$native/tools/plenkwise-sim" --data data --input "$traces/whole-game.txt" --particles >"$traces/native.txt"
node --no-experimental-fetch "$web/plenkwise-sim.js" --data data --input "$traces/whole-game.txt" --particles \
  >"$traces/wasm.txt"
cmp "$traces/native.txt" "$traces/wasm.txt"
frames=$(grep -c '^frame=' "$traces/native.txt")
echo "web: the whole game ($frames frames, every particle) is the same in wasm and native:" \
  "$(($(seconds) - started)) s"

started=$(seconds)
(cd tests/web && npm ci --no-audit --no-fund --silent)
node tests/web/browser_test.js "$web/site" data/levels/solutions/Level1.txt data/Level1.lev "$web/bench-site"
echo "web: the page in Chromium: $(($(seconds) - started)) s"
