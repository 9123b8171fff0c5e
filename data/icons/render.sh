#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from quintaro.svg. Run by hand
# after changing the drawing; the PNGs are committed so that the build needs
# no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  # Rendered at twice the size, then scaled down, for smoother edges.
  convert -background none -density $((96 * size / 64 * 2)) quintaro.svg \
    -resize "${size}x${size}" -depth 8 -strip "PNG32:quintaro-$size.png"
done
