#!/usr/bin/env bash
# Installs, builds and plays the intro with its music in a window. Arguments go to the
# program (-h for its options, -e to loop the show, -nogus to play it silently).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"
source "$ROOT/scripts/module.sh"

# The intro reads its module "data.ZEB" from the current folder: the default module, put
# there afresh each time, so that one left by an earlier version gives way.
cd "$ROOT/build"
cp "$DEFAULT_MODULE" data.ZEB
# The sound card's setting (port, DMA channels, interrupts), unless the user has one.
export ULTRASND="${ULTRASND:-240,1,1,11,5}"
exec ./intro_korb "$@"
