#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing "${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_build -DKORB_TESTS=ON -DKORB_BENCH=ON
cmake --build "$ROOT/build" -j"$(nproc)" >&2
ctest --test-dir "$ROOT/build" --output-on-failure -j"$(nproc)"
