#!/usr/bin/env bash
# What the play and test commands share: the Debian packages each needs and the build folder
# build/, configured once. Sourced by play.sh and test.sh.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

source "$ROOT/scripts/packages.sh"
source "$ROOT/scripts/module.sh"

# To build and play the three programs (libsdl2-dev brings libx11-dev, which the window uses
# for its X error handlers).
PLAY_PACKAGES=(build-essential cmake ninja-build pkg-config libsdl2-dev libpng-dev zlib1g-dev
  libxxhash-dev console-setup-linux "$DEFAULT_MODULE_PACKAGE")
# For the tests and benchmarks as well; ffmpeg for the recorder's videos, sox for checking the
# sound by ear and eye (play, spectrogram of a recorded WAV), xvfb for a display of the window
# tests' own; man-db and desktop-file-utils to read the installed manual pages and check the
# desktop entry as a user's system would.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev ffmpeg sox xvfb man-db
  desktop-file-utils)

# configure_build [CMAKE OPTIONS...]: configures build/. The options apply to a new build folder
# and to the test command's; the play command keeps what an earlier configuration chose.
configure_build() {
  cmake -S "$ROOT" -B "$ROOT/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >&2
}
