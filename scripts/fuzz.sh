#!/usr/bin/env bash
# Builds the module fuzzer with Debian's clang in build-fuzz/ and runs it on the corpus.
# Usage: scripts/fuzz.sh [seconds, default 600] [more libFuzzer options]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_TO_RUN="${1:-600}"
shift || true
source "$ROOT/scripts/packages.sh"
install_missing clang libclang-rt-14-dev cmake ninja-build libpng-dev zlib1g-dev libxxhash-dev \
  console-setup-linux
cmake -S "$ROOT" -B "$ROOT/build-fuzz" -G Ninja -DKORB_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$ROOT/build-fuzz" --target korb_mod_fuzz
# New finds go to a work folder; merge the interesting ones back into the small corpus with
#   build-fuzz/korb_mod_fuzz -merge=1 tests/fuzz/corpus build-fuzz/work
mkdir -p "$ROOT/build-fuzz/work"
exec "$ROOT/build-fuzz/korb_mod_fuzz" -max_total_time="$SECONDS_TO_RUN" -timeout=20 \
  -rss_limit_mb=4096 -max_len=200000 "$@" "$ROOT/build-fuzz/work" "$ROOT/tests/fuzz/corpus"
