#!/usr/bin/env bash
# Track packages on the game's page, in headless Chromium: a package made by
# hoverpad --pack plays on the page (?case=URL.hoverpad) with the trace and
# frames of the native --track FILE.hoverpad, one without a sprite sheet with
# the default one as natively; "Your own track" takes a package; and broken
# packages are refused by the page as by the native reader, each with what
# is wrong, the game being played going on.
# usage: web_packages.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [[ $("$bin" --track default --pack "$scratch/probe.hoverpad" 2>&1) == *"built without track packages"* ]]; then
  echo "SKIP: this hoverpad was built without libzip"
  exit 77
fi
source "$src/tests/support/web_site.sh"
root=$scratch/root
mkdir -p "$root/cases" "$root/keys" && ln -s "$(cd "$site" && pwd)" "$root/site" || exit 1
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"

drive() {   # out, page address (in the site), actions...
  local out=$1 page=$2; shift 2
  node "$src/tests/web/drive_page.js" /usr/bin/chromium "$root" "site/$page" "$scratch/$out" "$@" \
    || fail "$out: the page did not finish"
}

# A package natively and on the page: name, keys, the track's folder.
same_drive() {
  local name=$1 keys=$2 dir=$3 package=$root/cases/$1.hoverpad
  "$bin" --track "$dir" --pack "$package" > /dev/null || { fail "$name: --pack"; return; }
  "$bin" --headless --track "$package" --keys "$keys" --dump "$scratch/$name-dump" \
    --trace "$scratch/$name-native-trace" > /dev/null || fail "$name: the native run failed"
  python3 "$src/tests/support/png_info.py" --digests "$scratch/$name-dump" > "$scratch/$name-native-frames"
  cp "$keys" "$root/keys/$name"
  drive "$name" "index.html?case=../cases/$name.hoverpad&keys=../keys/$name"
  [[ $(cat "$scratch/$name/title" 2>/dev/null) == "hoverpad: exit 0" ]] \
    || fail "$name: title $(cat "$scratch/$name/title" 2>/dev/null), status $(cat "$scratch/$name/status" 2>/dev/null)"
  [[ $(wc -l < "$scratch/$name-native-frames") -gt 0 ]] || fail "$name: no native frames"
  cmp -s "$scratch/$name-native-trace" "$scratch/$name/trace" \
    || fail "$name: the trace differs from the native one: $(diff "$scratch/$name-native-trace" "$scratch/$name/trace" | head -3)"
  cmp -s "$scratch/$name-native-frames" "$scratch/$name/frames" \
    || fail "$name: frames differ from the native ones: $(diff "$scratch/$name-native-frames" "$scratch/$name/frames" | head -3)"
}

same_drive default "$src/tests/e2e/default_track.keys" "$src/data"
# Without hoverpad.pcx: the default sprite sheet, natively and on the page.
mkdir -p "$scratch/no-sheet" && cp "$src/tracks/speedway/track" "$src/tracks/speedway/speedway.pcx" "$scratch/no-sheet" \
  || exit 1
same_drive no-sheet "$src/tests/e2e/track_drives/speedway.keys" "$scratch/no-sheet"

# Broken packages, made from the default one: each is refused natively and
# on the page, in the words given (natively, in the third where they differ:
# libzip refuses a name twice as a broken archive).
broken=$scratch/broken
mkdir -p "$broken" && python3 - "$root/cases/default.hoverpad" "$broken" <<'PY' || exit 1
import sys, zipfile, zlib
package, out = sys.argv[1], sys.argv[2]
files = {i.filename: zipfile.ZipFile(package).read(i) for i in zipfile.ZipFile(package).infolist()}
def make(name, entries, method=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(f'{out}/{name}.hoverpad', 'w', method) as z:
        for n, data in entries:
            z.writestr(zipfile.ZipInfo(n, (1980, 1, 1, 0, 0, 0)), data, compress_type=method)
make('path', [('track', files['track']), ('../walls1.pcx', files['walls1.pcx'])])
make('extra', [*files.items(), ('notes.txt', b'hello')])
make('no-track', [('description', b'a track without its track\n')])
import warnings
warnings.simplefilter('ignore')   # the duplicate name is the point
make('twice', [('track', files['track']), ('track', files['track'])])
# 5 MiB of zeros deflate to a few kilobytes.
make('big', [('track', files['track']), ('walls1.pcx', bytes(5 << 20))])
whole = open(package, 'rb').read()
open(f'{out}/cut.hoverpad', 'wb').write(whole[:len(whole) // 2])
open(f'{out}/not-zip.hoverpad', 'wb').write(b'PK\x03\x04 this is no zip\n' * 8)
# A stored track with one byte changed: its check sum is wrong.
make('damaged', [('track', files['track'])], zipfile.ZIP_STORED)
data = bytearray(open(f'{out}/damaged.hoverpad', 'rb').read())
data[30 + len('track') + 10] ^= 0x01
open(f'{out}/damaged.hoverpad', 'wb').write(bytes(data))
PY
cases='path|is not a plain file name
extra|'"'"'notes.txt'"'"' is not a file of its track
no-track|holds no '"'"'track'"'"' file
twice|'"'"'track'"'"' is in it twice|not a track package
big|'"'"'walls1.pcx'"'"' is over 4 MiB
cut|not a track package
not-zip|not a track package
damaged|'"'"'track'"'"' cannot be unpacked'
actions=()
while IFS='|' read -r name words native; do
  out=$("$bin" --check "$broken/$name.hoverpad" 2>&1); status=$?
  [[ $status -eq 2 && $out == *"$name.hoverpad: "*"${native:-$words}"* ]] || fail "$name natively ($status): $out"
  actions+=("files:$broken/$name.hoverpad" wait:400 "eval:$name:document.getElementById('status').textContent")
done <<< "$cases"

# "Your own track": a package picked replaces the track being played (the
# front door then races it, Enter on RACE); before it, every broken one is
# said while the game goes on, and so is a package picked with other files.
drive own "index.html?case=../cases/default.hoverpad&menu=no" started "${actions[@]}" \
  "files:$root/cases/default.hoverpad,$src/data/track" wait:400 "eval:two:document.getElementById('status').textContent" \
  'eval:runs:document.body.dataset.runs' "files:$root/cases/no-sheet.hoverpad" started:2 \
  'eval:label:document.body.dataset.track' down:Enter up:Enter wait:3500 down:Escape up:Escape \
  down:ArrowUp up:ArrowUp down:Enter up:Enter
while IFS='|' read -r name words _; do
  said=$(cat "$scratch/own/$name" 2>/dev/null)
  [[ $said == "$name.hoverpad: "*"$words"* ]] || fail "own $name: the status says '$said', not '$words'"
done <<< "$cases"
[[ $(cat "$scratch/own/two" 2>/dev/null) == *"is a track package: choose it alone"* ]] \
  || fail "a package with another file: the status says '$(cat "$scratch/own/two" 2>/dev/null)'"
[[ $(cat "$scratch/own/runs" 2>/dev/null) == 1 ]] || fail "a refused package started a run"
[[ $(cat "$scratch/own/label" 2>/dev/null) == no-sheet.hoverpad ]] || fail "own: playing $(cat "$scratch/own/label")"
[[ $(cat "$scratch/own/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "own: title $(cat "$scratch/own/title")"
[[ $(cat "$scratch/own/output") == "Loading textures ."* && $(cat "$scratch/own/output") != *"Couldn't"* ]] \
  || fail "own: the game said $(head -c 200 "$scratch/own/output")"

# An address naming a broken package, or none: nothing is played, exit 2 as natively.
cp "$broken/extra.hoverpad" "$root/cases/"
drive bad_case "index.html?case=../cases/extra.hoverpad&frames=5"
[[ $(cat "$scratch/bad_case/title" 2>/dev/null) == "hoverpad: exit 2" ]] || fail "a broken package's address: title"
[[ $(cat "$scratch/bad_case/status" 2>/dev/null) == "extra.hoverpad: 'notes.txt' is not a file of its track"* ]] \
  || fail "a broken package's address: the status says '$(cat "$scratch/bad_case/status")'"
drive no_case "index.html?case=../cases/nowhere.hoverpad&frames=5"
[[ $(cat "$scratch/no_case/title" 2>/dev/null) == "hoverpad: exit 2" ]] || fail "a missing package's address: title"
[[ $(cat "$scratch/no_case/status" 2>/dev/null) == "Couldn't fetch http://"*"nowhere.hoverpad (404"* ]] \
  || fail "a missing package's address: the status says '$(cat "$scratch/no_case/status")'"

[[ $failures -eq 0 ]] && echo "web packages: all passed"
exit $((failures > 0))
