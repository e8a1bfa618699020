#!/usr/bin/env python3
"""Writes the fuzz seed corpus: one small valid BMP file per accepted format
into corpus/ next to this script. The files are committed; run this again
only to change them."""
import os
import struct


def bmp(width, height, bits, pixels, palette=(), compression=0, colours_used=0, masks=(), core=False):
    header_size = 12 if core else 40
    entry = 3 if core else 4
    offset = 14 + header_size + 4 * len(masks) + entry * len(palette)
    out = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    if core:
        out += struct.pack("<IHHHH", 12, width, height, 1, bits)
    else:
        out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, compression, len(pixels),
                           2835, 2835, colours_used, 0)
    out += b"".join(struct.pack("<I", m) for m in masks)
    for rgb in palette:
        out += bytes([rgb & 255, (rgb >> 8) & 255, rgb >> 16]) + (b"" if core else b"\0")
    return out + bytes(pixels)


def rows(stored_rows):
    out = b""
    for row in stored_rows:
        out += bytes(row) + b"\xee" * (-len(row) % 4)
    return out


grey4 = [0x111111 * i for i in range(16)]
seeds = {
    "pal1.bmp": bmp(10, 2, 1, rows([[0xB3, 0xC0], [0x4C, 0x40]]), [0x102030, 0xA0B0C0]),
    "pal4.bmp": bmp(3, 2, 4, rows([[0x12, 0x30], [0xF0, 0xA0]]), grey4),
    "pal8.bmp": bmp(3, 2, 8, rows([[2, 0, 1], [1, 1, 2]]), [0x102030, 0xA0B0C0, 0x00FF7F], colours_used=3),
    "pal8core.bmp": bmp(3, 2, 8, rows([[2, 0, 1], [1, 1, 2]]), [0x102030, 0xA0B0C0, 0x00FF7F] + [0] * 253,
                        core=True),
    "pal8topdown.bmp": bmp(2, -3, 8, rows([[0, 1], [2, 3], [1, 0]]), [1, 2, 3, 4], colours_used=4),
    "rle8.bmp": bmp(4, 3, 8, bytes([2, 1, 2, 2, 0, 0, 0, 3, 3, 2, 1, 0, 1, 3, 0, 0, 0, 2, 1, 0, 1, 2, 0, 1]),
                    [0x102030, 0xA0B0C0, 0x00FF7F, 0x7F00FF], compression=1, colours_used=4),
    "rle4.bmp": bmp(5, 2, 4, bytes([5, 0x12, 0, 0, 0, 5, 0x31, 0x22, 0x10, 0, 0, 1]),
                    [0x102030, 0xA0B0C0, 0x00FF7F, 0x7F00FF], compression=2, colours_used=4),
    "rgb16.bmp": bmp(3, 2, 16, rows([[0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00], [0x10, 0xC2, 0x63, 0x0C, 0xFF, 0x7F]])),
    "rgb16bitfields.bmp": bmp(2, 1, 16, rows([[0x00, 0xF8, 0x10, 0x84]]), compression=3,
                              masks=(0xF800, 0x07E0, 0x001F)),
    "rgb24.bmp": bmp(5, 2, 24, rows([list(range(15)), list(range(100, 115))])),
    "rgb32.bmp": bmp(2, 2, 32, bytes(range(16))),
    "rgb32bitfields.bmp": bmp(1, 1, 32, bytes([0x78, 0x56, 0x34, 0x12]), compression=3,
                              masks=(0xFF000000, 0x00000FF0, 0x00FF0000)),
}

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
os.makedirs(here, exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(data)
