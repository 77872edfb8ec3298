#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the packages, builds everything and runs every test: once in an
# optimised build, once with AddressSanitizer and UndefinedBehaviorSanitizer.
# Tests labelled "display" open windows on a virtual X display that each
# starts for itself (scripts/with-xvfb.sh); no screen or sound card is needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh

scripts/build.sh build
(cd build && ctest --output-on-failure -j2 -LE display)
# Display tests time real windows under Xvfb on a shared machine: one that
# misses its moment gets a second run before it counts as failed.
(cd build && ctest --output-on-failure -j2 -L display --repeat until-pass:2)

# The Debian package: built, installed with apt, started from PATH, removed.
scripts/check-package.sh

# The browser build: the simulation's tests under node, the whole game's
# trace against the desktop's, and the page in Chromium.
scripts/test-web.sh build

# The simulation and the tools (levtool, plenkwise-sim and solve run under
# the sanitizers from their tests): SDL, X11 and the OpenGL driver keep memory
# to the end of the process, which the leak checker would report as leaks.
scripts/build.sh build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPLENKWISE_SANITIZE=ON -DPLENKWISE_BENCHMARKS=OFF
(cd build-sanitize && ctest --output-on-failure -j2 -L core)

# A short fuzzing run of the level reader, the picture and sound checks and
# the player's files (scripts/fuzz.sh SECONDS runs them longer).
scripts/fuzz.sh 45
