#!/usr/bin/env bash
# Renders the PNG sizes of the program icon. Run by hand after changing a
# drawing; the PNGs are committed so that the build needs no SVG renderer.
#
# 48 pixels and up come from quintaro.svg. The small sizes, 16 and 32, come
# from quintaro-small.svg, drawn on whole pixels: its squares are painted
# straight onto the pixels, whole, so that nothing is blurred by scaling.
set -euo pipefail
cd "$(dirname "$0")"
for size in 48 64 128 256; do
  # Rendered at twice the size, then scaled down, for smoother edges.
  convert -background none -density $((96 * size / 64 * 2)) quintaro.svg \
    -resize "${size}x${size}" -depth 8 -strip "PNG32:quintaro-$size.png"
done
python3 - <<'PY'
import re, struct, zlib
svg = open("quintaro-small.svg").read()
side = int(re.search(r'<svg[^>]*width="(\d+)"', svg).group(1))
rects = [tuple(map(int, m[:4])) + (bytes.fromhex(m[4]) + b"\xff",)
         for m in re.findall(r'<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="#([0-9a-f]{6})"/>', svg)]
for k in (1, 2):
    n = side * k
    px = [[b"\0\0\0\0"] * n for _ in range(n)]
    for x, y, w, h, rgba in rects:
        for yy in range(y * k, (y + h) * k):
            for xx in range(x * k, (x + w) * k):
                px[yy][xx] = rgba
    raw = b"".join(b"\0" + b"".join(row) for row in px)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", n, n, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    open(f"quintaro-{n}.png", "wb").write(png)
PY
