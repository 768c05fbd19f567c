#!/usr/bin/env bash
# --map: the plan of a track as an RGB PNG whose longer side is about 1,024
# pixels, whatever the track (32,767 walls too), with the driven path over it
# from --trace; a bad trace is named with its line and nothing is written;
# the picture appears whole under its name or not at all.
# usage: track_map.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# WIDTH HEIGHT COLOUR_TYPE of a PNG.
png() { python3 -c 'import struct, sys; print(*struct.unpack(">IIxB", open(sys.argv[1], "rb").read()[16:26]))' "$1"; }

# The default track, with a drive over it: every size within bounds, colour.
(cd "$src/data" && "$bin" --headless --keys "$src/tests/e2e/default_track.keys" --trace "$scratch/drive.txt" > /dev/null) \
  || fail "the drive"
(cd "$src/data" && "$bin" --map "$scratch/plan.png" --trace "$scratch/drive.txt" > "$scratch/out.txt") || fail "--map exited with $?"
read -r w h ctype <<< "$(png plan.png)"
[[ $ctype -eq 2 && $w -le 1024 && $h -le 1100 && ( $w -ge 1000 || $h -ge 1000 ) ]] || fail "plan is ${w}x$h, type $ctype"

# Relative names are where they were named from, with --track too.
"$bin" --map speedway.png --track speedway > /dev/null || fail "--map --track speedway"
[[ -f speedway.png && ! -e $src/tracks/speedway/speedway.png ]] || fail "--map wrote elsewhere"

# 32,767 walls fit the same size.
mkdir ring && cp "$src"/data/*.pcx ring/ && awk 'BEGIN {
  print 1; print "walls1.pcx 0 0 63 63"; print 32767
  for (i = 0; i < 32767; i++) { a = i * 0.0001917; r = 20 + (i % 50) * 40
    printf "%.2f %.2f %.2f %.2f 1\n", r * sin(a), r * cos(a), r * sin(a + 0.0002), r * cos(a + 0.0002) } }' > ring/track
(cd ring && "$bin" --map ../ring.png > /dev/null) || fail "--map of 32,767 walls"
read -r w h ctype <<< "$(png ring.png)"
[[ $w -le 1024 && $h -le 1100 ]] || fail "ring plan is ${w}x$h"

# The colours: a wall in its texture's mean colour (a picture all of cube red,
# 62 of 63, shown as 251), the start white, a path at full speed red, the
# ground between. One wall from (-10, 20) to (10, 20) and the start (0, 1):
# 97.6 pixels a half unit, x = 0 at column 512, y = 20 at row 24, y = 1 at 951.
mkdir colours && python3 - colours/red.pcx <<'PY'
import struct, sys
header = bytearray(128)
header[0:4] = bytes([10, 5, 1, 8])
struct.pack_into('<HHHH', header, 4, 0, 0, 319, 199)
header[65] = 1
struct.pack_into('<HH', header, 66, 320, 1)
rows = bytes([255, 180] * 5 + [197, 180]) * 200   # runs of index 180, the cube's (5, 0, 0)
levels = [0, 48, 100, 148, 200, 248]
palette = b''.join(bytes([levels[i // 36], levels[i // 6 % 6], levels[i % 6]]) if i < 216 else bytes(3)
                   for i in range(256))
open(sys.argv[1], 'wb').write(bytes(header) + rows + b'\x0c' + palette)
PY
printf '1\nred.pcx 0 0 63 63\n1\n-10 20 10 20 1\n' > colours/track
printf '1 0 1 1 0 0\n2 0 10 1 0 0\n' > colours/drive.txt
(cd colours && "$bin" --map plan.png --trace drive.txt > /dev/null) || fail "--map of one red wall"
got=$(python3 "$src/tests/support/png_info.py" colours/plan.png 512,24 512,951 512,756 300,500)
[[ $got == "1024x1015 depth 8 colour 2 palette 0 512,24=251,0,0 512,951=255,255,255 512,756=255,0,0 300,500=32,40,32" ]] \
  || fail "colours: $got"

# A bad trace: its file and line, exit 1, nothing written.
printf '1 0 1 0 0 0\n2 0 1.5 0.5 zero 0\n' > bad.txt
out=$(cd "$src/data" && "$bin" --map "$scratch/bad.png" --trace "$scratch/bad.txt" 2>&1); status=$?
[[ $status -eq 1 && $out == *"$scratch/bad.txt:2: "* && ! -e bad.png ]] || fail "bad trace ($status): $out"
out=$(cd "$src/data" && "$bin" --map "$scratch/bad.png" --trace "$scratch/nothing.txt" 2>&1); status=$?
[[ $status -eq 1 && $out == *nothing.txt* && ! -e bad.png ]] || fail "missing trace ($status): $out"
# A stream without end is refused at the bound, not read until memory runs out.
out=$(cd "$src/data" && "$bin" --map "$scratch/bad.png" --trace /dev/zero 2>&1); status=$?
[[ $status -eq 1 && $out == "hoverpad: /dev/zero: more than 268435456 bytes; this is not a trace file" && ! -e bad.png ]] \
  || fail "--trace /dev/zero ($status): $out"

# A track that does not load: the loader's message, exit 1, nothing written.
mkdir empty
out=$(cd empty && "$bin" --map "$scratch/none.png" 2>&1); status=$?
[[ $status -eq 1 && $out == "Couldn't open track" && ! -e none.png ]] || fail "no track ($status): $out"

# Nowhere to write: a message naming the file; no temporary file left.
mkdir locked && chmod 555 locked
if [[ ! -w locked ]]; then
  out=$(cd "$src/data" && "$bin" --map "$scratch/locked/plan.png" 2>&1); status=$?
  [[ $status -eq 1 && $out == *locked/plan.png* ]] || fail "unwritable ($status): $out"
fi
chmod 755 locked
[[ -z $(ls locked) && -z $(ls | grep XXXX) ]] || fail "left behind: $(ls locked)"

[[ $failures -eq 0 ]] && echo "track map: all passed"
exit $((failures > 0))
