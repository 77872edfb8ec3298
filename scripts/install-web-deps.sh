#!/usr/bin/env bash
# Installs what the browser build needs on Debian 12: emscripten (its clang,
# binaryen and node), dpkg-dev to unpack Debian's SDL2 sources, oggenc to make
# the music's Ogg Vorbis, and for the browser test Chromium, npm and
# playwright-core (tests/web/package.json).
set -euo pipefail
packages=(emscripten dpkg-dev xz-utils vorbis-tools chromium)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q "${missing[@]}"
