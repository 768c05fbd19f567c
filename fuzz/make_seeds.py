#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/: small real PCX files (from
ImageMagick's convert when it is installed, and made here byte by byte) and
tracks with 0 to 3 textures and their pictures, in the input layouts of
fuzz/harness.h. Run it again only to change the seeds; the output is the same
on every run.

usage: fuzz/make_seeds.py [CORPUS_DIR]   (default: fuzz/corpus beside this file)
"""
import os
import shutil
import subprocess
import sys
import tempfile

SEPARATOR = b"@@PCX@@"
MODE_1, MODE_2_CUBE, MODE_OTHER = b"\x00", b"\x82", b"\x02"   # see fuzz/harness.h


def header(width=320, height=200):
    h = bytearray(128)
    h[0:4] = bytes([10, 5, 1, 8])
    for at, v in ((8, width - 1), (10, height - 1), (12, 320), (14, 200), (66, width), (68, 1)):
        h[at:at + 2] = v.to_bytes(2, "little")
    h[65] = 1
    return bytes(h)


def rle(pixels, width):
    out = bytearray()
    for row in range(0, len(pixels), width):
        line = pixels[row:row + width]
        x = 0
        while x < len(line):
            v, n = line[x], 1
            while x + n < len(line) and n < 63 and line[x + n] == v:
                n += 1
            if n > 1 or v >= 192:
                out.append(192 + n)
            out.append(v)
            x += n
    return bytes(out)


def palette(seed):
    return b"\x0c" + bytes((i * seed + c * 85) & 0xFF for i in range(256) for c in range(3))


def picture(pixel_of, width=320, height=200, seed=1):
    pixels = bytes(pixel_of(x, y) for y in range(height) for x in range(width))
    return header(width, height) + rle(pixels, width) + palette(seed)


def hand_made_pictures():
    bands = picture(lambda x, y: (y // 25) * 31 % 256)
    blocks = picture(lambda x, y: ((x // 40) + (y // 40) * 8) * 9 % 256, seed=7)
    every_value = picture(lambda x, y: (x + y * 320) % 256 if y < 4 else (y * 5) % 256, seed=3)
    return {
        "bands": bands,
        "blocks": blocks,
        "every-value": every_value,
        "narrow-40x30": picture(lambda x, y: (x * y) % 200, width=40, height=30),
        "empty": b"",
        "100-bytes": header()[:100],
        "895-bytes": header() + palette(5)[:767],
        "896-bytes": header() + palette(5)[:768],
        "runs-never-end": header() + b"\xc0" * 2000 + palette(2),
        "runs-of-63": header() + b"\xff\x2a" * 1100 + palette(4),
        "run-past-frame-end": header() + b"\xff\x11" * 1015 + b"\xff\x22" * 4 + palette(6),
    }


def imagemagick_pictures(work):
    convert = shutil.which("convert")
    if not convert:
        print("convert is not installed: no ImageMagick seeds", file=sys.stderr)
        return {}
    recipes = {
        "im-checker": ["-size", "320x200", "pattern:checkerboard", "-fill", "red",
                       "-draw", "rectangle 10,10 100,60"],
        "im-circle": ["-size", "320x200", "xc:navy", "-fill", "yellow", "-draw", "circle 160,100 160,40",
                      "-fill", "white", "-draw", "rectangle 0,0 319,19"],
        "im-gradient": ["-size", "320x200", "gradient:blue-green", "+dither", "-colors", "16"],
    }
    out = {}
    for name, args in recipes.items():
        path = os.path.join(work, name + ".pcx")
        subprocess.run([convert, *args, "-type", "Palette", path], check=True)
        with open(path, "rb") as f:
            out[name] = f.read()
    return out


def tracks(pictures):
    a, sheet = pictures["bands"], pictures["blocks"]
    walls = b"4\n-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 2\n-5 -5 5 -5 3\n"
    return {
        "no-textures": b"0\n0\n",
        "no-textures-walls-need-one": b"0\n1\n0 0 10 0 1\n",
        "one-texture": b"1\na.pcx 0 0 63 63\n2\n0 0 10 0 1\n10 0 10 10 1\n" + SEPARATOR + a,
        "one-texture-with-sheet": b"1\na.pcx 63 63 0 0\n1\n-3.5 2e1 7 -0 1\n" + SEPARATOR + a + SEPARATOR + sheet,
        "two-textures": b"2\na.pcx 0 0 63 63\nhoverpad.pcx 64 0 127 63\n2\n0 0 0 10 2\n0 10 10 10 1\n"
                        + SEPARATOR + a + SEPARATOR + sheet,
        "three-textures": b"3\na.pcx 0 0 31 31\nhoverpad.pcx 319 199 288 168\nmissing.pcx 5 5 5 5\n"
                          + walls + SEPARATOR + a + SEPARATOR + sheet,
        "names-itself-and-a-directory": b"2\ntrack 0 0 3 3\nd 0 0 3 3\n1\n1 1 2 2 2\n",
        "odd-numbers": b" 1 extra\na.pcx  0x10  -0  +7 1e3\n1\n1e400 nan -0 0x10 1\n" + SEPARATOR + a,
        "only-counts": b"3\n5\n",
    }


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus")
    with tempfile.TemporaryDirectory() as work:
        pictures = hand_made_pictures()
        pictures.update(imagemagick_pictures(work))
    for kind in ("pcx", "track"):
        os.makedirs(os.path.join(corpus, kind), exist_ok=True)
    for name, data in pictures.items():
        for mode_name, mode in (("mode1", MODE_1), ("mode2", MODE_2_CUBE), ("other", MODE_OTHER)):
            if name.startswith("im-") or name in ("bands", "runs-never-end") or mode_name == "mode2":
                with open(os.path.join(corpus, "pcx", f"{name}.{mode_name}"), "wb") as f:
                    f.write(mode + data)
    for name, data in tracks(pictures).items():
        with open(os.path.join(corpus, "track", name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
