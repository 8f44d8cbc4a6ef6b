#!/usr/bin/env bash
# Installs, builds and plays the intro in a window. Arguments go to the program (-h, -e...).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"
cd "$ROOT"
exec "$ROOT/build/intro_korb_silent" "$@"
