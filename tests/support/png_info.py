#!/usr/bin/env python3
"""Prints what a test needs to know of a PNG: width, height, bit depth,
colour type, palette length, and the palette index of chosen pixels (their
red, green and blue for an RGB picture); or, with --digest, a SHA-256 of its
palette and pixel indices (the picture, whatever the compressor made of it);
with --digests DIR, a line "N DIGEST" for each frame-NNNNNN.png of a --dump,
in order; or, with --differ, the box round the pixels two pictures of one
size differ in ("X0,Y0 X1,Y1", both included, or "none").
usage: png_info.py FILE [X,Y ...] | png_info.py --digest FILE | png_info.py --digests DIR
       | png_info.py --differ FILE FILE"""
import os
import hashlib
import struct
import sys
import zlib


def read(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit(f'{path}: not a PNG')
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    ihdr = dict(chunks)[b'IHDR']
    width, height, depth, colour = struct.unpack('>IIBB', ihdr[:10])
    palette = dict(chunks).get(b'PLTE', b'')
    raw = zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT'))
    bpp = 3 if colour == 2 else 1   # 8-bit RGB, else 8-bit indices
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], prev[x - bpp] if x >= bpp else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, depth, colour, palette, rows


def digest(path):
    w, h, depth, colour, palette, rows = read(path)
    return hashlib.sha256(palette + b''.join(bytes(r) for r in rows)).hexdigest()


if __name__ == '__main__':
    if sys.argv[1] == '--digest':
        print(digest(sys.argv[2]))
        sys.exit(0)
    if sys.argv[1] == '--digests':
        for name in sorted(n for n in os.listdir(sys.argv[2]) if n.startswith('frame-')):
            print(int(name[6:-4]), digest(os.path.join(sys.argv[2], name)))
        sys.exit(0)
    if sys.argv[1] == '--differ':
        a, b = read(sys.argv[2])[5], read(sys.argv[3])[5]
        spots = [(x, y) for y in range(len(a)) for x in range(len(a[y])) if a[y][x] != b[y][x]]
        if not spots:
            print('none')
        else:
            xs, ys = [x for x, _ in spots], [y for _, y in spots]
            print(f'{min(xs)},{min(ys)} {max(xs)},{max(ys)}')
        sys.exit(0)
    w, h, depth, colour, palette, rows = read(sys.argv[1])
    out = [f'{w}x{h} depth {depth} colour {colour} palette {len(palette) // 3}']
    for spec in sys.argv[2:]:
        x, y = map(int, spec.split(','))
        if colour == 2:
            out.append(f'{x},{y}=' + ','.join(str(v) for v in rows[y][3 * x:3 * x + 3]))
            continue
        i = rows[y][x]
        out.append(f'{x},{y}={i}:{palette[3 * i]},{palette[3 * i + 1]},{palette[3 * i + 2]}')
    print(' '.join(out))
