#!/usr/bin/env bash
# The race layer, headless, on a ring track made here (two circles of walls
# round the circle the hoverpad runs with Up and Right held: 60 frames a
# lap at full speed): a lap a circle, equal times, --laps N ending the run,
# nothing for driving back and forth over the gate, and the game's trace
# the same with every race option.
# usage: race.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/ring" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config

# The circle's centre is 180 / (6 pi) to the right of the start (6 degrees a
# frame at 1 unit a frame); the walls 4 and 15 units from it.
cp "$src"/data/hoverpad.pcx "$src"/data/walls1.pcx ring/
awk 'BEGIN {
  pi = 3.14159265358979; cx = 180 / pi / 6; n = 48
  print 1; print "walls1.pcx 0 0 63 63"; print 2 * n
  for (r = 0; r < 2; r++) {
    R = r == 0 ? 4 : 15
    for (i = 0; i < n; i++) {
      a = 2 * pi * i / n; b = 2 * pi * (i + 1) / n
      printf "%.4f %.4f %.4f %.4f 1\n", cx + R * cos(a), 1 + R * sin(a), cx + R * cos(b), 1 + R * sin(b)
    }
  }
}' > ring/track
printf '1 +up +right\n2000 +esc\n' > circles.keys

# Five laps: the first from a standing start, the rest a circle each.
"$bin" --headless --dir ring --keys circles.keys --laps 5 --trace laps.trace > laps.out
status=$?
[[ $status -eq 0 ]] || fail "--laps 5 exited with $status"
grep -E '^(lap|best)' laps.out > laps.txt
cat > expected.txt <<'END'
lap 1: 0:03.78 (69 frames)
lap 2: 0:03.29 (60 frames)
lap 3: 0:03.29 (60 frames)
lap 4: 0:03.29 (60 frames)
lap 5: 0:03.29 (60 frames)
best: 0:03.29 (60 frames)
END
diff expected.txt laps.txt > /dev/null || fail "the laps of the circles: $(cat laps.txt)"
# Lap 5 ends at frame 309; Esc goes in before the next frame reads the keys.
[[ $(wc -l < laps.trace) -eq 310 ]] || fail "--laps 5 ended after $(wc -l < laps.trace) frames, not 310"

# Without --laps the run goes on to the script's Esc, on the same path.
"$bin" --headless --dir ring --keys circles.keys --trace plain.trace > /dev/null
head -310 plain.trace | cmp -s - laps.trace || fail "--laps changed the trace"
"$bin" --headless --dir ring --keys circles.keys --hud --ghost --trace race.trace > race.out
cmp -s plain.trace race.trace || fail "--hud --ghost changed the trace"
[[ $(grep -c '^lap ' race.out) -eq 33 ]] || fail "$(grep -c '^lap ' race.out) laps in 1999 frames, not 33"

# The display over the dumped picture: only in the corners' rows, grown with
# --detail, never in the game's own frame (the same trace, above).
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }
"$bin" --headless --dir ring --keys circles.keys --frames 100 --dump plain > /dev/null
"$bin" --headless --dir ring --keys circles.keys --frames 100 --hud --dump hud > /dev/null
"$bin" --headless --dir ring --keys circles.keys --frames 100 --hud --detail 3 --dump hud3 > /dev/null
for f in 1 50 100; do
  name=frame-$(printf %06d $f).png
  box=$(png_info --differ plain/$name hud/$name)
  [[ $box =~ ^[0-9]+,[0-9]+\ [0-9]+,([0-9]+)$ && ${BASH_REMATCH[1]} -lt 24 ]] || fail "frame $f: the display at $box"
done
[[ $(png_info hud3/frame-000100.png | cut -d' ' -f1) == 960x600 ]] || fail "--hud --detail 3: $(png_info hud3/frame-000100.png)"
# A font pixel is 3 x 3 at detail 3: "L" of "LAP" from (9, 9), its foot 3 wide.
[[ $(png_info hud3/frame-000100.png 9,9 11,11 9,21 17,21 | cut -d' ' -f8-) == "9,9=15:255,255,255 11,11=15:255,255,255 9,21=15:255,255,255 17,21=15:255,255,255" ]] \
  || fail "the display at detail 3: $(png_info hud3/frame-000100.png 9,9 11,11 9,21 17,21)"

# Back and forth over the gate: no lap, no lap lines.
printf '1 +up\n20 -up +down\n60 -down +up\n100 -up +down\n140 -down +up\n180 +esc\n' > shuttle.keys
"$bin" --headless --dir ring --keys shuttle.keys --laps 1 > shuttle.out
status=$?
[[ $status -eq 0 ]] || fail "the shuttle exited with $status"
grep -qE '^(lap|best)' shuttle.out && fail "driving back and forth counted laps: $(cat shuttle.out)"

# A bad count is a command-line error.
for laps in 0 x 1000001 -1; do
  "$bin" --headless --dir ring --frames 5 --laps "$laps" > /dev/null 2> bad.err
  status=$?
  [[ $status -eq 2 ]] || fail "--laps $laps exited with $status"
done
grep -q "^hoverpad: --laps needs a whole number from 1 to 1000000, not '-1'" bad.err || fail "message: $(cat bad.err)"

[[ $failures -eq 0 ]] && echo "race: all passed"
exit $((failures > 0))
