#!/usr/bin/env bash
# Installs what is missing from Debian's packages and builds everything into build/.
# Sourced by play.sh and test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$ROOT/scripts/packages.sh"

# sox is for checking the sound by ear and eye (play, spectrogram of a recorded WAV); xvfb
# gives the window tests a display of their own.
install_missing build-essential cmake ninja-build pkg-config libsdl2-dev libx11-dev libpng-dev \
  zlib1g-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev console-setup-linux ffmpeg \
  sox tecnoballz-data xvfb

cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >&2
cmake --build "$ROOT/build" -j"$(nproc)" >&2
