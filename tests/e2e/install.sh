#!/usr/bin/env bash
# cmake --install: the binary in bin/, the default content in share/hoverpad/,
# the other tracks in share/hoverpad/tracks/, and the installed game finds its
# content when started where there is no track, and its tracks by name.
# usage: install.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/elsewhere" || exit 1
export XDG_DATA_HOME=$scratch/data   # none of the user's own tracks
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$(dirname "$bin")" --prefix "$scratch/prefix" > /dev/null || fail "cmake --install failed"
[[ -x $scratch/prefix/bin/hoverpad ]] || fail "no bin/hoverpad"
[[ -x $scratch/prefix/bin/hoverpad-track-from ]] || fail "no bin/hoverpad-track-from beside it"
for f in "$src"/data/*; do
  cmp -s "$f" "$scratch/prefix/share/hoverpad/$(basename "$f")" || fail "share/hoverpad/$(basename "$f") is not data/'s"
done

cmp -s "$src/docs/hoverpad.6" "$scratch/prefix/share/man/man6/hoverpad.6" || fail "no share/man/man6/hoverpad.6 as docs/'s"

# The desktop's entry (valid, starting the installed game by its icon's
# name), the icons of every size, and the documents with what README links to.
entry=$scratch/prefix/share/applications/hoverpad.desktop
if [[ -f $entry ]]; then
  if command -v desktop-file-validate > /dev/null; then
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
  else
    echo "install: desktop-file-validate is not there (Debian desktop-file-utils); the entry is not validated"
  fi
  grep -qx 'Exec=hoverpad\( .*\)\?' "$entry" || fail "the desktop entry does not start hoverpad: $(grep Exec "$entry")"
  grep -qx 'Icon=hoverpad' "$entry" || fail "the desktop entry has another icon"
else
  fail "no share/applications/hoverpad.desktop"
fi
for n in 16 32 48 64 128 256; do
  icon=$scratch/prefix/share/icons/hicolor/${n}x$n/apps/hoverpad.png
  info=$(python3 "$src/tests/support/png_info.py" "$icon" 2>&1) || { fail "no icon of $n x $n: $info"; continue; }
  [[ $info == "${n}x$n depth 8 colour 6 "* ]] || fail "the icon of $n x $n is $info (not RGBA of that size)"
done
doc=$scratch/prefix/share/doc/hoverpad
for f in README.md HACKING.md $(grep -o '](docs/[^)#]*' "$src/README.md" | cut -c3- | sort -u); do
  cmp -s "$src/$f" "$doc/$f" || fail "share/doc/hoverpad/$f is not the source tree's"
done
for f in $(cd "$src/tracks" && find . -type f); do
  cmp -s "$src/tracks/$f" "$scratch/prefix/share/hoverpad/tracks/$f" || fail "share/hoverpad/tracks/$f is not tracks/'s"
done
# Only the content: what a run or an editor left in data/ stays there.
mkdir -p "$scratch/content/data" "$scratch/content/build" && cp -r "$src"/data/. "$scratch/content/data/"
strays=(hoverpad-0001.png frame-000001.png track.tmp-a1B2c3 .track.swp track~ walls1.pcx.orig core)
for f in "${strays[@]}"; do echo stray > "$scratch/content/data/$f"; done
cat > "$scratch/content/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(content NONE)
include("$src/cmake/content.cmake")
hoverpad_install_content("$scratch/content/data" share/hoverpad)
CMAKE
if cmake -S "$scratch/content" -B "$scratch/content/build" > /dev/null &&
   cmake --install "$scratch/content/build" --prefix "$scratch/content/prefix" > /dev/null; then
  installed=$(cd "$scratch/content/prefix/share/hoverpad" && ls -A)
  [[ $installed == $(cd "$src/data" && ls -A) ]] || fail "installed from a data/ with strays: $installed"
else
  fail "the content alone could not be installed"
fi

cd "$scratch/elsewhere" || exit 1
# The installed game lists and plays the tracks beside it, not the source tree's.
rm -r "$scratch/prefix/share/hoverpad/tracks/docklands"
listed=$("$scratch/prefix/bin/hoverpad" --list-tracks | awk '{print $1}' | xargs)
[[ $listed == "default crossover moorland speedway" ]] || fail "--list-tracks of the installed game: $listed"
[[ $("$scratch/prefix/bin/hoverpad" --list-tracks | awk '$1 == "default" {print $2}') == default ]] \
  || fail "--list-tracks: the default track's source"
"$scratch/prefix/bin/hoverpad" --headless --frames 2 --track default --trace default.txt > /dev/null \
  || fail "--track default in the installed game"
(cd "$scratch/prefix/share/hoverpad" && "$scratch/prefix/bin/hoverpad" --headless --frames 2 --trace "$scratch/elsewhere/here.txt") > /dev/null
cmp -s default.txt here.txt || fail "--track default is not the track in share/hoverpad"
"$scratch/prefix/bin/hoverpad" --headless --frames 2 --track speedway --trace trace.txt > /dev/null \
  || fail "--track speedway in the installed game"
[[ -f trace.txt && $(wc -l < trace.txt) -eq 2 ]] || fail "--track speedway: no trace"
"$scratch/prefix/bin/hoverpad" --headless --frames 2 --track docklands > /dev/null 2>&1
[[ $? -eq 2 ]] || fail "--track docklands found a track that is not installed"
# With none installed, --list-tracks lists the default track alone.
mv "$scratch/prefix/share/hoverpad/tracks" "$scratch/tracks-aside" && mkdir "$scratch/prefix/share/hoverpad/tracks"
out=$("$scratch/prefix/bin/hoverpad" --list-tracks 2>&1); status=$?
[[ $status -eq 0 && $(echo "$out" | awk '{print $1}' | xargs) == default ]] \
  || fail "--list-tracks with none installed ($status): $out"
rmdir "$scratch/prefix/share/hoverpad/tracks" && mv "$scratch/tracks-aside" "$scratch/prefix/share/hoverpad/tracks"

# The installed game changes to its share/: what it writes still lands here.
"$scratch/prefix/bin/hoverpad" --headless --frames 3 --trace trace.txt --dump frames > out.txt
status=$?
[[ $status -eq 0 ]] || fail "the installed game exited with $status: $(cat out.txt)"
[[ $(wc -l < trace.txt) -eq 3 ]] || fail "the trace was not written here"
[[ $(ls frames 2> /dev/null | wc -l) -eq 3 ]] || fail "the frames were not dumped here"
[[ -e $scratch/prefix/share/hoverpad/frames ]] && fail "frames dumped into share/hoverpad"
grep -q "^Loading textures \.\.*$" out.txt || fail "loading line: $(cat out.txt)"

# --check alone checks what the game would play: here none, so the installed game's own.
out=$("$scratch/prefix/bin/hoverpad" --check); status=$?
[[ $status -eq 0 && $out == "$scratch/prefix/share/hoverpad/track: 0 errors, 0 warnings" ]] \
  || fail "--check in the installed game ($status): $out"

# A track here wins over the installed one; --dir wins over both.
printf '0\n0\n' > track
"$scratch/prefix/bin/hoverpad" --headless --frames 1 > out.txt
# (no textures, nothing to load; its missing sprite sheet is the default one)
[[ $(cat out.txt) == "Loading textures " ]] || fail "the local track was not used: $(cat out.txt)"
mkdir -p nothing
"$scratch/prefix/bin/hoverpad" --headless --frames 1 --dir nothing > out.txt
[[ $? -eq 1 && $(cat out.txt) == "Couldn't open track" ]] || fail "--dir: $(cat out.txt)"

[[ $failures -eq 0 ]] && echo "install: all passed"
exit $((failures > 0))
