#!/usr/bin/env bash
# Tracks by name and in one file: --list-tracks with where each comes from,
# --track default, a name beside a directory of that name, your own tracks,
# --pack, --track FILE.hoverpad (unpacked for the run, removed after),
# --install (and its refusals), a refused package, and a track without a
# sprite sheet played with the default one.
# usage: packages.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/tmp" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export XDG_DATA_HOME=$scratch/data TMPDIR=$scratch/tmp
mine=$XDG_DATA_HOME/hoverpad/tracks
drive() { "$bin" --headless --frames 40 --trace "$@" > /dev/null; }

# The default track by name is the one in data/.
drive default.txt --track default || fail "--track default"
drive data.txt --dir "$src/data" || fail "--dir data"
cmp -s default.txt data.txt || fail "--track default is not data/'s track"

if [[ $("$bin" --track speedway --pack probe.hoverpad 2>&1) == *"built without track packages"* ]]; then
  echo "packages: skipped, this hoverpad was built without libzip"
  exit 77
fi

# Pack an installed track by name, play the package: the same drive.
out=$("$bin" --track speedway --pack sp.hoverpad); status=$?
[[ $status -eq 0 && -s sp.hoverpad ]] || fail "--pack ($status): $out"
[[ -z $(ls "$src/tracks/speedway" | grep -v -e '^track$' -e '\.pcx$' -e '^description$') ]] \
  || fail "the test expects speedway to hold only its track, pictures and description"
drive by-name.txt --track speedway
drive by-package.txt --track sp.hoverpad || fail "--track sp.hoverpad"
cmp -s by-name.txt by-package.txt || fail "the package plays another drive than the track"
[[ -z $(ls -A tmp) ]] || fail "the unpacked package was left behind: $(ls -A tmp)"
out=$("$bin" --check sp.hoverpad); status=$?
[[ $status -eq 0 && $out == "sp.hoverpad/track: 0 errors, 0 warnings" ]] || fail "--check sp.hoverpad ($status): $out"
out=$("$bin" --track speedway --pack sp.zip 2>&1); status=$?
[[ $status -eq 2 && $out == *"--pack writes NAME.hoverpad"* ]] || fail "--pack sp.zip ($status): $out"

# A bad package: named, what to do, exit 2, nothing left in the temporary directory.
printf 'not a zip' > bad.hoverpad
out=$("$bin" --headless --frames 2 --track bad.hoverpad 2>&1); status=$?
[[ $status -eq 2 && $out == *"bad.hoverpad: not a track package"*"hoverpad --pack"* ]] \
  || fail "--track bad.hoverpad ($status): $out"
out=$("$bin" --install bad.hoverpad 2>&1); status=$?
[[ $status -eq 2 && $out == *"bad.hoverpad: not a track package"* ]] || fail "--install bad.hoverpad ($status): $out"
[[ -z $(ls -A tmp) && ! -e $mine ]] || fail "a refused package left files"

# Installed as yours: listed, played by name, kept unless replaced.
cp sp.hoverpad oval.hoverpad
out=$("$bin" --install oval.hoverpad); status=$?
[[ $status -eq 0 && $out == "installed oval in $mine/oval: hoverpad --track oval plays it" ]] \
  || fail "--install ($status): $out"
line=$("$bin" --list-tracks | grep '^oval ')
[[ $line == "oval  "*" yours "*"$(cat "$src/tracks/speedway/description")" ]] || fail "--list-tracks: $line"
drive yours.txt --track oval || fail "--track oval"
cmp -s by-name.txt yours.txt || fail "your track plays another drive"
echo "edited" > "$mine/oval/description"
out=$("$bin" --install oval.hoverpad 2>&1); status=$?
[[ $status -eq 1 && $out == *"you have a track 'oval' already"*"--install-replace"* ]] \
  || fail "--install over yours ($status): $out"
[[ $(cat "$mine/oval/description") == edited ]] || fail "--install wrote over your track"
"$bin" --install oval.hoverpad --install-replace > /dev/null || fail "--install-replace"
cmp -s "$mine/oval/description" "$src/tracks/speedway/description" || fail "--install-replace did not replace"
[[ $(ls -A "$mine") == oval ]] || fail "left beside your tracks: $(ls -A "$mine")"

# Yours of an installed name comes first; the installed one is marked.
"$bin" --track crossover --pack speedway.hoverpad > /dev/null && "$bin" --install speedway.hoverpad > /dev/null \
  || fail "--install speedway.hoverpad"
drive shadowed.txt --track speedway
drive crossover.txt --track crossover
cmp -s shadowed.txt crossover.txt || fail "--track speedway does not play yours"
[[ $("$bin" --list-tracks | grep -c '^speedway .*installed.*not played by name') -eq 1 ]] \
  || fail "--list-tracks does not mark the installed speedway: $("$bin" --list-tracks)"
rm -r "$mine/speedway"

# A word is a name first; ./NAME is the directory here; both said.
mkdir speedway && cp "$src/tracks/crossover/"* speedway/
out=$("$bin" --headless --frames 40 --track speedway --trace word.txt 2>&1 > /dev/null)
cmp -s word.txt by-name.txt || fail "--track speedway with ./speedway here played the directory"
[[ $out == *"'speedway' is the installed track speedway ("*"); for the directory here, say ./speedway" ]] \
  || fail "--track speedway did not say which: $out"
drive dot.txt --track ./speedway
cmp -s dot.txt crossover.txt || fail "--track ./speedway did not play the directory"
out=$("$bin" --check speedway 2> /dev/null)
[[ $out == "$src/tracks/speedway/track: 0 errors, 0 warnings" ]] || fail "--check speedway: $out"
out=$("$bin" --check ./speedway 2>&1)
[[ $out == "./speedway/track: 0 errors, 0 warnings" ]] || fail "--check ./speedway: $out"

# No sprite sheet: the default one, frame for frame, and --check notes it.
cmp -s speedway/hoverpad.pcx "$src/data/hoverpad.pcx" || fail "the test expects crossover's sheet to be the default"
"$bin" --headless --frames 40 --track ./speedway --dump with-sheet > /dev/null
rm speedway/hoverpad.pcx
"$bin" --headless --frames 40 --track ./speedway --dump without-sheet > out.txt
grep -q "Couldn't open" out.txt && fail "the default sheet was not used: $(cat out.txt)"
diff -rq with-sheet without-sheet > /dev/null || fail "without a sheet, other frames than with the default one"
out=$("$bin" --check ./speedway)
[[ $out == *"./speedway/hoverpad.pcx: note: there is none beside the track; the game uses the default sprite sheet, "*"/hoverpad.pcx"*"./speedway/track: 0 errors, 0 warnings" ]] \
  || fail "--check without a sheet: $out"
"$bin" --track ./speedway --pack nosheet.hoverpad > /dev/null || fail "--pack without a sheet"
# (The listing is read whole first: grep -q leaving early would end unzip by SIGPIPE, a failure under pipefail.)
[[ $(unzip -l nosheet.hoverpad 2> /dev/null) == *hoverpad.pcx* ]] && fail "a sheet that is not there was packed"

# A lap the track brings (best.ghost, packed with it) is the ghost where the player has no best.
# The ring of race.sh: 60 frames a lap with Up and Right held.
source "$src/tests/support/ring_circuit.sh"
ring_circuit ring
printf '1 +up +right\n2000 +esc\n' > circles.keys
XDG_DATA_HOME=$scratch/racer "$bin" --headless --dir ring --keys circles.keys --laps 2 --keep-best > /dev/null
cp "$scratch"/racer/hoverpad/best-*.ghost ring/best.ghost || fail "no best lap kept to pack"
"$bin" --track ./ring --pack ring.hoverpad > /dev/null || fail "--pack ring"
[[ $(unzip -l ring.hoverpad 2> /dev/null) == *best.ghost* ]] || fail "best.ghost was not packed"
"$bin" --headless --dir ring --keys circles.keys --frames 30 --ghost ring/best.ghost --dump from-file > /dev/null
"$bin" --headless --track ring.hoverpad --keys circles.keys --frames 30 --ghost --dump from-package > /dev/null
"$bin" --headless --track ring.hoverpad --keys circles.keys --frames 30 --dump no-ghost > /dev/null
diff -rq from-file from-package > /dev/null || fail "--ghost did not race the package's best.ghost"
diff -rq from-package no-ghost > /dev/null && fail "the ghost drew nothing"

[[ $failures -eq 0 ]] && echo "packages: all passed"
exit $((failures > 0))
