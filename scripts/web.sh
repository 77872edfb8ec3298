#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the browser version into build-web/site/ and serves it on
# localhost. Usage: scripts/web.sh [PORT]   (8000 by default)
# The folder is the whole site: any static web server can serve it as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
web="$root/build-web"
export NODE_PATH=/usr/share/nodejs

"$root/scripts/install-web-deps.sh"
"$root/scripts/web-deps.sh" "$web/deps"
emcmake cmake -S "$root" -B "$web" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLENKWISE_WEB_DEPS="$web/deps" >/dev/null
cmake --build "$web" -j2 --target plenkwise plenkwise-editor
echo "Plenkwise: http://127.0.0.1:$port/plenkwise.html   the editor: http://127.0.0.1:$port/plenkwise-editor.html"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web/site"
