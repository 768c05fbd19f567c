#!/usr/bin/env python3
"""Writes a random key script for long runs of the game: the same script for
the same seed, on every machine and Python 3 version (only random() is used).

usage: random_keys.py SEED [FRAMES]   (FRAMES: last frame with keys, default 100000)

What it plays, over the whole run:
  - every keyboard byte but Esc's make code (01, which would end the game):
    first all of them in one frame, then random bytes now and then, some
    after an E0 prefix, some in bursts of up to eight;
  - the four arrows (E0 prefix and make code, later the break code): short
    taps, holds of a few hundred frames and long presses of thousands, with
    the make code repeated while held as a keyboard's typematic repeat does,
    and the keypad's arrows (no prefix) now and then;
  - Esc's break code (81) alone, which must not end the game.
The script never presses Esc; end the run with --frames.
"""
import random
import sys

ARROWS = ("up", "down", "left", "right")
ARROW_MAKE = {"up": 0x48, "down": 0x50, "left": 0x4B, "right": 0x4D}
ESC_MAKE = 0x01


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    seed = int(sys.argv[1])
    frames = int(sys.argv[2]) if len(sys.argv) == 3 else 100000
    rng = random.Random(seed)

    def below(n):
        return int(rng.random() * n)

    def any_byte():
        b = below(256)
        return f"{b if b != ESC_MAKE else 0x81:02x}"

    def arrow():
        return ARROWS[below(4)]

    held = {}   # arrow -> frame of its release
    out = sys.stdout
    out.write(f"# random keys, seed {seed}, frames 1 to {frames}\n")
    out.write("1 " + " ".join(f"{b:02x}" for b in range(256) if b != ESC_MAKE) + "\n")
    for frame in range(2, frames + 1):
        items = []
        for key, until in sorted(held.items()):
            if until <= frame:
                items.append("-" + key)
                del held[key]
        r = rng.random()
        if r < 0.02:
            key = arrow()
            if key in held:
                items.append("+" + key)   # typematic repeat: the make code again
            else:
                kind = rng.random()
                duration = 1 + below(10) if kind < 0.4 else 10 + below(400) if kind < 0.9 else 1000 + below(5000)
                held[key] = frame + duration
                items.append("+" + key)
        elif r < 0.024:
            items.append(any_byte())
        elif r < 0.027:
            items += ["e0", any_byte()]
        elif r < 0.028:
            make = ARROW_MAKE[arrow()]   # a keypad arrow: no prefix
            items.append(f"{make | (0x80 if rng.random() < 0.5 else 0):02x}")
        elif r < 0.0285:
            items.append("81")
        elif r < 0.0295:
            for _ in range(2 + below(7)):
                pick = rng.random()
                items += ["e0", any_byte()] if pick < 0.3 else [any_byte()] if pick < 0.7 else ["+" + arrow()]
        if items:
            out.write(f"{frame} {' '.join(items)}\n")


if __name__ == "__main__":
    main()
