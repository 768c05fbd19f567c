#!/usr/bin/env bash
# The race layer, headless, on a ring track made here (two circles of walls
# round the circle the hoverpad runs with Up and Right held: 60 frames a
# lap at full speed): a lap a circle, equal times, --laps N ending the run,
# nothing for driving back and forth over the gate, the game's trace the
# same with every race option, the best lap kept with its positions (in a
# data directory of the test's own) by a run given --keep-best and by no
# other headless run, a demo's laps timed the same when it is played again,
# and the ghost drawn from a lap file.
# usage: race.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/ring" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home

source "$src/tests/support/ring_circuit.sh"
ring_circuit ring
printf '1 +up +right\n2000 +esc\n' > circles.keys

# A headless run keeps no best of its own accord: the player's records are not a script's.
"$bin" --headless --dir ring --keys circles.keys --laps 2 --ghost > /dev/null || fail "--laps 2 exited with $?"
[[ -e $XDG_DATA_HOME ]] && fail "a headless run without --keep-best kept: $(ls -R "$XDG_DATA_HOME")"

# Five laps: the first from a standing start, the rest a circle each.
"$bin" --headless --dir ring --keys circles.keys --laps 5 --keep-best --trace laps.trace > laps.out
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
# After the game's line, ended once: no blank line before or after the laps.
[[ $(grep -c '^$' laps.out) -eq 0 && $(wc -l < laps.out) -eq 7 ]] || fail "the laps' output: $(cat -A laps.out)"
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

# The best lap is kept for the track: lap 2, the first of 60 frames, with
# the positions the trace has for its frames.
best=$(ls "$XDG_DATA_HOME"/hoverpad/best-*.ghost 2> /dev/null)
[[ $(echo "$best" | wc -w) -eq 1 ]] || fail "kept best laps: '$best'"
grep -v '^#' "$best" | cut -d' ' -f2- > best.positions
sed -n 70,129p laps.trace | cut -d' ' -f2- | cmp -s - best.positions || fail "the kept lap is not frames 70 to 129 of the drive"
[[ $(grep -v '^#' "$best" | cut -d' ' -f1 | tr '\n' ' ') == "$(seq -s ' ' 1 60) " ]] || fail "the kept lap's frames are not 1 to 60"

# A lap recorded as a demo replays to the same times, and the ghost drawn
# beside it leaves the trace as it was.
"$bin" --headless --dir ring --keys circles.keys --laps 3 --record demo.keys > recorded.out
"$bin" --headless --dir ring --keys demo.keys --ghost --trace replayed.trace > replayed.out
diff <(grep -E '^(lap|best)' recorded.out) <(grep -E '^(lap|best)' replayed.out) > /dev/null \
  || fail "the demo's laps: $(grep -E '^(lap|best)' replayed.out | tr '\n' ' ')"
# The demo holds the Esc --laps pressed: lap 3 ends at frame 189, 190 is the last.
[[ $(wc -l < replayed.trace) -eq 190 ]] || fail "the demo replayed $(wc -l < replayed.trace) frames, not 190"
head -190 plain.trace | cmp -s - replayed.trace || fail "the demo with --ghost: another path"

# The ghost of a lap file: the kept lap seven frames ahead, drawn where the
# player's own frames differ, the game's trace unchanged.
awk '!/^#/ { line[++n] = $0 } END { for (i = 1; i <= n; i++) { split(line[(i + 6) % n + 1], f, " ");
     print i, f[2], f[3], f[4], f[5], f[6] } }' "$best" > ahead.ghost
"$bin" --headless --dir ring --keys circles.keys --frames 100 --ghost ahead.ghost --dump ghost --trace ghost.trace \
  > /dev/null || fail "--ghost ahead.ghost exited with $?"
head -100 plain.trace | cmp -s - ghost.trace || fail "--ghost FILE changed the trace"
box=$(png_info --differ plain/frame-000100.png ghost/frame-000100.png)
[[ $box != none ]] || fail "no ghost in frame 100"
# At lap 2's frame 31 the ghost is at the lap's frame 38, before the player and to the right.
[[ $box =~ ^([0-9]+),[0-9]+\ ([0-9]+),[0-9]+$ && ${BASH_REMATCH[1]} -gt 160 ]] || fail "the ghost at $box"

# Half a lap ahead the ghost is across the ring's middle: hidden by the
# walls, as the player's own hoverpad would be.
awk '!/^#/ { line[++n] = $0 } END { for (i = 1; i <= n; i++) { split(line[(i + 29) % n + 1], f, " ");
     print i, f[2], f[3], f[4], f[5], f[6] } }' "$best" > half.ghost
"$bin" --headless --dir ring --keys circles.keys --frames 100 --ghost half.ghost --dump hidden > /dev/null
for f in 90 95 100; do
  name=frame-$(printf %06d $f).png
  [[ $(png_info --differ plain/$name hidden/$name) == none ]] || fail "frame $f: the ghost shows through the walls"
done

# The kept lap names its track: raced as a file on that track nothing is
# said; the same lap said to be of another track is warned of, and raced.
grep -qx "# track [0-9a-f]\{16\}" "$best" || fail "the kept lap names no track: $(grep '^#' "$best")"
"$bin" --headless --dir ring --frames 5 --ghost "$best" > /dev/null 2> same.err || fail "--ghost BEST exited with $?"
[[ -s same.err ]] && fail "the kept lap on its own track: $(cat same.err)"
sed 's/^# track .*/# track 0123456789abcdef/' "$best" > other.ghost
"$bin" --headless --dir ring --frames 5 --ghost other.ghost > /dev/null 2> other.err || fail "--ghost other.ghost exited with $?"
grep -qF "hoverpad: $scratch/other.ghost was driven on another track (track 0123456789abcdef; this one is" other.err \
  || fail "a lap of another track: $(cat other.err)"
# --ghost with no lap to race says so (and says why, headless).
"$bin" --headless --dir ring --frames 5 --ghost > /dev/null 2> none.err
grep -qF "hoverpad: --ghost: no best lap of this track to race yet (a headless run races the kept one only with --keep-best)" none.err \
  || fail "no lap to race: $(cat none.err)"

# A ghost file that cannot be raced is said, naming the file and line, and nothing runs.
printf '1 0 1 0 0 0\n2 0 1 0 0\n' > bad.ghost
"$bin" --headless --dir ring --keys circles.keys --ghost bad.ghost --trace none.trace > /dev/null 2> bad.err
status=$?
[[ $status -eq 2 ]] || fail "a bad ghost file: exit status $status"
grep -qF "hoverpad: $scratch/bad.ghost:2: not a trace line" bad.err || fail "a bad ghost file: $(cat bad.err)"
[[ -e none.trace ]] && fail "a run with a bad ghost file left a trace"
"$bin" --headless --dir ring --frames 5 --ghost missing.ghost > /dev/null 2> bad.err
grep -qF "hoverpad: $scratch/missing.ghost: cannot be opened as a ghost file" bad.err || fail "a missing ghost file: $(cat bad.err)"

# A kept best that is no longer a lap is said, and a lap takes its place.
echo "1 broken" > "$best"
"$bin" --headless --dir ring --keys circles.keys --laps 2 --keep-best > /dev/null 2> kept.err
grep -qF "hoverpad: $best:1: not a trace line" kept.err || fail "a broken best: $(cat kept.err)"
[[ $(grep -vc '^#' "$best") -eq 60 ]] || fail "the broken best was not replaced"

# A best lap that cannot be kept is said, and the run's status is 1, as for any output not written.
touch "$scratch/a-file"
XDG_DATA_HOME=$scratch/a-file "$bin" --headless --dir ring --keys circles.keys --laps 2 --keep-best > /dev/null 2> kept.err
status=$?
[[ $status -eq 1 ]] || fail "a best lap not kept: exit status $status"
[[ $(grep -c "^hoverpad: $scratch/a-file/hoverpad: Not a directory; the best lap is not kept$" kept.err) -eq 1 ]] \
  || fail "a best lap not kept said (once): $(cat kept.err)"
# With nowhere to keep them (no HOME, no XDG_DATA_HOME), that is said once, and the run goes on.
env -u HOME -u XDG_DATA_HOME "$bin" --headless --dir ring --keys circles.keys --laps 3 --keep-best > /dev/null 2> kept.err
status=$?
[[ $status -eq 0 ]] || fail "no data folder: exit status $status"
[[ $(cat kept.err) == "hoverpad: no data folder (neither XDG_DATA_HOME nor HOME says where one is); the best laps are not kept" ]] \
  || fail "no data folder said: $(cat kept.err)"

# Back and forth over the gate: no lap, no lap lines.
printf '1 +up\n20 -up +down\n60 -down +up\n100 -up +down\n140 -down +up\n180 +esc\n' > shuttle.keys
"$bin" --headless --dir ring --keys shuttle.keys --laps 1 > shuttle.out
status=$?
[[ $status -eq 0 ]] || fail "the shuttle exited with $status"
grep -qE '^(lap|best)' shuttle.out && fail "driving back and forth counted laps: $(cat shuttle.out)"

# A bad count is a command-line error.
for laps in x 1000001 -1; do
  "$bin" --headless --dir ring --frames 5 --laps "$laps" > /dev/null 2> bad.err
  status=$?
  [[ $status -eq 2 ]] || fail "--laps $laps exited with $status"
done
grep -q "^hoverpad: --laps needs a whole number from 0 to 1000000, not '-1'" bad.err || fail "message: $(cat bad.err)"
# --laps 0, as laps = 0 in the config file, and --no-laps after a count: no end.
for args in "--laps 0" "--laps 3 --no-laps"; do
  # shellcheck disable=SC2086
  "$bin" --headless --dir ring --keys circles.keys $args --trace unended.trace > /dev/null \
    || fail "$args exited with $?"
  cmp -s unended.trace plain.trace || fail "$args ended the run"
done

[[ $failures -eq 0 ]] && echo "race: all passed"
exit $((failures > 0))
