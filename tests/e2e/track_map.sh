#!/usr/bin/env bash
# --map: the plan of a track as an RGB PNG of at most 1,024 pixels each way,
# whatever the track (32,767 walls too), with the driven path over it from
# --trace; a bad trace is named with its line and nothing is written; a
# refused track drawn with its errors marked; the start's area past a far
# wall; line numbers; --map-area; the picture appears whole under its name or
# not at all.
# usage: track_map.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# WIDTH HEIGHT COLOUR_TYPE of a PNG.
png() { python3 -c 'import struct, sys; print(*struct.unpack(">IIxB", open(sys.argv[1], "rb").read()[16:26]))' "$1"; }
# How many pixels of an RGB PNG are R,G,B, in the box X0,Y0,X1,Y1 (ends out) or all of it.
count() {
  python3 - "$src/tests/support" "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from png_info import read
w, h, depth, colour, palette, rows = read(sys.argv[2])
want = bytes(map(int, sys.argv[3].split(',')))
x0, y0, x1, y1 = map(int, sys.argv[4].split(',')) if len(sys.argv) > 4 else (0, 0, w, h)
print(sum(bytes(rows[y][3 * x:3 * x + 3]) == want for y in range(y0, min(y1, h)) for x in range(x0, min(x1, w))))
PY
}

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
# 62 of 63, shown as 251) over the amber of its warning (the walls do not
# close), the start white, a path at full speed red, the ground between, the
# gate chequered. One wall from (-10, 20) to (10, 20) and the start (0, 1),
# a note under the scale bar: 389 pixels an eighth of a unit, x = 0 at
# column 511, y = 20 at row 24, y = 1 at 948.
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
got=$(python3 "$src/tests/support/png_info.py" colours/plan.png 511,24 511,22 511,948 511,754 300,500 300,948)
[[ $got == "1021x1024 depth 8 colour 2 palette 0 511,24=251,0,0 511,22=255,176,0 511,948=255,255,255 511,754=255,0,0 300,500=32,40,32 300,948=0,0,0" ]] \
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

# A track the game refuses is drawn as far as it reads, exit 1: the loader's
# message on standard output, the first error named on standard error, the
# wall of the error line (the top one, texture 9 of 1) marked red, the wall
# with no number for an end left out and its error listed under the plan.
mkdir refused && cp "$src"/data/*.pcx refused/
printf '1\nwalls1.pcx 0 0 63 63\n5\n-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 9\n-5 -5 5 -5 1\n-3 20 nan 20 1\n' > refused/track
out=$(cd refused && "$bin" --map "$scratch/refused.png" 2> ../refused.err); status=$?
err=$(< refused.err)
[[ $status -eq 1 && $out == *"track:6: texture number 9 is not between 1 and 1"* && -f refused.png ]] \
  || fail "refused track ($status): $out"
[[ $err == "hoverpad: the game refuses the track (track:6); $scratch/refused.png shows what could be read"* ]] \
  || fail "refused track's message: $err"
red_top=$(count refused.png 235,40,40 0,0,1024,40) red_all=$(count refused.png 235,40,40)
[[ $red_top -gt 100 && $red_all -gt $red_top ]] || fail "refused track's marks: $red_top at the top, $red_all in all"
# A track named from elsewhere is named so.
out=$(cd "$scratch" && "$bin" --map refused2.png --dir refused 2>&1 >/dev/null)
[[ $out == "hoverpad: the game refuses the track (refused/track:6);"* ]] || fail "--dir's refused track: $out"

# One wall a million units out: the plan is the start's area, said in one
# line naming the wall; the box round the start fills it (its walls' colour
# down most of its height). --map-area all draws the whole, the box a dot.
mkdir far && cp "$src"/data/*.pcx far/
printf '1\nwalls1.pcx 0 0 63 63\n9\n-5 -5 -5 50 1\n5 -5 5 50 1\n-5 50 5 50 1\n-5 -5 5 -5 1\n-5 20 -2 20 1\n2 20 5 20 1\n-2 30 2 30 1\n0 40 0 45 1\n1000000 1000000 1000010 1000000 1\n' > far/track
err=$(cd far && "$bin" --map ../far.png 2>&1 > /dev/null); status=$?
[[ $status -eq 0 && $err == "hoverpad: the plan shows the start's area, "*" to "*": far walls would shrink it to a dot (track:12); --map-area all draws the whole" ]] \
  || fail "far wall ($status): $err"
[[ $(wc -l <<< "$err") -eq 1 ]] || fail "far wall: more than one line: $err"
err=$(cd far && "$bin" --map ../far-all.png --map-area all 2>&1 > /dev/null); status=$?
[[ $status -eq 0 && -z $err ]] || fail "--map-area all ($status): $err"
zoomed=$(count far.png 168,77,49) whole=$(count far-all.png 168,77,49)
[[ $zoomed -gt 2000 && $whole -lt 200 ]] || fail "far wall: $zoomed wall pixels zoomed, $whole whole"

# Line numbers beside the walls where they are long enough: in the box's top
# part (no start, no gate there) the only white is theirs; none at all in
# the whole plan, where the only white is the start's.
(cd far && "$bin" --map ../far-top.png --map-area -6,30,6,52 > /dev/null) || fail "--map-area -6,30,6,52"
# (Both have no notes: the plan ends 64 rows from the bottom, the scale bar's label below.)
labels=$(count far-top.png 255,255,255 0,0,1024,970) whole=$(count far-all.png 255,255,255 0,0,1024,970)
[[ $labels -gt 40 && $whole -lt 150 ]] || fail "line numbers: $labels white zoomed in, $whole in the whole plan"

# --map-area is two corners, with --map.
for area in 1,2,3 1,2,3,x 1,1,1,5; do
  out=$(cd far && "$bin" --map ../bad-area.png --map-area "$area" 2>&1); status=$?
  [[ $status -eq 2 && $out == "hoverpad: --map-area "* && ! -e bad-area.png ]] || fail "--map-area $area ($status): $out"
done
out=$("$bin" --map-area all 2>&1); status=$?
[[ $status -eq 2 && $out == *"give --map too"* ]] || fail "--map-area alone ($status): $out"

# A track that cannot be opened: the loader's message, exit 1, nothing written.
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
