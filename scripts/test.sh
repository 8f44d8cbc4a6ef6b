#!/usr/bin/env bash
# Installs, builds and runs every test.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"
ctest --test-dir "$ROOT/build" --output-on-failure -j"$(nproc)"
