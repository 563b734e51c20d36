#!/usr/bin/env python3
"""The contact sheet's montage (build/cc-contact-sheet) on a small fixture: a 4:3 picture stands
whole in its 16:9 tile with bars beside it, a missing one leaves a grey tile in its place, and the
sheet is as big as its columns and rows of tiles.

    contact_sheet.py BUILD_DIR FONT.ttf"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

TILE_W, TILE_H, GAP = 328, 208, 8     # tools/contact_sheet.cpp: kTileW, kTileH, kGap
PICTURE_W, PICTURE_H = 320, 180
BACKGROUND, MISSING = (32, 32, 40), (80, 80, 80)


def write_png(path, w, h, rgb):
    raw = b"".join(b"\0" + bytes(rgb) * w for _ in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def read_png(path):
    data = open(path, "rb").read()
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 2), "expected 8-bit RGB"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 3, [], bytearray(w * 3)
    for y in range(h):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b, c = prev[i], prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, lambda x, y: tuple(rows[y][x * 3:x * 3 + 3])


def main():
    build, font = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as d:
        red = os.path.join(d, "tablet.png")
        write_png(red, 400, 300, (200, 30, 30))
        out = os.path.join(d, "sheet.png")
        subprocess.run([os.path.join(build, "cc-contact-sheet"), out, "2", font,
                        "Menu  960x720", red, "Store  1280x720", os.path.join(d, "missing.png"),
                        "Level1  2400x1080", red], check=True)
        w, h, pixel = read_png(out)
        cases = [
            ("sheet width: two columns", w, 2 * TILE_W + GAP),
            ("sheet height: two rows", h, 2 * TILE_H + GAP),
            ("4:3 picture in the middle of its tile", pixel(GAP + PICTURE_W // 2, GAP + PICTURE_H // 2), (200, 30, 30)),
            ("bar beside the 4:3 picture", pixel(GAP + 10, GAP + PICTURE_H // 2), BACKGROUND),
            ("missing picture: grey tile", pixel(GAP + TILE_W + 10, GAP + 10), MISSING),
            ("third tile starts the second row", pixel(GAP + PICTURE_W // 2, GAP + TILE_H + PICTURE_H // 2), (200, 30, 30)),
        ]
        failed = [f"{name}: {got} != {want}" for name, got, want in cases if got != want]
        # The label is drawn under its picture: some light pixels there.
        label = [pixel(x, GAP + PICTURE_H + 8) for x in range(GAP, GAP + 120)]
        if not any(min(p) > 150 for p in label):
            failed.append("no label under the first tile")
        for f in failed:
            print("FAIL", f)
        return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
