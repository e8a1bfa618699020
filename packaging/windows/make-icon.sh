#!/usr/bin/env bash
# Remakes packaging/windows/spindora.ico, the Windows program's icon, from
# the project's icon packaging/spindora.svg: every size Windows asks for
# (16 to 256 pixels square, 32-bit with alpha), each drawn from the SVG at
# its own size rather than scaled down from a large one, so that the small
# ones stay sharp. Needs ImageMagick (Debian's imagemagick):
#   packaging/windows/make-icon.sh
# The icon is committed, so that building the program needs no SVG renderer
# and the exe does not change with the renderer's version; run this after
# changing the SVG and commit the result.
set -euo pipefail
cd "$(dirname "$0")"
command -v convert >/dev/null 2>&1 || { echo "convert is missing: apt-get install imagemagick" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sizes=(16 20 24 32 40 48 64 256)
frames=()
for size in "${sizes[@]}"; do
  # The SVG is 64 units square; 96 dots per inch draw it at 64 pixels.
  convert -background none -density $((96 * size / 64)) ../spindora.svg -resize "${size}x${size}" \
    "PNG32:$work/$size.png"
  frames+=("$work/$size.png")
done
# ImageMagick stores the 256-pixel image as PNG, the rest as bitmaps.
convert "${frames[@]}" spindora.ico
identify spindora.ico
