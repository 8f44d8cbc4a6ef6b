#!/usr/bin/env bash
# Installs what is missing, builds the intro for web browsers into build-web/ and serves that
# folder on 127.0.0.1 (port 8000, or PORT). With NO_SERVE=1 it only builds.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/packages.sh"
# The module the page plays, served beside it as data.ZEB: the play command's.
source "$ROOT/scripts/module.sh"
SITE="$ROOT/build-web"

install_missing build-essential cmake ninja-build zlib1g-dev libxxhash-dev console-setup-linux \
  emscripten node-acorn python3 "$DEFAULT_MODULE_PACKAGE"

# The build-time generators (fonts, pictures) are native programs: they run in a native
# build of their own, and the web build compiles what they write.
cmake -S "$ROOT" -B "$SITE/tools" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORB_TOOLS_ONLY=ON >&2
cmake --build "$SITE/tools" >&2

# Debian's emscripten runs its JavaScript optimizer on node with Debian's acorn, which a node
# from elsewhere finds only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S "$ROOT" -B "$SITE/cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DKORB_GENERATED_DIR="$SITE/tools/generated" -DKORB_SITE_DIR="$SITE" >&2
cmake --build "$SITE/cmake" -j2 >&2
cp "$DEFAULT_MODULE" "$SITE/data.ZEB"

[ "${NO_SERVE:-0}" = 1 ] && exit 0
PORT="${PORT:-8000}"
echo "intro_korb in a browser: http://127.0.0.1:$PORT/"
cd "$SITE"
exec python3 -m http.server "$PORT" --bind 127.0.0.1
