#!/usr/bin/env python3
"""A sound track's shape, for the end-to-end tests.

wav_info.py FILE            "RATE CHANNELS BITS SAMPLES FIRST LAST" (the first and last samples)
wav_info.py FILE A B        over the game's frames A to B (from 1): "RMS CROSSINGS PEAK ROUGHNESS",
                            ROUGHNESS the RMS of the steps between samples (how much is high)
wav_info.py FILE --steps N  the largest step between samples in the first and the last N samples
A file that is no 16-bit PCM WAV is an error (exit 1)."""
import math
import struct
import sys


def read(path):
    data = open(path, 'rb').read()
    if len(data) < 44 or data[:4] != b'RIFF' or data[8:16] != b'WAVEfmt ' or data[36:40] != b'data':
        sys.exit(f'{path}: not a WAV as hoverpad writes it')
    size, fmt, channels, rate, _, _, bits = struct.unpack('<IHHIIHH', data[16:36])
    length = struct.unpack('<I', data[40:44])[0]
    if fmt != 1 or bits != 16 or length != len(data) - 44 or struct.unpack('<I', data[4:8])[0] != len(data) - 8:
        sys.exit(f'{path}: its header does not match its {len(data)} bytes')
    return rate, channels, bits, struct.unpack(f'<{length // 2}h', data[44:])


def frame_start(f):   # the first sample of frame f
    return (f - 1) * 48000 * 65536 // 1193182


def main():
    rate, channels, bits, s = read(sys.argv[1])
    if len(sys.argv) == 2:
        print(rate, channels, bits, len(s), s[0] if s else 0, s[-1] if s else 0)
    elif sys.argv[2] == '--steps':
        n = int(sys.argv[3])
        step = lambda part: max(abs(b - a) for a, b in zip(part, part[1:]))
        print(step(s[:n]), step(s[-n:]))
    else:
        w = s[frame_start(int(sys.argv[2])):frame_start(int(sys.argv[3]) + 1)]
        rms = math.sqrt(sum(x * x for x in w) / len(w))
        crossings = sum((a < 0) != (b < 0) for a, b in zip(w, w[1:]))
        rough = math.sqrt(sum((b - a) ** 2 for a, b in zip(w, w[1:])) / (len(w) - 1))
        print(round(rms), crossings, max(abs(x) for x in w), round(rough))


main()
