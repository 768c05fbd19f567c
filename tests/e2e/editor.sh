#!/usr/bin/env bash
# The track editor's page in headless Chromium: a folder's files opened, an
# end point dragged on the plan and the check's findings following it (the
# same as hoverpad --check says of the file), undo and redo, the track saved
# as a zip and played natively to the same trace and frames as the game's
# page plays it from the editor's Play; a link that holds the track, a
# folder on the site by ?edit=, the saved zip opened again, a wall drawn,
# split and taken away.
# The site is HOVERPAD_WEB_SITE when set (./test builds it once), else
# ./web --build makes it here. Skips (77) only where the browser build or
# Chromium cannot be had: not installed, and not root to install them.
# usage: editor.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

source "$src/tests/support/web_site.sh"
[[ -f $site/editor/editor.html && -f $site/editor/hoverpad-editor.wasm ]] || { echo "FAIL: no editor in $site"; exit 1; }
root=$scratch/root
mkdir -p "$root/cases/default" "$root/keys" && ln -s "$(cd "$site" && pwd)" "$root/site" || exit 1
cp "$src"/data/* "$root/cases/default/" && cp "$src/tests/e2e/default_track.keys" "$root/keys/default" || exit 1

drive() {   # out, page address (in the site), actions...
  local out=$1 page=$2; shift 2
  node "$src/tests/web/drive_editor.js" /usr/bin/chromium "$root" "site/$page" "$scratch/$out" "$@" \
    || fail "$out: the editor did not do it all"
}
json() {   # file, python expression of s (the state)
  python3 -c 'import json, sys; s = json.load(open(sys.argv[1])); print(eval(sys.argv[2]))' "$1" "$2" 2>/dev/null
}

# Open the default track's files, drag the corner of walls 1 and 2 away from
# the start: the walls no longer close round it. Undo, redo; save; play.
case=$root/cases/default
drive edit editor/editor.html ready \
  "files:$case/track,$case/walls1.pcx,$case/walls2.pcx,$case/hoverpad.pcx" state:opened title:title-opened \
  drag:0:1:10:15 state:dragged title:title-dragged \
  key:z:ctrl state:undone key:z:ctrl:shift state:redone \
  save:saved.zip click:play wait:300 "game:site/index.html?local=editor&keys=../keys/default"
out=$scratch/edit
[[ $(cat "$out/title-opened" 2>/dev/null) == "hoverpad editor: track (186 walls)" ]] \
  || fail "title when opened: $(cat "$out/title-opened" 2>/dev/null)"
[[ $(json "$out/opened.json" 'len(s["findings"])') == 0 ]] || fail "the default track has findings"
cmp -s "$out/opened.track" "$src/data/track" || fail "the default track opened is not written as it was"
[[ $(json "$out/dragged.json" 's["walls"][0][2:4] + s["walls"][1][0:2]') == "[10, 15, 10, 15]" ]] \
  || fail "the drag moved the corner to $(json "$out/dragged.json" 's["walls"][0][2:4] + s["walls"][1][0:2]')"
[[ $(json "$out/dragged.json" 's["undo"]') == 1 ]] || fail "a drag is $(json "$out/dragged.json" 's["undo"]') undo steps"
found=$(json "$out/dragged.json" '"\n".join("%s:%d: %s: %s" % (f["file"], f["line"], "error" if f["error"] else "warning", f["text"]) for f in s["findings"])')
[[ -n $found ]] || fail "no finding after the drag"
[[ $(json "$out/dragged.json" 'all(f["wall"] == f["line"] - 10 for f in s["findings"] if f["file"] == "track" and f["line"] > 9)') == True ]] \
  || fail "a finding's wall is not the one on its line"
cmp -s "$out/undone.track" "$src/data/track" || fail "undo did not give the track back"
cmp -s "$out/redone.track" "$out/dragged.track" || fail "redo did not give the drag back"
[[ $(json "$out/redone.json" 's["findings"] == json.load(open(sys.argv[1].replace("redone", "dragged")))["findings"]') == True ]] \
  || fail "redo's findings are not the drag's"

# The saved folder: the track as edited, the pictures as they were; the
# native check says what the editor marked.
saved=$scratch/saved
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$out/saved.zip" "$saved" \
  || fail "the saved zip cannot be unpacked"
[[ $(cd "$saved" 2>/dev/null && ls | tr '\n' ' ') == "hoverpad.pcx track walls1.pcx walls2.pcx " ]] \
  || fail "the zip holds $(ls "$saved" 2>/dev/null | tr '\n' ' ')"
cmp -s "$saved/track" "$out/dragged.track" || fail "the saved track is not the one edited"
for f in hoverpad.pcx walls1.pcx walls2.pcx; do cmp -s "$saved/$f" "$case/$f" || fail "$f saved differs"; done
"$bin" --check "$saved" > "$scratch/check" 2>&1
native=$(grep -E '^[^ ]+:[0-9]+: (error|warning): ' "$scratch/check" | sed "s|^$saved/||")
[[ $native == "$found" ]] || fail "the native check finds
$native
where the editor marked
$found"

# Played natively with the pinned drive's keys: the trace and the frames of
# the game's page playing what Play kept.
(cd "$saved" && "$bin" --headless --keys "$src/tests/e2e/default_track.keys" --dump "$scratch/dump" \
   --trace "$scratch/native-trace" > /dev/null) || fail "the saved track does not play natively"
python3 "$src/tests/support/png_info.py" --digests "$scratch/dump" > "$scratch/native-frames"
[[ $(cat "$out/game-title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "Play: the game's page ended $(cat "$out/game-title" 2>/dev/null)"
[[ $(wc -l < "$scratch/native-trace") -gt 300 ]] || fail "only $(wc -l < "$scratch/native-trace") frames natively"
cmp -s "$scratch/native-trace" "$out/game-trace" \
  || fail "Play's trace differs from the native one: $(diff "$scratch/native-trace" "$out/game-trace" | head -3)"
cmp -s "$scratch/native-frames" "$out/game-frames" \
  || fail "Play's frames differ from the native ones: $(diff "$scratch/native-frames" "$out/game-frames" | head -3)"
# The drag moved frames: the edited track is not the default one.
(cd "$case" && "$bin" --headless --keys "$src/tests/e2e/default_track.keys" --trace "$scratch/default-trace" > /dev/null)
cmp -s "$scratch/default-trace" "$scratch/native-trace" && fail "the edited track drives as the default one"

# A link that holds the track opens it again; so does the zip; ?edit= a
# folder on the site. A wall drawn (Add wall, texture 5), split, deleted.
drive more "editor/editor.html?edit=../../cases/default/" ready state:site \
  "eval:link:shareLink().then(() => location.hash.length)" \
  "files:$out/saved.zip" state:zip title:title-zip \
  "eval:shared:openShared(location.hash.slice(7)).then((ok) => ok && trackText().trimEnd())" \
  click:tool-add "eval:texture:(document.querySelectorAll('#textures button')[4].click(), current)" \
  mouse:20:-30:30.2:-30.4 state:added key:s state:split key:Delete state:deleted shot:editor
more=$scratch/more
cmp -s "$more/site.track" "$src/data/track" || fail "?edit=: the track is not the site's"
[[ $(cat "$more/link" 2>/dev/null) -gt 1000 ]] || fail "the link is $(cat "$more/link" 2>/dev/null) characters"
cmp -s "$more/zip.track" "$out/dragged.track" || fail "the saved zip opens as another track"
[[ $(cat "$more/title-zip" 2>/dev/null) == "hoverpad editor: saved (186 walls)" ]] || fail "title of the zip: $(cat "$more/title-zip")"
cmp -s "$src/data/track" "$more/shared" || fail "the link holds another track: $(head -3 "$more/shared")"
[[ $(json "$more/added.json" 's["walls"][-1]') == "[20, -30, 30, -30, 5]" ]] \
  || fail "the wall drawn is $(json "$more/added.json" 's["walls"][-1]')"
[[ $(json "$more/split.json" 's["walls"][-2:]') == "[[20, -30, 25, -30, 5], [25, -30, 30, -30, 5]]" ]] \
  || fail "split into $(json "$more/split.json" 's["walls"][-2:]')"
[[ $(json "$more/deleted.json" 'len(s["walls"])') == 187 && $(json "$more/deleted.json" 's["undo"]') == 3 ]] \
  || fail "after the delete: $(json "$more/deleted.json" 'len(s["walls"]), s["undo"]')"

# The centre line: points clicked round from the start, the loop closed by a
# click on the start; the walls are hoverpad-track-from's for the centre line
# the page says, the saved track loads natively and --check finds nothing
# but the textures the circuit leaves unused. A rectangle's preview.
drive circuit editor/editor.html ready "files:$case/track,$case/walls1.pcx,$case/walls2.pcx,$case/hoverpad.pcx" \
  click:tool-centre "eval:sides:(document.getElementById('cl-width').value = '8', document.getElementById('cl-radius').value = '10', document.getElementById('cl-right').value = '6', true)" \
  point:10:50 point:60:70 point:90:-40 point:30:-50 point:0:1 state:laid save:circuit.zip \
  "eval:preview:(document.getElementById('new-texture').open = true, document.getElementById('nt-picture').value = 'walls2.pcx', document.getElementById('nt-xb').value = '31', document.getElementById('nt-xb').dispatchEvent(new Event('input')), [document.getElementById('nt-preview').width, document.getElementById('nt-preview').height, document.getElementById('nt-note').textContent])" \
  "eval:outside:(document.getElementById('nt-yb').value = '200', document.getElementById('nt-yb').dispatchEvent(new Event('input')), document.getElementById('nt-note').textContent)" \
  shot:circuit
circuit=$scratch/circuit
json "$circuit/laid.json" 's["centre_line"]' > "$scratch/centre.txt"
[[ $(json "$circuit/laid.json" 's["ok"]') == True && $(grep -c "^to " "$scratch/centre.txt") == 4 ]] \
  || fail "the circuit was not laid: $(json "$circuit/laid.json" 's["error"]')"
cp "$case/walls1.pcx" "$case/walls2.pcx" "$scratch/" && "$(dirname "$bin")/hoverpad-track-from" "$scratch/centre.txt" "$scratch/native" > /dev/null \
  || fail "hoverpad-track-from refuses the page's centre line"
# The same walls: the native track's wall lines, its texture 2 the page's 6.
tail -n +5 "$scratch/native/track" | awk '{ $5 = $5 == 2 ? 6 : $5; print }' > "$scratch/native-walls"
tail -n +10 "$circuit/laid.track" > "$scratch/page-walls"
cmp -s "$scratch/native-walls" "$scratch/page-walls" || fail "the page's walls are not the tool's: $(diff "$scratch/native-walls" "$scratch/page-walls" | head -3)"
mkdir -p "$scratch/circuit-saved" && python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' "$circuit/circuit.zip" "$scratch/circuit-saved"
"$bin" --check "$scratch/circuit-saved" > "$scratch/circuit-check" 2>&1 || fail "--check of the circuit: $(cat "$scratch/circuit-check")"
grep -E ': (error|warning): ' "$scratch/circuit-check" | grep -v 'is used by no wall' && fail "the circuit has findings"
(cd "$scratch/circuit-saved" && "$bin" --headless --frames 60 > /dev/null) || fail "the circuit does not load natively"
[[ $(cat "$circuit/preview") == '[32,64,"32 x 64 from walls2.pcx"]' ]] || fail "the preview: $(cat "$circuit/preview")"
[[ $(cat "$circuit/outside") == *"is not inside the picture: x runs from 0 to 319 and y from 0 to 199" ]] \
  || fail "outside the picture: $(cat "$circuit/outside")"

# A refused track opens with its errors listed and what could be read drawn;
# Play waits; a step mends it.
refused=$root/cases/refused
mkdir -p "$refused" && cp "$case"/* "$refused/" && sed -i '12s/.*/-5 13 -5 20 99/' "$refused/track"
drive refused "editor/editor.html?edit=../../cases/refused/" ready state:opened \
  "eval:play:document.getElementById('play').disabled" "eval:listed:document.getElementById('findings').textContent" \
  "eval:mend:(step('delete 0'), [editorTest.state().loaded, document.getElementById('play').disabled])"
[[ $(json "$scratch/refused/opened.json" 's["refused"], s["loaded"], len(s["walls"])') == "(True, False, 185)" ]] \
  || fail "the refused track opened as $(json "$scratch/refused/opened.json" 's["refused"], s["loaded"], len(s["walls"])')"
cmp -s "$scratch/refused/opened.track" "$refused/track" || fail "the refused track is not kept as it was"
[[ $(cat "$scratch/refused/play") == true ]] || fail "Play is not disabled for a refused track"
[[ $(cat "$scratch/refused/listed") == "track:12: error: texture number 99 is not between 1 and 7"* ]] \
  || fail "the refusal listed: $(cat "$scratch/refused/listed")"
[[ $(cat "$scratch/refused/mend") == "[true,false]" ]] || fail "a step did not mend it: $(cat "$scratch/refused/mend")"

[[ $failures -eq 0 ]] && echo "editor: edits in the page are the track the game plays, natively and in the page"
exit $((failures > 0))
