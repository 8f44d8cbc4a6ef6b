#!/usr/bin/env bash
# Installs, builds and plays the intro with its music in a window. Arguments go to the
# program (-h for its options, -e to loop the show, -nogus to play it silently).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing "${PLAY_PACKAGES[@]}"
# Only the three programs: a first configuration leaves the tests and benchmarks out, a folder
# that the test command configured keeps them (and builds here only the programs).
if [ -f "$ROOT/build/CMakeCache.txt" ]; then
  configure_build
else
  configure_build -DKORB_TESTS=OFF -DKORB_BENCH=OFF
fi
cmake --build "$ROOT/build" -j"$(nproc)" --target intro_korb intro_korb_silent intro_korb_record >&2

# The intro reads its module "data.ZEB" from the current folder: the default module, put
# there afresh each time, so that one left by an earlier version gives way.
cd "$ROOT/build"
cp "$DEFAULT_MODULE" data.ZEB
# The sound card's setting (port, DMA channels, interrupts), unless the user has one.
export ULTRASND="${ULTRASND:-240,1,1,11,5}"
exec ./intro_korb "$@"
