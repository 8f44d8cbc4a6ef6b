#!/usr/bin/env bash
# Installs, builds and runs every test: the native tests, then the browser tests.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/setup.sh"

install_missing "${PLAY_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_build -DKORB_TESTS=ON -DKORB_BENCH=ON
cmake --build "$ROOT/build" -j"$(nproc)" >&2
ctest --test-dir "$ROOT/build" --output-on-failure -j"$(nproc)"

# The browser tests (tests/web): the web build, Debian's Chromium and Firefox ESR headless,
# driven by puppeteer-core from npm. They compare the page with build/intro_korb_record.
NO_SERVE=1 bash "$ROOT/scripts/web.sh"
install_missing chromium firefox-esr pulseaudio
command -v npm >/dev/null || install_missing nodejs npm
npm ci --prefix "$ROOT/tests/web" --no-audit --no-fund >&2
# A sound server with a sink that plays into nothing, so that Firefox's audio runs.
if ! pactl info >/dev/null 2>&1; then
  pulseaudio --daemonize=yes --exit-idle-time=-1 -n --load="module-null-sink sink_name=korb" \
    --load=module-native-protocol-unix >&2 2>/dev/null
fi
cd "$ROOT/tests/web"
npm test
