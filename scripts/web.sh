#!/usr/bin/env bash
# Installs what is missing and builds the intro for web browsers: the site, only what is to be
# published, in build-web/site/ (the page, its scripts, korb.wasm, the music as data.ZEB, the
# icon, the poster, and intro_korb.html, the whole page in one file that plays from the disk),
# the build itself beside it in build-web/. Then serves the site on 127.0.0.1 (port 8000, or
# PORT); with NO_SERVE=1 it only builds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/packages.sh"
# The module the page plays, served beside it as data.ZEB: the play command's.
source "$ROOT/scripts/module.sh"
BUILD="$ROOT/build-web"
SITE="$BUILD/site"

install_missing build-essential cmake ninja-build zlib1g-dev libxxhash-dev console-setup-linux \
  emscripten node-acorn python3 esbuild "$DEFAULT_MODULE_PACKAGE"

# The build-time generators (fonts, pictures) are native programs: they run in a native
# build of their own, and the web build compiles what they write.
cmake -S "$ROOT" -B "$BUILD/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORB_TOOLS_ONLY=ON >&2
cmake --build "$BUILD/tools" >&2

# The music first: the single file takes it in.
mkdir -p "$SITE"
cp "$DEFAULT_MODULE" "$SITE/data.ZEB"
# Debian's emscripten runs its JavaScript optimizer on node with Debian's acorn, which a node
# from elsewhere finds only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$ROOT" -B "$BUILD/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORB_GENERATED_DIR="$BUILD/tools/generated" -DKORB_SITE_DIR="$SITE" >&2
cmake --build "$BUILD/cmake" -j2 >&2

[ "${NO_SERVE:-0}" = 1 ] && exit 0
PORT="${PORT:-8000}"
echo "intro_korb in a browser: http://127.0.0.1:$PORT/ (publish $SITE)"
cd "$SITE"
exec python3 -m http.server "$PORT" --bind 127.0.0.1
