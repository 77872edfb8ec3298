#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds SDL2 and SDL2_mixer for the browser from Debian's own source
# packages, with Debian's emscripten (its ports cache is frozen, so
# -sUSE_SDL=2 cannot fetch them). Usage: scripts/web-deps.sh DIR
# Leaves DIR/include/SDL2 and DIR/lib/libSDL2.a, libSDL2_mixer.a; a DIR that
# already holds them is kept as it is. The sources come through a private
# apt configuration with a deb-src entry for Debian's mirror, so the
# system's own sources are not touched.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "$1" && cd "$1" && pwd)
stamp="$out/built-2.26.5-2.6.2"
[ -f "$stamp" ] && exit 0

work="$out/work"
rm -rf "$work"
mkdir -p "$work"/apt/{lists/partial,cache/archives/partial,parts} "$work/src" "$out/include/SDL2" "$out/lib"
mirror=$(sed -n 's/^URIs: *\(http[^ ]*debian\)$/\1/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
echo "deb-src ${mirror:-http://deb.debian.org/debian} bookworm main" >"$work/apt/sources.list"
cat >"$work/apt/apt.conf" <<CONF
Dir::Etc::SourceList "$work/apt/sources.list";
Dir::Etc::SourceParts "$work/apt/parts";
Dir::State::Lists "$work/apt/lists";
Dir::Cache "$work/apt/cache";
CONF
export APT_CONFIG="$work/apt/apt.conf"
apt-get update -q >/dev/null
(cd "$work/src" && apt-get source -q libsdl2=2.26.5+dfsg-1 libsdl2-mixer=2.6.2+dfsg-2 >/dev/null 2>&1)
unset APT_CONFIG

export NODE_PATH=/usr/share/nodejs
cflags=(-O2 -Wno-everything)

# Compiles the listed C files into objects named after their paths, two at a time.
compile_all() {
  local objects=$1 && shift
  mkdir -p "$objects"
  printf '%s\n' "$@" | xargs -P 2 -I{} sh -c 'emcc $0 -c {} -o "$1/$(echo {} | tr / _).o"' \
    "${cflags[*]} ${includes[*]}" "$objects"
}

sdl="$work/src/libsdl2-2.26.5+dfsg"
cd "$sdl"
includes=(-Iinclude -Isrc)
sources=$(ls src/*.c src/atomic/*.c src/audio/*.c src/audio/{disk,dummy,emscripten}/*.c src/cpuinfo/*.c \
  src/dynapi/*.c src/events/*.c src/file/*.c src/filesystem/emscripten/*.c src/haptic/*.c src/haptic/dummy/*.c \
  src/hidapi/SDL_hidapi.c src/joystick/*.c src/joystick/{emscripten,virtual}/*.c src/loadso/dlopen/*.c \
  src/locale/*.c src/locale/emscripten/*.c src/misc/*.c src/misc/emscripten/*.c src/power/*.c \
  src/power/emscripten/*.c src/render/*.c src/render/{software,opengles2}/*.c src/sensor/*.c src/sensor/dummy/*.c \
  src/stdlib/*.c src/thread/*.c src/thread/generic/*.c src/timer/*.c src/timer/unix/*.c src/video/*.c \
  src/video/{emscripten,yuv2rgb}/*.c)
# shellcheck disable=SC2086 # one file name a word
compile_all "$work/sdl-objects" $sources
emar rcs "$out/lib/libSDL2.a" "$work"/sdl-objects/*.o
cp include/*.h "$out/include/SDL2/"
cp include/SDL_config_emscripten.h "$out/include/SDL2/SDL_config.h"

mixer="$work/src/libsdl2-mixer-2.6.2+dfsg"
cd "$mixer"
# WAV and Ogg Vorbis (through the bundled stb_vorbis) are all the game plays.
includes=(-Iinclude -Isrc -Isrc/codecs "-I$out/include/SDL2" -DMUSIC_WAV -DMUSIC_OGG -DOGG_USE_STB)
sources=$(ls src/*.c src/codecs/music_wav.c src/codecs/music_ogg_stb.c src/codecs/load_aiff.c src/codecs/load_voc.c \
  src/codecs/mp3utils.c)
# shellcheck disable=SC2086
compile_all "$work/mixer-objects" $sources
emar rcs "$out/lib/libSDL2_mixer.a" "$work"/mixer-objects/*.o
cp include/SDL_mixer.h "$out/include/SDL2/"

rm -rf "$work"
touch "$stamp"
