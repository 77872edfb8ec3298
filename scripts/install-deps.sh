#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what Plenkwise needs to build and test on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libbenchmark-dev
  # Only the level step benchmark uses it, as a peer; it builds without it.
  libbox2d-dev
  # The game's window, input, sound and OpenGL.
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev libgl-dev
  # Tests that open a window: a virtual X display, Mesa's software OpenGL,
  # and a way to press keys in it.
  xvfb xauth libgl1-mesa-dri xdotool x11-utils openbox
  # The editor's save and open dialogs (its display test uses the real one).
  zenity
  # Installing: the icon's PNG writer, the desktop's validators for the
  # entries and metainfo, groff to check the man pages, and what cpack needs
  # for the .deb's Depends line (dpkg-shlibdeps, file).
  libpng-dev desktop-file-utils appstream groff-base dpkg-dev file
  # Debian's checks of the built package.
  lintian
  # Fuzzing the file readers (scripts/fuzz.sh): Clang with libFuzzer.
  clang libclang-rt-dev
)

exec "$(dirname "$0")/apt-install.sh" "${packages[@]}"
