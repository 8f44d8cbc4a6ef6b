#!/usr/bin/env bash
# Remakes the pictures at the top of the README, docs/pictures/*.png: a frame of each scene
# and the end screen, as the recorder draws them at 640x480, the 4:3 monitor that every mode
# filled. Needs the build (build/intro_korb_record, from the play or test command).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$ROOT/build/intro_korb_record" --silent --seed 0 --frames 600,2000,3400,4040 --final \
  --frame-size 640x480 --out "$frames" >/dev/null 2>&1
mkdir -p "$ROOT/docs/pictures"
cp "$frames/frame-00600.png" "$ROOT/docs/pictures/sphere.png"
cp "$frames/frame-02000.png" "$ROOT/docs/pictures/dots.png"
cp "$frames/frame-03400.png" "$ROOT/docs/pictures/balls.png"
cp "$frames/frame-04040.png" "$ROOT/docs/pictures/logos.png"
cp "$frames/final.png" "$ROOT/docs/pictures/end.png"
