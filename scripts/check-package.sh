#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from build/, checks it with lintian, installs it
# with apt as a player would, starts `plenkwise` from PATH in / on a virtual
# display, waits for its 640 x 480 window titled "Plenkwise", ends it, and
# removes the package again.
#   check-package.sh            (after scripts/build.sh build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"

if dpkg-query -W -f='${Status}' plenkwise 2>/dev/null | grep -q "install ok installed"; then
  echo "check-package: plenkwise is installed here already; not replacing it (remove it to run this check)"
  exit 0
fi

cd "$root/build"
rm -f plenkwise_*.deb
cpack -G DEB >cpack.log 2>&1 || { cat cpack.log >&2; exit 1; }
deb=$(echo plenkwise_*.deb)
dpkg-deb --field "$deb" Depends Recommends

# Debian's checks of the package: any error or warning fails, unless the
# package's own overrides (dist/lintian-overrides) name it with a reason.
# Its notes are shown too; overridden tags are not (shown, lintian would count
# them as failures).
echo "check-package: lintian $deb"
lintian --fail-on error,warning --display-info "$deb" || {
  echo "check-package: lintian reports errors or warnings on $deb" >&2
  exit 1
}

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get install -y -q "./$deb" >/dev/null
trap '$sudo apt-get remove -y -q plenkwise >/dev/null' EXIT

[ "$(command -v plenkwise)" = /usr/bin/plenkwise ] || { echo "check-package: plenkwise is not on PATH" >&2; exit 1; }
for file in /usr/share/applications/io.github.plenkwise.Plenkwise.desktop \
            /usr/share/icons/hicolor/48x48/apps/io.github.plenkwise.Plenkwise.png \
            /usr/share/man/man6/plenkwise.6.gz /usr/share/plenkwise/Level1.lev; do
  [ -f "$file" ] || { echo "check-package: the package did not install $file" >&2; exit 1; }
done

# The game from PATH, in /, nothing around it. A refused start would show a
# small message box of the same title, so the window's size is checked too.
cd /
export errors="$root/build/check-package-stderr.txt"
"$root/scripts/with-xvfb.sh" bash -c '
  plenkwise 2>"$errors" &
  game=$!
  window=""
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^Plenkwise\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "check-package: no Plenkwise window" >&2; cat "$errors" >&2; kill $game; exit 1; }
  size=$(xwininfo -id "$window" | awk "/Width:/ {w=\$2} /Height:/ {h=\$2} END {print w \"x\" h}")
  sleep 1
  kill -0 $game || { echo "check-package: the game ended by itself" >&2; cat "$errors" >&2; exit 1; }
  # SDL turns SIGTERM into a quit request: the game ends as if closed.
  kill -TERM $game
  status=0
  wait $game || status=$?
  [ "$size" = 640x480 ] || { echo "check-package: the window is $size" >&2; cat "$errors" >&2; exit 1; }
  [ $status -eq 0 ] || { echo "check-package: the game ended with status $status" >&2; exit 1; }
  echo "check-package: the installed game opened its $size window"
'

$sudo apt-get remove -y -q plenkwise >/dev/null
trap - EXIT
if [ -e /usr/bin/plenkwise ] || [ -e /usr/share/plenkwise ]; then
  echo "check-package: files left behind after removal" >&2
  exit 1
fi
echo "check-package: installed, started and removed $deb"
