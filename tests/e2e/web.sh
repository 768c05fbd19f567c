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

source "$src/tests/support/web_site.sh"
# What the page's server shows: the site, and the cases beside it.
root=$scratch/root
mkdir -p "$root/cases" && ln -s "$(cd "$site" && pwd)" "$root/site" || exit 1

drive() {   # out, page address (in the site), actions...
  local out=$1 page=$2; shift 2
  node "$src/tests/web/drive_page.js" /usr/bin/chromium "$root" "site/$page" "$scratch/$out" "$@" \
    || fail "$out: the page did not finish"
}

# A pinned drive, natively and on the page: name, keys, files of the case.
# HOVERPAD_OPTIONS (words such as --hud --detail 2) are given to both, on
# the page as address parameters (&hud&detail=2): its digests are those of
# the picture shown, which the native --dump writes.
same_drive() {
  local name=$1 keys=$2; shift 2
  local case=$root/cases/$name
  local -a native=(${HOVERPAD_OPTIONS:-})
  local query='' i
  for ((i = 0; i < ${#native[@]}; ++i)); do
    if [[ ${native[i+1]:-} =~ ^[0-9]+$ ]]; then query+="&${native[i]#--}=${native[i+1]}"; i=$((i + 1))
    else query+="&${native[i]#--}"; fi
  done
  mkdir -p "$case" && cp "$@" "$case" || return
  (cd "$case" && "$bin" --headless --keys "$keys" --dump "$scratch/$name-dump" \
     --trace "$scratch/$name-native-trace" "${native[@]}" > /dev/null) || fail "$name: the native run failed"
  python3 "$src/tests/support/png_info.py" --digests "$scratch/$name-dump" > "$scratch/$name-native-frames"
  mkdir -p "$root/keys" && cp "$keys" "$root/keys/$name"
  drive "$name" "index.html?case=../cases/$name/&keys=../keys/$name$query"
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

# The extras on the page, each picture as the native --dump writes it: the
# HUD, the laps and the ghost over a sharper view, and a wider one.
HOVERPAD_OPTIONS="--hud --ghost --laps 2 --detail 2" \
  same_drive extras "$src/tests/e2e/default_track.keys" "$src"/data/*
HOVERPAD_OPTIONS="--widescreen --detail 3 --show-fps --frames 60" \
  same_drive wide "$src/tests/e2e/big_track.keys" "$src"/data/*.pcx "$src/bench/tracks/big/track"

# The front door driven by a script (&menu with keys=): RACE at frame 1,
# the drive after the countdown's 54 frames, QUIT from the pause menu; its
# race traces and draws on the page as natively.
grep -v '+esc' "$src/tests/e2e/default_track.keys" |
  awk '/^[0-9]/ { f = $1; $1 = ""; print (f == 1 ? 2 : 55 + f) $0 }' > "$scratch/menu-drive.keys"
{ echo '1 1c 9c'; cat "$scratch/menu-drive.keys"; printf '415 +esc\n416 +up -up\n417 1c 9c\n'; } > "$scratch/menu.keys"
HOVERPAD_OPTIONS="--menu" same_drive menu "$scratch/menu.keys" "$src"/data/*

# The sound track on the page (&sound-out) is the native --sound-out's, byte for byte.
(cd "$root/cases/default_track" && "$bin" --headless --keys "$src/tests/e2e/default_track.keys" \
   --sound-out "$scratch/native.wav" > /dev/null) || fail "sound: the native run failed"
drive sound_out "index.html?case=../cases/default_track/&keys=../keys/default_track&sound-out"
[[ -s $scratch/native.wav && $(cat "$scratch/sound_out/sound" 2>/dev/null) == "$(sha256sum < "$scratch/native.wav" | cut -d' ' -f1)" ]] \
  || fail "sound: the page's track $(cat "$scratch/sound_out/sound" 2>/dev/null) is not the native one's"


# A track of 100 pictures, which the game takes (up to 255): every one is
# fetched, and the page plays it as natively.
hundred=$scratch/hundred-files
mkdir -p "$hundred" && python3 - "$hundred" "$src/data/walls1.pcx" <<'PY'
import shutil, sys
out, picture = sys.argv[1], sys.argv[2]
lines = ['100']
for i in range(100):
    shutil.copy(picture, f'{out}/p{i:03d}.pcx')
    lines.append(f'p{i:03d}.pcx {i % 4 * 64} 0 {i % 4 * 64 + 63} 63')
walls = [(-6, -10, -6, 40), (6, -10, 6, 40), (-6, 40, 6, 40), (6, -10, -6, -10)]
lines.append(str(len(walls) * 25))
for i in range(100):
    x1, y1, x2, y2 = walls[i % 4]
    lines.append(f'{x1} {y1 + i // 4 * 0.01} {x2} {y2} {i + 1}')
open(f'{out}/track', 'w').write('\n'.join(lines) + '\n')
PY
cp "$src/data/hoverpad.pcx" "$hundred/"
(cd "$hundred" && "$bin" --check . > /dev/null) || fail "hundred: the track check finds fault with the track"
same_drive hundred "$src/tests/e2e/default_track.keys" "$hundred"/*

# &frames=N alone: N frames on the virtual clock, Esc before the last.
drive frames "index.html?case=../cases/default_track/&frames=7"
[[ $(cat "$scratch/frames/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "frames=7: title"
[[ $(wc -l < "$scratch/frames/frames") -eq 7 ]] || fail "frames=7: $(wc -l < "$scratch/frames/frames") frames"
[[ $(tail -1 "$scratch/frames/demo") == "7 01" ]] || fail "frames=7: demo ends $(tail -1 "$scratch/frames/demo")"

# The runs below on the browser's clock go straight to the race (menu=no),
# as a run without the front door does; the front door has its own tests.
# Keys on the page, on the browser's clock: the game receives the set-1
# bytes (E0 before the grey keys, break = make | 80h), in order.
# Alt+Enter is the page's (fullscreen on, then off): the game sees Alt only.
drive keys "index.html?case=../cases/default_track/&menu=no" started down:ArrowUp wait:400 up:ArrowUp \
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
drive gamepad "index.html?case=../cases/default_track/&menu=no" started pad:4096 wait:400 pad:0 wait:200 \
  pad:0:0.9:0 wait:300 pad:0:0.2:0 wait:200 pad:256 wait:200 pad:0
[[ $(cat "$scratch/gamepad/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "gamepad: title"
bytes=$(grep -v '^#' "$scratch/gamepad/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ $bytes == "e0 48 e0 c8 e0 4d e0 cd 01 "* ]] || fail "gamepad: the game received $bytes"

# "Play your own track": the 200-wall track and its pictures given to the
# page's file input replace the track being played, and the front door
# races it (Enter on RACE; after the countdown, Esc and Up give the pause
# menu's QUIT).
drive own "index.html?case=../cases/default_track/&menu=no" started \
  "files:$root/cases/big_track/track,$(ls "$root"/cases/big_track/*.pcx | paste -sd,)" started:2 \
  down:Enter up:Enter wait:3500 down:ArrowUp wait:300 up:ArrowUp down:Escape up:Escape \
  down:ArrowUp up:ArrowUp down:Enter up:Enter
[[ $(cat "$scratch/own/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "own track: title"
[[ $(head -c 27 "$scratch/own/output") == "Loading textures .........." ]] \
  || fail "own track: loading line $(head -c 40 "$scratch/own/output")"

# The chooser's list: the default track and every installed one, each
# playable by its name.
expected=$( (echo default; for d in "$src"/tracks/*/; do [[ -f $d/track ]] && basename "$d"; done) | sort | tr '\n' ' ')
listed=$(python3 -c 'import json, sys; print(" ".join(sorted(t["name"] for t in json.load(open(sys.argv[1])))))' \
  "$site/tracks/index.json")
[[ "$listed " == "$expected" ]] || fail "the chooser lists '$listed', not '$expected'"
drive chosen "index.html?track=default&menu=no" started down:Escape up:Escape
[[ $(cat "$scratch/chosen/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "track=default: title"
[[ $(head -c 17 "$scratch/chosen/output") == "Loading textures " ]] || fail "track=default: output"

# An installed track takes the address's options too.
drive track_frames "index.html?track=default&frames=20"
[[ $(cat "$scratch/track_frames/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "track=default&frames=20: title"
[[ $(wc -l < "$scratch/track_frames/frames") -eq 20 ]] \
  || fail "track=default&frames=20: $(wc -l < "$scratch/track_frames/frames") frames"

# Addresses the page cannot play: each says why, in the status line, and
# the title gives the exit status; nothing is played (a missing picture
# is played as natively: the game goes on without it).
mkdir -p "$root/cases/no_walls2" && cp "$src"/data/* "$root/cases/no_walls2" && rm "$root/cases/no_walls2/walls2.pcx"
while IFS='|' read -r name query status words; do
  [[ -n $name ]] || continue
  drive "bad_$name" "index.html?$query"
  [[ $(cat "$scratch/bad_$name/title" 2>/dev/null) == "hoverpad: exit $status" ]] \
    || fail "$query: title '$(cat "$scratch/bad_$name/title" 2>/dev/null)', not exit $status"
  grep -qF -- "$words" "$scratch/bad_$name/status" 2>/dev/null \
    || fail "$query: the status says '$(cat "$scratch/bad_$name/status" 2>/dev/null)', not '$words'"
done <<'CASES'
frames_abc|case=../cases/default_track/&frames=abc|2|frames needs a whole number from 1 to
frames_zero|track=default&frames=0|2|frames needs a whole number from 1 to
laps_big|track=default&frames=5&laps=1000001|2|laps needs a whole number from 0 to 1000000
flag_word|track=default&frames=5&hud=maybe|2|hud is on or off
unknown|track=default&frames=5&nosuch=1|2|nosuch=, which the page does not take
data_case|case=data:text/plain,x|2|is not the address of a folder on a web server
broken_case|case=http://%5B/|2|is not the address of a folder
no_track|track=nosuch|2|There is no installed track called 'nosuch'
empty_keys|track=default&keys=|2|keys= names no file
missing_keys|track=default&keys=../keys/nosuch|2|Couldn't fetch the key script ../keys/nosuch (404
not_found|case=../cases/nowhere/&frames=5|1|Couldn't fetch http://
missing_picture|case=../cases/no_walls2/&frames=5|0|no_walls2/walls2.pcx (404
CASES
grep -qF "Couldn't open walls2.pcx" "$scratch/bad_missing_picture/status" \
  || fail "a missing picture: the game's own words are not in '$(cat "$scratch/bad_missing_picture/status")'"

# A track the game plays as an empty world is said in the track check's words, and stays said.
mkdir -p "$root/cases/garbage" && cp "$src/data/hoverpad.pcx" "$root/cases/garbage" \
  && printf 'hello world\nthis is no track\n' > "$root/cases/garbage/track"
drive garbage "index.html?case=../cases/garbage/&menu=no" started wait:300 down:Escape up:Escape
grep -qF "The track check: 0 errors, 3 warnings" "$scratch/garbage/status" \
  || fail "a garbage track: the status says '$(cat "$scratch/garbage/status")'"

# Focus: keys reach the game only while the picture has focus. With the
# chooser focused, an arrow key moves through the list and plays nothing
# until Enter; Tab leaves the picture; after a game, Enter on a focused
# button presses it and does not start another game.
drive focus "index.html?track=default&menu=no" started focus:#track down:ArrowDown up:ArrowDown wait:300 \
  'eval:runs_after_arrow:document.body.dataset.runs' focus:#picture down:ArrowUp wait:200 up:ArrowUp \
  down:Tab up:Tab 'eval:after_tab:document.activeElement.id' down:ArrowLeft up:ArrowLeft \
  focus:#picture down:Escape up:Escape title focus:#pause down:Enter up:Enter wait:500 \
  'eval:runs_after_enter:document.body.dataset.runs'
[[ $(cat "$scratch/focus/runs_after_arrow" 2>/dev/null) == 1 ]] || fail "focus: an arrow on the chooser started a run"
[[ $(cat "$scratch/focus/after_tab" 2>/dev/null) != picture ]] || fail "focus: Tab stayed on the picture"
[[ $(cat "$scratch/focus/runs_after_enter" 2>/dev/null) == 1 ]] || fail "focus: Enter on a button started a run"
bytes=$(grep -v '^#' "$scratch/focus/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ $bytes == "e0 48 e0 c8 01 81 " ]] || fail "focus: the game received $bytes"

# A plain visit has the front door. The menu's choice (LAPS to 1, with
# Right) is kept in the browser: in the config file the next visit reads,
# and in the page's settings; RACE, then QUIT from the pause menu after the
# countdown ends the run as QUIT does.
drive door "index.html?track=default" viewport:1280:800 started wait:500 screenshot:menu \
  down:ArrowDown up:ArrowDown down:ArrowDown up:ArrowDown down:ArrowRight up:ArrowRight \
  down:ArrowUp up:ArrowUp down:ArrowUp up:ArrowUp down:Enter up:Enter wait:3500 down:ArrowUp wait:400 \
  up:ArrowUp down:Escape up:Escape wait:200 screenshot:paused down:ArrowUp up:ArrowUp down:Enter up:Enter title \
  'eval:settings:localStorage.getItem("hoverpad.settings")' 'eval:raced:document.getElementById("demo").textContent' \
  reload started wait:300 \
  'eval:config:run.module.FS.readFile("/home/web_user/.config/hoverpad/hoverpad.cfg", { encoding: "utf8" }).match(/^laps = .*$/m)[0]' \
  'eval:panel:document.getElementById("setting-laps").value' down:Escape up:Escape down:Enter up:Enter
[[ $(cat "$scratch/door/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "door: title"
[[ $(cat "$scratch/door/settings" 2>/dev/null) == *'"laps":"1"'* ]] || fail "door: the settings are $(cat "$scratch/door/settings")"
[[ $(cat "$scratch/door/config" 2>/dev/null) == "laps = 1" ]] || fail "door: the config file has $(cat "$scratch/door/config")"
[[ $(cat "$scratch/door/panel" 2>/dev/null) == 1 ]] || fail "door: the panel shows laps $(cat "$scratch/door/panel")"
# (Enter's release, when it came a frame after its press, arrives in the race.)
bytes=$(grep -v -e '^#' -e '^$' "$scratch/door/raced" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ ${bytes#9c } == "e0 48 e0 c8 01 " ]] || fail "door: the race received $bytes"

# The front door on a phone: OK (Enter) races, the cross is the pause
# menu; the game's sound (&sound) plays from the first touch and is asked
# for block by block.
drive door_touch "index.html?track=default&sound" viewport:390:844:mobile started wait:300 screenshot:menu \
  touch:Enter touch: wait:3500 touch:ArrowUp wait:1000 'eval:audio:pageSound.state()' touch: \
  touch:Escape touch: wait:200 screenshot:paused touch:ArrowUp touch: touch:Enter touch:
[[ $(cat "$scratch/door_touch/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "door on a phone: title"
bytes=$(grep -v '^#' "$scratch/door_touch/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ ${bytes#9c } == "e0 48 e0 c8 01 " ]] || fail "door on a phone: the race received $bytes"
python3 - "$scratch/door_touch/audio" <<'PY' || fail "door on a phone: the sound is $(cat "$scratch/door_touch/audio")"
import json, sys
s = json.load(open(sys.argv[1]))
# A second of racing is some 94 blocks; the engine is heard.
assert s['context'] == 'running' and s['module'] and s['blocks'] > 40 and s['loudest'] > 100, s
PY

# The page's pause (a run without the front door) silences the sound at once.
drive sound_pause "index.html?track=default&menu=no&sound" started down:ArrowUp wait:500 up:ArrowUp \
  click:#pause wait:300 'eval:paused:pageSound.state().context' click:#pause wait:300 \
  'eval:again:pageSound.state().context' focus:#picture down:Escape up:Escape
[[ $(cat "$scratch/sound_pause/paused" 2>/dev/null) == suspended ]] || fail "sound: paused, it is $(cat "$scratch/sound_pause/paused")"
[[ $(cat "$scratch/sound_pause/again" 2>/dev/null) == running ]] || fail "sound: going on, it is $(cat "$scratch/sound_pause/again")"

# A hidden tab: the sound fades out and the output is suspended (the run
# asked for no block meanwhile), the game paused; shown again it stays
# silent while paused, and plays once Pause goes on. The same in the menu,
# whose moves are heard.
for where in "menu=no" "menu=yes"; do
  out=sound_hidden_${where#menu=}
  end=(down:Escape up:Escape)   # the game ends; in the menu, QUIT is chosen, then taken
  [[ $where == menu=yes ]] && end+=(down:Enter up:Enter)
  drive "$out" "index.html?track=default&$where&sound" started down:ArrowDown up:ArrowDown wait:400 \
    'eval:playing:pageSound.state()' tab:hidden wait:200 'eval:hidden:pageSound.state()' wait:500 \
    'eval:still:pageSound.state()' tab:visible wait:300 'eval:shown:pageSound.state()' click:#pause wait:400 \
    'eval:again:pageSound.state()' focus:#picture "${end[@]}"
  python3 - "$scratch/$out" <<'PY' || fail "sound in a hidden tab ($where)"
import json, os, sys
s = {n: json.load(open(os.path.join(sys.argv[1], n))) for n in ('playing', 'hidden', 'still', 'shown', 'again')}
try:
    assert s['playing']['context'] == 'running' and s['playing']['loudest'] > 100, 'not playing at first'
    assert s['hidden']['context'] == 'suspended' and s['hidden']['gain'] < 0.02 and s['hidden']['held'], 'hidden'
    assert s['still']['blocks'] == s['hidden']['blocks'], 'blocks asked while hidden'
    assert s['shown']['context'] == 'suspended' and s['shown']['blocks'] == s['hidden']['blocks'], 'paused, shown'
    assert s['again']['context'] == 'running' and s['again']['blocks'] > s['shown']['blocks'] + 10, 'not again'
    assert s['again']['gain'] > 0.9, 'not faded in'
except AssertionError as e:
    sys.exit(f'{e}: {s}')
PY
done

# Touch controls on a phone: fingers on them reach the game as the
# keyboard's bytes, two at once; the page fits the phone's width, upright
# and on its side, with no sideways scroll.
drive touch "index.html?track=default&menu=no" viewport:390:844:mobile started touch:ArrowUp wait:300 \
  touch:ArrowUp+ArrowLeft wait:300 touch:ArrowUp wait:300 touch: wait:200 touch:ArrowDown touch: \
  'eval:portrait:[document.documentElement.scrollWidth, innerWidth, visualViewport.scale]' \
  screenshot:portrait viewport:844:390:mobile \
  'eval:landscape:[document.documentElement.scrollWidth, innerWidth, visualViewport.scale]' \
  screenshot:landscape touch:Escape touch:
[[ $(cat "$scratch/touch/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "touch: title"
bytes=$(grep -v '^#' "$scratch/touch/demo" 2>/dev/null | cut -d' ' -f2- | tr '\n' ' ')
[[ $bytes == "e0 48 e0 4b e0 cb e0 c8 e0 50 e0 d0 01 81 " ]] || fail "touch: the game received $bytes"
[[ $(cat "$scratch/touch/portrait" 2>/dev/null) == "[390,390,1]" ]] \
  || fail "touch: upright, [page width, window width, zoom] is $(cat "$scratch/touch/portrait" 2>/dev/null)"
[[ $(cat "$scratch/touch/landscape" 2>/dev/null) == "[844,844,1]" ]] \
  || fail "touch: on its side, [page width, window width, zoom] is $(cat "$scratch/touch/landscape" 2>/dev/null)"

# The chooser on a slow network: the track chosen last plays, whatever
# finished loading first.
mapfile -t names < <(python3 -c 'import json, sys; [print(t["name"]) for t in json.load(open(sys.argv[1]))]' "$site/tracks/index.json")
if [[ ${#names[@]} -ge 3 ]]; then
  first=${names[1]} last=${names[2]}
  drive race "index.html?track=default" started throttle:100:2000 choose:$first choose:$last started:2 wait:1500 \
    'eval:track:document.body.dataset.track' \
    'eval:digest:crypto.subtle.digest("SHA-256", run.module.FS.readFile("/run/track")).then(hexOf)' \
    throttle:off down:Escape up:Escape down:Enter up:Enter
  [[ $(cat "$scratch/race/track" 2>/dev/null) == "$last" ]] || fail "race: the page plays $(cat "$scratch/race/track")"
  [[ $(cat "$scratch/race/digest" 2>/dev/null) == "$(sha256sum < "$site/tracks/$last/track" | cut -d' ' -f1)" ]] \
    || fail "race: the page plays another track's file than $last's"
fi

# Offline after the first visit: the service worker keeps the site, and a
# reload with the server gone plays.
drive offline "index.html?track=default&menu=no" started 'eval:worker:navigator.serviceWorker.ready.then(() => true)' \
  down:Escape up:Escape title offline reload started down:Escape up:Escape
[[ $(cat "$scratch/offline/title" 2>/dev/null) == "hoverpad: exit 0" ]] || fail "offline: title"
[[ $(head -c 17 "$scratch/offline/output") == "Loading textures " ]] || fail "offline: output $(head -c 40 "$scratch/offline/output")"

# No track there: the game's own message and exit 1, as natively.
mkdir -p "$scratch/empty"
(cd "$scratch/empty" && "$bin" --headless --frames 5 > "$scratch/empty-native-output")
drive missing "index.html?case=../cases/nowhere/&frames=5"
[[ $(cat "$scratch/missing/title" 2>/dev/null) == "hoverpad: exit 1" ]] || fail "missing track: title"
[[ $(cat "$scratch/missing/output") == "$(cat "$scratch/empty-native-output")" ]] \
  || fail "missing track: output '$(cat "$scratch/missing/output")'"

[[ $failures -eq 0 ]] && echo "web: the page plays as the native game does"
exit $((failures > 0))
