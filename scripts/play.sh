#!/usr/bin/env bash
# Installs, builds and plays the intro with its music in a window. Arguments go to the
# program (-h for its options, -e to loop the show, -nogus to play it silently).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

# The intro reads its module "data.ZEB" from the current folder: a four-track module of
# the Debian package tecnoballz-data, rich in vibrato and portamento.
MODULE=/usr/share/games/tecnoballz/musics/mon-lapin_reg-zbb.mod
cd "$ROOT/build"
[ -f data.ZEB ] || cp "$MODULE" data.ZEB
# The sound card's setting (port, DMA channels, interrupts), unless the user has one.
export ULTRASND="${ULTRASND:-240,1,1,11,5}"
exec ./intro_korb "$@"
