#!/usr/bin/env bash
# The game in a web page, in headless Chromium: the pinned drives give the
# same trace and the same frames as this binary's headless run, a key
# pressed on the page reaches the game as the keyboard's bytes, and a track
# that is not there ends the run as it does natively.
# The site is HOVERPAD_WEB_SITE when set (./test builds it once), else
# ./web --build makes it here. Skips (77) only where the browser build or
# Chromium cannot be had: not installed, and not root to install them.
# usage: web.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if [[ $(id -u) -ne 0 ]]; then
  for p in chromium emscripten binaryen node-acorn nodejs; do
    have "$p" || { echo "SKIP: $p is not installed and this is not root"; exit 77; }
  done
else
  "$src/scripts/ensure-packages" chromium nodejs || exit 1
fi

site=${HOVERPAD_WEB_SITE:-}
if [[ -z $site ]]; then
  site=$scratch/site
  "$src/web" --build "$site" >/dev/null || { echo "FAIL: ./web --build"; exit 1; }
fi
# What the page's server shows: the site, and the cases beside it.
root=$scratch/root
mkdir -p "$root/cases" && ln -s "$(cd "$site" && pwd)" "$root/site" || exit 1

drive() {   # out, page address (in the site), actions...
  local out=$1 page=$2; shift 2
  node "$src/tests/web/drive_page.js" /usr/bin/chromium "$root" "site/$page" "$scratch/$out" "$@" \
    || fail "$out: the page did not finish"
}

# A pinned drive, natively and on the page: name, keys, files of the case.
same_drive() {
  local name=$1 keys=$2; shift 2
  local case=$root/cases/$name
  mkdir -p "$case" && cp "$@" "$case" || return
  (cd "$case" && "$bin" --headless --keys "$keys" --dump "$scratch/$name-dump" \
     --trace "$scratch/$name-native-trace" > /dev/null) || fail "$name: the native run failed"
  python3 "$src/tests/support/png_info.py" --digests "$scratch/$name-dump" > "$scratch/$name-native-frames"
  mkdir -p "$root/keys" && cp "$keys" "$root/keys/$name"
  drive "$name" "index.html?case=../cases/$name/&keys=../keys/$name"
  [[ $(cat "$scratch/$name/title" 2>/dev/null) == "hoverpad: exit 0" ]] \
    || fail "$name: title $(cat "$scratch/$name/title" 2>/dev/null)"
  cmp -s "$scratch/$name-native-trace" "$scratch/$name/trace" \
    || fail "$name: the trace differs from the native one: $(diff "$scratch/$name-native-trace" "$scratch/$name/trace" | head -3)"
  [[ $(wc -l < "$scratch/$name-native-frames") -gt 0 ]] || fail "$name: no native frames"
  cmp -s "$scratch/$name-native-frames" "$scratch/$name/frames" \
    || fail "$name: frames differ from the native ones: $(diff "$scratch/$name-native-frames" "$scratch/$name/frames" | head -3)"
}

same_drive default_track "$src/tests/e2e/default_track.keys" "$src"/data/*
same_drive big_track "$src/tests/e2e/big_track.keys" "$src"/data/*.pcx "$src/bench/tracks/big/track"
# An installed track as the site holds it, with its pinned drive (the first
# by name: each drive costs a native dump and a page run).
for d in "$src"/tests/e2e/track_drives/*.keys; do
  [[ -e $d ]] || break
  name=$(basename "$d" .keys)
  same_drive "$name" "$d" "$site/tracks/$name"/*
  break
done

# &frames=N alone: N frames on the virtual clock, Esc before the last.
drive frames "index.html?case=../cases/default_track/&frames=7"
[[ $(cat "$scratch/frames/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "frames=7: title"
[[ $(wc -l < "$scratch/frames/frames") -eq 7 ]] || fail "frames=7: $(wc -l < "$scratch/frames/frames") frames"
[[ $(tail -1 "$scratch/frames/demo") == "7 01" ]] || fail "frames=7: demo ends $(tail -1 "$scratch/frames/demo")"

# Keys on the page, on the browser's clock: the game receives the set-1
# bytes (E0 before the grey keys, break = make | 80h), in order.
# Alt+Enter is the page's (fullscreen on, then off): the game sees Alt only.
drive keys "index.html?case=../cases/default_track/" started down:ArrowUp wait:400 up:ArrowUp \
  wait:200 down:KeyA up:KeyA wait:200 down:ArrowLeft wait:200 up:ArrowLeft wait:200 \
  down:AltLeft:alt down:Enter:alt up:Enter:alt wait:300 fullscreen down:Enter:alt up:Enter:alt \
  up:AltLeft wait:300 fullscreen down:Escape up:Escape
[[ $(cat "$scratch/keys/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "keys: title"
bytes=$(grep -v '^#' "$scratch/keys/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ $bytes == "e0 48 e0 c8 1e 9e e0 4b e0 cb 38 b8 01 "* ]] || fail "keys: the game received $bytes"
[[ $(cat "$scratch/keys/fullscreen" 2>/dev/null | tr '\n' ' ') == "true false " ]] \
  || fail "keys: fullscreen after Alt+Enter twice: $(cat "$scratch/keys/fullscreen" 2>/dev/null | tr '\n' ' ')"
[[ $(wc -l < "$scratch/keys/trace") -gt 3 ]] || fail "keys: $(wc -l < "$scratch/keys/trace") frames traced"

# A gamepad as the window's controller: d-pad up, the stick right beyond
# the dead zone, Back is Esc.
drive gamepad "index.html?case=../cases/default_track/" started pad:4096 wait:400 pad:0 wait:200 \
  pad:0:0.9:0 wait:300 pad:0:0.2:0 wait:200 pad:256 wait:200 pad:0
[[ $(cat "$scratch/gamepad/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "gamepad: title"
bytes=$(grep -v '^#' "$scratch/gamepad/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ $bytes == "e0 48 e0 c8 e0 4d e0 cd 01 "* ]] || fail "gamepad: the game received $bytes"

# "Play your own track": the 200-wall track and its pictures given to the
# page's file input replace the track being played.
drive own "index.html?case=../cases/default_track/" started \
  "files:$root/cases/big_track/track,$(ls "$root"/cases/big_track/*.pcx | paste -sd,)" started:2 \
  down:ArrowUp wait:300 up:ArrowUp down:Escape up:Escape
[[ $(cat "$scratch/own/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "own track: title"
[[ $(head -c 27 "$scratch/own/output") == "Loading textures .........." ]] \
  || fail "own track: loading line $(head -c 40 "$scratch/own/output")"

# The chooser's list: the default track and every installed one, each
# playable by its name.
expected=$( (echo default; for d in "$src"/tracks/*/; do [[ -f $d/track ]] && basename "$d"; done) | sort | tr '\n' ' ')
listed=$(python3 -c 'import json, sys; print(" ".join(sorted(t["name"] for t in json.load(open(sys.argv[1])))))' \
  "$site/tracks/index.json")
[[ "$listed " == "$expected" ]] || fail "the chooser lists '$listed', not '$expected'"
drive chosen "index.html?track=default" started down:Escape up:Escape
[[ $(cat "$scratch/chosen/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "track=default: title"
[[ $(head -c 17 "$scratch/chosen/output") == "Loading textures " ]] || fail "track=default: output"

# No track there: the game's own message and exit 1, as natively.
mkdir -p "$scratch/empty"
(cd "$scratch/empty" && "$bin" --headless --frames 5 > "$scratch/empty-native-output")
drive missing "index.html?case=../cases/nowhere/&frames=5"
[[ $(cat "$scratch/missing/title" 2>/dev/null) == "hoverpad: exit 1" ]] || fail "missing track: title"
[[ $(cat "$scratch/missing/output") == "$(cat "$scratch/empty-native-output")" ]] \
  || fail "missing track: output '$(cat "$scratch/missing/output")'"

[[ $failures -eq 0 ]] && echo "web: the page plays as the native game does"
exit $((failures > 0))
