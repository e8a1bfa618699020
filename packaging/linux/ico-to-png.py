#!/usr/bin/env python3
"""Writes the images of a Windows icon as PNG files, one for each size:
    ico-to-png.py ICON OUTDIR SIZE...   ->  OUTDIR/SIZExSIZE.png
The program's icon (packaging/windows/spindora.ico) gives the Linux
desktop's icon theme the same pictures. Its 256-pixel image is a PNG, kept
as it is; the others are 32-bit bitmaps with alpha, turned into PNGs here.
"""
import struct
import sys
import zlib


def png(width, height, rgba_rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\0" + row for row in rgba_rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap_to_png(data, size):
    header_size, width, height2, planes, bits = struct.unpack_from("<IiiHH", data, 0)
    if bits != 32 or width != size or height2 != 2 * size:
        raise SystemExit(f"a {size}-pixel image is not a 32-bit bitmap of its size")
    stride = 4 * size
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up
        bgra = data[header_size + y * stride:header_size + (y + 1) * stride]
        row = bytearray(stride)
        row[0::4], row[1::4], row[2::4], row[3::4] = bgra[2::4], bgra[1::4], bgra[0::4], bgra[3::4]
        rows.append(bytes(row))
    return png(size, size, rows)


def main():
    icon_path, out_dir, sizes = sys.argv[1], sys.argv[2], [int(s) for s in sys.argv[3:]]
    icon = open(icon_path, "rb").read()
    reserved, kind, count = struct.unpack_from("<HHH", icon, 0)
    if reserved != 0 or kind != 1:
        raise SystemExit(f"{icon_path}: not an icon")
    images = {}
    for i in range(count):
        w, h, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", icon, 6 + 16 * i)
        images[w or 256] = icon[offset:offset + length]
    for size in sizes:
        if size not in images:
            raise SystemExit(f"{icon_path}: no {size}-pixel image")
        data = images[size]
        out = data if data.startswith(b"\x89PNG") else bitmap_to_png(data, size)
        with open(f"{out_dir}/{size}x{size}.png", "wb") as f:
            f.write(out)


main()
