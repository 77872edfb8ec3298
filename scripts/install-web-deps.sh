#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what the browser build needs on Debian 12: emscripten (its clang,
# binaryen and node), dpkg-dev to unpack Debian's SDL2 sources, oggenc to make
# the music's Ogg Vorbis, and for the browser test Chromium, npm and
# playwright-core (tests/web/package.json).
set -euo pipefail
packages=(emscripten dpkg-dev xz-utils vorbis-tools chromium)
command -v npm >/dev/null || packages+=(npm)
exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
