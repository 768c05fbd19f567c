#!/usr/bin/env bash
# A drive on the 200-wall track (bench/tracks/big: the most walls and
# textures the game holds, with upright walls, single-point walls, tied
# walls and walls on the lines of view rays and probes), its trace and
# every frame pinned. The pins were taken with the plain one-wall-at-a-time
# ray loop; the game's fast search must reproduce them bit for bit, with
# every ray kernel this processor has (HOVERPAD_RAY_KERNEL): the drive runs
# once per kernel, the reference (the loop itself) too.
# usage: big_track.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$src/tests/support/ray_kernels.sh"
kernels=$(ray_kernels "$bin") || fail "the ray kernels the binary takes"

drive() {   # kernel
  local k=$1
  mkdir "$scratch/$k" && cp "$src"/data/*.pcx "$src"/bench/tracks/big/track "$scratch/$k" && cd "$scratch/$k" \
    || { fail "$k: no scratch"; return; }
  HOVERPAD_RAY_KERNEL=$k "$bin" --headless --keys "$src/tests/e2e/big_track.keys" --dump dump --trace trace.txt \
    > out.txt
  status=$?
  [[ $status -eq 0 ]] || fail "$k: the drive exited with $status"
  [[ $(ls dump | wc -l) -eq 300 ]] || fail "$k: $(ls dump | wc -l) frames dumped, not 300"
  [[ $(head -c 27 out.txt) == "Loading textures .........." ]] || fail "$k: loading line: $(head -c 40 out.txt)"

  trace=$(sha256sum trace.txt | cut -c1-64)
  [[ $trace == e2283363c05b2d0af6463dcad75e169925cc103ee2eea5c0ae3d13cb81e06676 ]] \
    || fail "$k: trace digest $trace"

  # The picture digest of every frame (as png_info.py --digest gives it), and
  # one digest over all of them in order.
  python3 - "$src/tests/support" dump > digests.txt <<'PY' || fail "$k: frames could not be read"
import hashlib, os, struct, sys, zlib
sys.path.insert(0, sys.argv[1])
import png_info

def digest(path):
    data = open(path, 'rb').read()
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunks.append((kind, data[pos + 8:pos + 8 + length]))
        pos += 12 + length
    raw = zlib.decompress(b''.join(c for k, c in chunks if k == b'IDAT'))
    if len(raw) == 200 * 321 and all(raw[y * 321] == 0 for y in range(200)):
        # Unfiltered rows, as the game writes them: no need to undo filters.
        palette = dict(chunks).get(b'PLTE', b'')
        return hashlib.sha256(palette + b''.join(raw[y * 321 + 1:(y + 1) * 321] for y in range(200))).hexdigest()
    w, h, depth, colour, palette, rows = png_info.read(path)
    return hashlib.sha256(palette + b''.join(bytes(r) for r in rows)).hexdigest()

names = sorted(os.listdir(sys.argv[2]))
all_frames = hashlib.sha256()
for n, name in enumerate(names, 1):
    d = digest(os.path.join(sys.argv[2], name))
    all_frames.update((d + '\n').encode())
    print(n, d)
print('all', all_frames.hexdigest())
PY
  while read -r frame digest; do
    got=$(awk -v f="$frame" '$1 == f { print $2 }' digests.txt)
    [[ $got == "$digest" ]] || fail "$k: frame $frame digest $got"
  done <<'PINS'
1 0f0e0d3734f4b6903f11896bfaac1c09664ac3379bc1c6fe5f7f2268ab2a1c9e
60 27204c505cbe039515ed6290cb9ed904e387e06613e05483b8aed74344fc7bdf
120 c53a7906d978c5d659c31edc4acdd9abea6af9790961e58e20b7cf3c2e2ccb96
150 89d13baf540e73a6e6a261b18ce01b30db5b7468b6d3a41122259c3f59e613b9
180 23a5fbc50d71b5e8a344ac925e69ca1d8e9645f5dc835f6763e238150caaa9b8
250 19d015df851e7ff9acce42be5962e2562cb436d3ed7a50f5ee8142ff5254ede6
300 caca681e45d597bbaa05481f28b68b1d521434675268eba8d51d93f8e219654b
all 0c4fd7b1a498cdb52dff8bd364029053647aab2352581d23d87a18e015fb6620
PINS
  echo "big track, $k kernel: driven"
}
for k in $kernels; do drive "$k"; done

[[ $failures -eq 0 ]] && echo "big track: all pinned values hold, kernels: $(echo $kernels)"
exit $((failures > 0))
