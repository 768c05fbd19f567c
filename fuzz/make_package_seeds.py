#!/usr/bin/env python3
"""Writes the seeds of the package fuzz target in fuzz/corpus/package/: small
track packages (zip archives), good ones and each kind the reader refuses.
The output is the same on every run (one date, in the order given).

usage: fuzz/make_package_seeds.py [CORPUS_DIR]   (default: fuzz/corpus beside this file)
"""
import io
import os
import sys
import zipfile

TRACK = b"1\na.pcx 0 0 63 63\n4\n-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 1\n-5 -5 5 -5 1\n"
# A picture's header and palette only: the reader does not look inside.
PICTURE = bytes([10, 5, 1, 8]) + bytes(124) + bytes([0xC1, 0]) + b"\x0c" + bytes(768)


def package(files, method=zipfile.ZIP_DEFLATED):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in files:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return out.getvalue()


SEEDS = {
    "good": [("track", TRACK), ("a.pcx", PICTURE), ("description", b"a box\n")],
    "good-all": [("track", TRACK), ("a.pcx", PICTURE), ("hoverpad.pcx", PICTURE), ("description", b"a box\n"),
                 ("best.ghost", b"# hoverpad ghost\n1 0 1 0 0 0\n")],
    "stored": [("track", TRACK), ("a.pcx", PICTURE)],
    "no-track": [("a.pcx", PICTURE)],
    "a-path": [("track", TRACK), ("pics/a.pcx", PICTURE)],
    "dot-dot": [("track", TRACK), ("../a.pcx", PICTURE)],
    "absolute": [("track", TRACK), ("/a.pcx", PICTURE)],
    "unnamed-picture": [("track", TRACK), ("b.pcx", PICTURE)],
    "a-stranger": [("track", TRACK), ("run.sh", b"#!/bin/sh\n")],
    "big-zeros": [("track", TRACK), ("a.pcx", bytes(1 << 20))],
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    corpus = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus"), "package")
    os.makedirs(corpus, exist_ok=True)
    for name, files in SEEDS.items():
        method = zipfile.ZIP_STORED if name == "stored" else zipfile.ZIP_DEFLATED
        with open(os.path.join(corpus, name), "wb") as f:
            f.write(package(files, method))
    # Two entries of one name, and an empty archive.
    twice = package([("track", TRACK), ("tracK", TRACK)]).replace(b"tracK", b"track")
    with open(os.path.join(corpus, "twice"), "wb") as f:
        f.write(twice)
    with open(os.path.join(corpus, "empty"), "wb") as f:
        f.write(package([]))


main()
