#!/usr/bin/env bash
# Remakes the icon, dist/icon/intro_korb-SIZE.png, from the show's own title picture as the
# recorder draws it: the K of its logo, as tall as the 4:3 monitor shows it, on the
# picture's black; and the web page's poster, dist/poster.png: the sphere over the title,
# 960x720 as the monitor shows it. Needs the build (build/intro_korb_record, from the play or test command)
# and ffmpeg.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
"$ROOT/build/intro_korb_record" --silent --seed 0 --frames 200,600 --max-frames 600 \
  --out "$frames" >/dev/null 2>&1
# Frame 200 is the title in 720x400 text mode, the K at x 0-175, y 24-247; 400 lines fill
# the 540 of a 4:3 picture 720 wide, so the K stands 302 high, centred in a square.
for size in 48 128 256; do
  ffmpeg -v error -y -i "$frames/frame-00200.png" \
    -vf "crop=176:224:0:24,scale=176:302:flags=neighbor,pad=302:302:63:0:black,scale=$size:$size:flags=area" \
    "$ROOT/dist/icon/intro_korb-$size.png"
done
# Each pixel of the 720x400 text mode made 2x3, then the whole 1440x1200 down to 960x720.
ffmpeg -v error -y -i "$frames/frame-00600.png" \
  -vf "scale=1440:1200:flags=neighbor,scale=960:720:flags=area" "$ROOT/dist/poster.png"
