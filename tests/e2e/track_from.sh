#!/usr/bin/env bash
# hoverpad-track-from: a track made from a centre line passes --check without
# a finding and drives, laps counted; a centre line that does not close, or a
# directory already in use, is refused naming the file and line, and nothing
# is written; the directory appears whole or not at all.
# usage: track_from.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
from=$(dirname "$bin")/hoverpad-track-from
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp "$src/tests/e2e/track_from/oval.txt" .
out=$("$from" oval.txt oval) || fail "hoverpad-track-from oval.txt oval exited with $?: $out"
[[ $out == "hoverpad-track-from: wrote oval: 90 walls, 245 units round;"* ]] || fail "said: $out"
[[ $(ls oval | xargs) == "description hoverpad.pcx track walls.pcx" ]] || fail "oval holds: $(ls oval | xargs)"
[[ -z $(ls -d oval.tmp-* 2> /dev/null) ]] || fail "a temporary directory was left"
out=$("$bin" --check oval); status=$?
[[ $status -eq 0 && $out == "oval/track: 0 errors, 0 warnings" ]] || fail "--check oval ($status): $out"

# Driven round twice, laps counted.
out=$("$bin" --headless --track oval --keys "$src/tests/e2e/track_from/oval.keys" --laps 2); status=$?
[[ $status -eq 0 ]] || fail "the drive exited with $status"
grep -qx 'lap 1: 0:14.22 (259 frames)' <<< "$out" && grep -qx 'lap 2: 0:13.67 (249 frames)' <<< "$out" \
  || fail "the laps: $out"

# The same centre line, the same bytes.
"$from" oval.txt again > /dev/null && diff -r oval again > /dev/null || fail "a second run wrote other bytes"

# The points the way passes through, closed back to the start: clean.
printf 'width 8\nradius 10\nto 20 50\nto -30 80\nto -50 -20.5\nclose\n' > points.txt
out=$("$from" points.txt points) || fail "points.txt: $out"
out=$("$bin" --check points); status=$?
[[ $status -eq 0 && $out == "points/track: 0 errors, 0 warnings" ]] || fail "--check points ($status): $out"
printf 'width 10\nto 0 30\n' > unset.txt

# Refusals: named, status 1, nothing written.
refused() {   # NAME EXPECTED-MESSAGE: the centre line in NAME.txt is refused so
  out=$("$from" "$1.txt" "$1" 2>&1); status=$?
  [[ $status -eq 1 && $out == "$2" ]] || fail "$1 ($status): $out"
  [[ ! -e $1 && -z $(ls -d "$1".tmp-* 2> /dev/null) ]] || fail "$1: something was written"
}
printf 'width 10\nstraight 30\nright 90 radius 20\n' > open.txt
refused open "hoverpad-track-from: open.txt:3: the centre line ends at (20, 51) facing 90 degrees, not back at the start, (0, 1) facing 0: the bends must turn whole turns in all (right less left, here 90 degrees) and the straights must bring it back"
printf 'width 10\nstraight 30\nleft 90 radius 4\n' > tight.txt
refused tight "hoverpad-track-from: tight.txt:3: radius 4 is too tight for a way 10 wide: make it at least 6 (half the width and 1)"
refused unset "hoverpad-track-from: unset.txt:2: the bends' radius comes before the points: radius 12"
printf 'width 10\nradius 12\nto 0 30\nto 5 31\nclose\n' > inside.txt
refused inside "hoverpad-track-from: inside.txt:4: the point is inside the bend the way would turn to it on: put it further off, or make the radius smaller"
printf 'width 10\nforward 30\n' > word.txt
refused word "hoverpad-track-from: word.txt:2: 'forward' is not a piece; a line is width, texture, straight, left, right, radius, to or close (or a # comment)"
printf 'width 10\nright 360 radius 15\nleft 360 radius 15\n' > crossing.txt
out=$("$from" crossing.txt crossing 2>&1); status=$?
[[ $status -eq 1 && $out == "hoverpad-track-from: crossing.txt:3: the walls of this piece cross those of line 2: "* ]] \
  || fail "crossing ($status): $out"
printf 'width 10\ntexture gone.pcx 0 0 63 63\nstraight 30\n' > gone.txt
out=$("$from" gone.txt gone 2>&1); status=$?
[[ $status -eq 1 && $out == "hoverpad-track-from: gone.txt:3: the centre line ends"* ]] || fail "gone ($status): $out"
"$from" missing.txt x > /dev/null 2>&1; [[ $? -eq 1 ]] || fail "a missing centre line is not status 1"
"$from" oval.txt > /dev/null 2>&1; [[ $? -eq 2 ]] || fail "one argument is not status 2"
# A directory holding anything is never written over.
mkdir kept && echo mine > kept/notes
out=$("$from" oval.txt kept 2>&1); status=$?
[[ $status -eq 1 && $out == "hoverpad-track-from: kept: already there; give a new directory (or an empty one) for the track" ]] \
  || fail "kept ($status): $out"
[[ $(ls kept) == notes ]] || fail "kept was changed"
# An empty one is filled.
mkdir empty && "$from" oval.txt empty > /dev/null && [[ -f empty/track ]] || fail "an empty directory was not used"
# Textures from a picture of the maker's, copied beside the track.
cp oval/walls.pcx mine.pcx
{ echo 'width 10'; echo 'texture mine.pcx 0 0 63 63'; sed 1,2d oval.txt; } > own.txt
"$from" own.txt own > /dev/null && cmp -s own/mine.pcx mine.pcx && [[ ! -e own/walls.pcx ]] \
  && [[ $("$bin" --check own) == "own/track: 0 errors, 0 warnings" ]] || fail "own textures: $(ls own)"

[[ $failures -eq 0 ]] && echo "track_from: all passed"
exit $((failures > 0))
