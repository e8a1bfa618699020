#!/bin/sh
# make_earth.sh: makes Spindora's Earth texture, data/earth.bmp, from NASA's
# Blue Marble picture that Debian's xplanet-images installs. The viewer wants
# power-of-two sides and a plain BMP: 512 x 256, 24 bits, uncompressed, a
# 40-byte BITMAPINFOHEADER and bottom row first. BMP3 gives that header (no
# colour-space block); -strip drops the JPEG's profile and comments.
# Run from the repository root: sh tools/make_earth.sh [SOURCE.jpg]
set -eu
src=${1:-/usr/share/xplanet/images/earth.jpg}
out=data/earth.bmp

convert "$src" -resize '512x256!' -strip -type TrueColor BMP3:"$out"

# Check the header: file size, pixel offset, header size, width, height
# (positive: bottom row first), planes, bits per pixel and compression.
header=$(od -An -tu4 -j2 -N4 "$out")' '$(od -An -tu4 -j10 -N16 "$out")' '$(od -An -tu2 -j26 -N4 "$out")' '$(od -An -tu4 -j30 -N4 "$out")
set -- $header
want="393270 54 40 512 256 1 24 0"
if [ "$*" != "$want" ]; then
  echo "make_earth.sh: $out has header '$*', expected '$want'" >&2
  exit 1
fi
echo "wrote $out"
