#!/usr/bin/env bash
# What a run writes (--trace, --record, --dump) is never lost or left half
# written: a run that fails to start leaves the files it would replace alone,
# paths count from where the user started, a file read is never written
# over, a write that fails is exit status 1, and a kill -9 at any moment
# leaves only whole files under their names. A stream named by the user is
# written where it is (appended after >>), its lines apart from the game's
# text; a closed standard output is a failed write said once; a link planted
# in a shared folder is not followed; --dump never mixes two runs' frames,
# writes the same bytes from its encoders' threads as encoded as shown, and
# the same pixels at every --dump-level; a stop signal ends the wait for a
# FIFO's reader.
# usage: outputs.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/game" && cd "$scratch" || exit 1
cp "$src"/data/* game/
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }
old_files() { echo "old trace" > "$1/trace.txt"; echo "1 +esc" > "$1/demo.keys"; }
old_files_kept() {   # dir what: the old files are there as they were
  [[ $(cat "$1/trace.txt") == "old trace" && $(cat "$1/demo.keys") == "1 +esc" ]] || fail "$2: the old files changed"
}
no_temporary_files() {   # dir what
  [[ -z $(ls "$1"/*.tmp-* 2>/dev/null) ]] || fail "$2: temporary files left: $(ls "$1"/*.tmp-*)"
}

echo "== a run that never shows a frame leaves the files it would replace"
old_files .
mkdir -p empty
"$bin" --headless --frames 5 --dir empty --trace trace.txt --record demo.keys > out.txt 2>&1
[[ $? -eq 1 ]] || fail "no track: exit status not 1"
old_files_kept . "no track"
no_temporary_files . "no track"
"$bin" --headless --frames 5 --dir no-such-dir --trace trace.txt --record demo.keys > out.txt 2>&1
[[ $? -eq 2 ]] || fail "--dir to nowhere: exit status not 2"
old_files_kept . "--dir to nowhere"
no_temporary_files . "--dir to nowhere"
if [[ $("$bin" --help) == *--scale* ]]; then   # a build with the window (the help read whole: grep -q leaving early would fail it under pipefail)
  env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin" --dir game --trace trace.txt --record demo.keys > out.txt 2>&1
  [[ $? -eq 1 ]] || fail "no display: exit status not 1"
  old_files_kept . "no display"
  no_temporary_files . "no display"
fi

echo "== paths count from where the user started, with --dir too"
"$bin" --headless --frames 3 --dir game --dump frames --trace trace.txt --record demo.keys > /dev/null \
  || fail "--dir with outputs: exit status $?"
[[ $(ls frames 2>/dev/null | wc -l) -eq 3 && $(wc -l < trace.txt) -eq 3 ]] || fail "outputs not here: $(ls)"
[[ -e game/frames || -e game/trace.txt || -e game/demo.keys ]] && fail "outputs written in --dir's directory"
grep -qx "3 01" demo.keys || fail "the demo: $(cat demo.keys)"

# A device is written as a stream: the trace on standard output.
traced=$("$bin" --headless --frames 3 --dir game --trace /dev/stdout | grep -Ec '(^|[^0-9])[123] 0 1 0 0 0$')
[[ $traced -eq 3 ]] || fail "--trace /dev/stdout: $traced trace lines on standard output"
[[ -c /dev/stdout || -L /dev/stdout ]] || fail "/dev/stdout is no longer what it was"

echo "== a stream named by the user is written where it is, never replaced"
loading=$("$bin" --headless --frames 1 --dir game)
trace3=$'1 0 1 0 0 0\n2 0 1 0 0 0\n3 0 1 0 0 0'
demo3="$loading"$'\n# hoverpad demo: FRAME then the keyboard bytes delivered before that frame\n3 01'
# ARGS|REDIRECTIONS|run.log after the run (it held "before")
cases=("--trace /dev/stdout|>> run.log|before"$'\n'"$loading"$'\n'"$trace3"
       "--trace /dev/stdout|> run.log|$loading"$'\n'"$trace3"
       "--record /dev/stdout|>> run.log|before"$'\n'"$demo3"
       "--trace /dev/stderr|> /dev/null 2>> run.log|before"$'\n'"$trace3"
       "--trace /dev/stderr|>> run.log 2>&1|before"$'\n'"$loading"$'\n'"$trace3"
       "--trace /dev/fd/3|> /dev/null 3>> run.log|before"$'\n'"$trace3"
       "--trace /proc/self/fd/3|> /dev/null 3>> run.log|before"$'\n'"$trace3"
       "--trace run.log|>> run.log|before"$'\n'"$loading"$'\n'"$trace3")
for c in "${cases[@]}"; do
  IFS='|' read -r args redirections _ <<< "$c"
  want=${c#*|*|}
  echo before > run.log
  eval "\"\$bin\" --headless --frames 3 --dir game $args $redirections"
  status=$?
  [[ $status -eq 0 ]] || fail "$args $redirections: exit status $status"
  [[ $(cat run.log) == "$want" ]] || fail "$args $redirections: run.log holds"$'\n'"$(cat run.log)"
  no_temporary_files . "$args $redirections"
done

echo "== a closed standard output is a failed write: said once, the rest kept"
closed_output() { python3 "$src/tests/support/closed_output.py" "$@"; }
# ARGS|what is said
cases=("--trace /dev/stdout --record closed/demo.keys|hoverpad: /dev/stdout: Broken pipe"
       "--record /dev/stdout --trace closed/trace.txt|hoverpad: /dev/stdout: Broken pipe"
       "--trace closed/trace.txt|hoverpad: standard output: Broken pipe")
for c in "${cases[@]}"; do
  args=${c%%|*} said=${c#*|}
  rm -rf closed
  # shellcheck disable=SC2086
  closed_output pipe "$bin" --headless --frames 3 --dir game --dump closed/frames $args 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "$args into a closed pipe: exit status $status"
  [[ $(cat err.txt) == "$said" ]] || fail "$args into a closed pipe said: $(cat err.txt)"
  [[ $(ls closed/frames | wc -l) -eq 3 && -s $(ls closed/*.* | head -1) ]] || fail "$args into a closed pipe: $(ls -R closed)"
  no_temporary_files closed "$args into a closed pipe"
done
closed_output terminal 0.5 "$bin" --headless --frames 100000000 --dir game 2> err.txt
status=$?
[[ $status -eq 129 ]] || fail "a closed terminal: exit status $status"
[[ $(cat err.txt) == "hoverpad: standard output: Input/output error" ]] || fail "a closed terminal said: $(cat err.txt)"

echo "== a file read is not written over"
printf '1 +up\n5 +esc\n' > keys.txt
for out in "--trace keys.txt" "--record keys.txt" "--record ./keys.txt" "--trace $scratch/keys.txt"; do
  # shellcheck disable=SC2086
  "$bin" --headless --dir game --keys keys.txt $out > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 ]] || fail "--keys keys.txt $out: exit status $status"
  grep -q -- "--keys and ${out%% *} name the same file" err.txt || fail "--keys keys.txt $out said: $(head -1 err.txt)"
  [[ $(cat keys.txt) == $'1 +up\n5 +esc' ]] || fail "--keys keys.txt $out: the key script changed"
done
# Every file the run reads: the ghost, the config file, the trace --map draws,
# and in a track's folder the track, its pictures and the hoverpad's; refused
# before anything is written, the file as it was.
printf '1 0 1 0 0 0\n' > lap.ghost && printf 'detail = 1\n' > my.cfg && cp game/track drive.txt
cases=("--headless --frames 2 --dir game --ghost lap.ghost --trace lap.ghost|lap.ghost|--ghost and --trace name the same file, $scratch/lap.ghost"
       "--headless --frames 2 --dir game --config my.cfg --trace my.cfg|my.cfg|--config and --trace name the same file, $scratch/my.cfg"
       "--dir game --map drive.txt --trace drive.txt|drive.txt|--trace and --map name the same file, $scratch/drive.txt"
       "--dir game --map game/track|game/track|--map would write over $scratch/game/track, a file the game reads to play the track"
       "--headless --frames 2 --dir game --record game/track|game/track|--record would write over $scratch/game/track,"
       "--headless --frames 2 --dir game --trace game/walls1.pcx|game/walls1.pcx|--trace would write over $scratch/game/walls1.pcx,"
       "--headless --frames 2 --dir game --trace game/hoverpad.pcx|game/hoverpad.pcx|--trace would write over $scratch/game/hoverpad.pcx,")
for c in "${cases[@]}"; do
  IFS='|' read -r args file said <<< "$c"
  before=$(cksum < "$file")
  # shellcheck disable=SC2086
  "$bin" $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 ]] || fail "$args: exit status $status"
  grep -qF -- "$said" err.txt || fail "$args said: $(head -1 err.txt)"
  [[ $(cksum < "$file") == "$before" ]] || fail "$args: $file was written over"
  no_temporary_files "$(dirname "$file")" "$args"
done
# The names as the game sees them, from the track's folder itself.
for out in "--map track" "--headless --frames 2 --record track" "--headless --frames 2 --trace walls1.pcx"; do
  before=$(cksum < game/${out##* })
  # shellcheck disable=SC2086
  (cd game && "$bin" $out > /dev/null 2> ../err.txt)
  status=$?
  [[ $status -eq 2 ]] || fail "in the track's folder, $out: exit status $status"
  grep -qF -- "would write over $scratch/game/${out##* }, a file the game reads" err.txt || fail "in the track's folder, $out said: $(head -1 err.txt)"
  [[ $(cksum < game/${out##* }) == "$before" ]] || fail "in the track's folder, $out: written over"
done
"$bin" --headless --dir game --keys /dev/zero > /dev/null 2> err.txt
status=$?
[[ $status -eq 2 ]] || fail "--keys /dev/zero: exit status $status"
[[ $(cat err.txt) == "hoverpad: /dev/zero:1: the line is longer than 4096 characters; is this a key script?" ]] \
  || fail "--keys /dev/zero said: $(cat err.txt)"

echo "== only a window's run writes the config file"
for args in "--check game" "--dir game --map plan.png" "--list-tracks"; do
  # shellcheck disable=SC2086
  XDG_CONFIG_HOME=$scratch/config "$bin" $args > /dev/null 2>&1
  [[ -e config ]] && fail "$args wrote the config file: $(ls -R config)" && rm -rf config
done

echo "== an output that cannot be written: exit status 1, the file named"
mkdir -p a-directory shut && touch a-file
cases=("--trace missing/trace.txt|missing/trace.txt: No such file or directory"
       "--record a-directory|a-directory: is a directory"
       "--dump a-file|a-file: cannot make a directory there")
for c in "${cases[@]}"; do
  args=${c%%|*} said=${c#*|}
  # shellcheck disable=SC2086
  "$bin" --headless --frames 2 --dir game $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "$args: exit status $status"
  grep -q "$said" err.txt || fail "$args said: $(cat err.txt)"
done
# A read-only directory: as root nothing is read-only, so as nobody.
chmod 755 "$scratch" game && chmod 555 shut
if setpriv --reuid=65534 --regid=65534 --clear-groups true 2> /dev/null; then
  setpriv --reuid=65534 --regid=65534 --clear-groups "$bin" --headless --frames 2 --dir game \
    --trace shut/trace.txt > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "a read-only directory: exit status $status"
  grep -q "shut/trace.txt: Permission denied" err.txt || fail "a read-only directory said: $(cat err.txt)"
  [[ -z $(ls shut) ]] || fail "a read-only directory: $(ls shut)"
else
  echo "skipped: the read-only directory (cannot run as nobody)"
fi
# Standard output is an output too (the loading line, --timedemo's summary).
printf '1 +up\n30 +esc\n' > short.keys
"$bin" --timedemo --dir game --keys short.keys > /dev/full 2> err.txt
status=$?
[[ $status -eq 1 ]] || fail "standard output on a full device: exit status $status"
grep -q "standard output: No space left on device" err.txt || fail "a full standard output said: $(cat err.txt)"

# What only writes standard output: a lost one is said too.
for args in --help --version --list-tracks; do
  "$bin" $args > /dev/full 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "$args > /dev/full: exit status $status"
  [[ $(cat err.txt) == "hoverpad: standard output: No space left on device" ]] || fail "$args > /dev/full said: $(cat err.txt)"
done

echo "== a link planted in a shared folder is not followed; a link to nothing neither"
rm -rf links && mkdir links && mkdir -m 1777 links/shared && echo "mine" > links/secret && chmod 600 links/secret
# LINK|WHERE IT POINTS|OWNER (me or nobody)|exit status|what is said
cases=("links/shared/trace.txt|$scratch/links/secret|nobody|1|links/shared/trace.txt: a symbolic link that user 65534 made in $scratch/links/shared, a folder anyone may write to; it is not followed"
       "links/shared/null.txt|/dev/null|nobody|1|links/shared/null.txt: a symbolic link that user 65534 made"
       "links/dangling.txt|$scratch/links/made-by-the-link|me|1|links/dangling.txt: a symbolic link to $scratch/links/made-by-the-link, which does not exist; a link to nothing is not followed"
       "links/shared/mine.txt|$scratch/links/secret|me|0|")
for c in "${cases[@]}"; do
  IFS='|' read -r link to owner want said <<< "$c"
  [[ $owner == nobody && $(id -u) -ne 0 ]] && { echo "skipped: $link (needs root to plant)"; continue; }
  ln -sfn "$to" "$link" || fail "cannot make $link"
  [[ $owner == nobody ]] && chown -h nobody "$link"
  "$bin" --headless --frames 3 --dir game --trace "$link" > /dev/null 2> err.txt
  status=$?
  [[ $status -eq $want ]] || fail "--trace $link: exit status $status"
  if [[ -z $said ]]; then
    [[ ! -s err.txt ]] || fail "--trace $link said: $(cat err.txt)"
  else
    grep -qF "hoverpad: $scratch/$said" err.txt || fail "--trace $link said: $(cat err.txt)"
  fi
  [[ -L $link ]] || fail "--trace $link: the link was replaced"
  [[ -e links/made-by-the-link ]] && fail "--trace $link: the link to nothing made a file"
  if [[ $want -eq 0 ]]; then
    [[ $(wc -l < links/secret) -eq 3 && $(stat -c %a links/secret) == 600 ]] \
      || fail "--trace $link: the file it points at: $(stat -c %a links/secret), $(head -1 links/secret)"
  elif [[ $to == */secret ]]; then
    [[ $(cat links/secret) == mine && $(stat -c %a links/secret) == 600 ]] || fail "--trace $link: the file it points at changed"
  fi
done
no_temporary_files links "links"

echo "== --dump never mixes two runs' frames; a run that does not start leaves no folder"
rm -rf used && mkdir used && echo old > used/frame-000001.png && echo old > used/frame-000009.png && echo mine > used/notes.txt
"$bin" --headless --frames 3 --dir game --dump used > /dev/null 2> err.txt
status=$?
[[ $status -eq 2 ]] || fail "--dump into a used folder: exit status $status"
grep -qF "hoverpad: --dump $scratch/used: the folder holds the frames of another run (frame-000001.png); give another folder, or add --dump-replace to remove them first" err.txt \
  || fail "--dump into a used folder said: $(cat err.txt)"
[[ $(cat used/frame-000001.png) == old ]] || fail "--dump into a used folder: an old frame changed"
"$bin" --headless --frames 3 --dir game --dump used --dump-replace > /dev/null || fail "--dump-replace: exit status $?"
[[ $(ls used | tr '\n' ' ') == "frame-000001.png frame-000002.png frame-000003.png notes.txt " ]] || fail "--dump-replace left: $(ls used)"
png_info used/frame-000001.png > /dev/null 2>&1 || fail "--dump-replace: frame-000001.png is not this run's"
# ARGS|exit status|what is said|a name that must not be left
cases=("--trace same --dump same|2|--trace and --dump name the same place, $scratch/same; give each its own|same"
       "--dir empty --dump new/frames|1|there is no track in|new"
       "--dir empty --dump used/new/frames|1|there is no track in|used/new")
for c in "${cases[@]}"; do
  IFS='|' read -r args want said left <<< "$c"
  # shellcheck disable=SC2086
  "$bin" --headless --frames 3 $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq $want ]] || fail "$args: exit status $status"
  grep -qF -- "$said" err.txt || fail "$args said: $(cat err.txt)"
  [[ -e $left ]] && fail "$args: $left is left"
done

# Two runs at once into one folder: the second finds it held by the first.
rm -rf held && mkdir held
flock held sleep 3 &
holder=$!
sleep 0.3
"$bin" --headless --frames 3 --dir game --dump held > /dev/null 2> err.txt
status=$?
[[ $status -eq 1 ]] || fail "--dump into a folder another run holds: exit status $status"
grep -qF "hoverpad: $scratch/held: another hoverpad is writing its frames there; give each run a folder of its own" err.txt \
  || fail "--dump into a folder another run holds said: $(cat err.txt)"
[[ -z $(ls held) ]] || fail "--dump into a folder another run holds wrote: $(ls held)"
kill "$holder" 2> /dev/null; wait "$holder" 2> /dev/null

echo "== --dump's frames: the same bytes from the encoders' threads as encoded as shown, the same pixels by every deflate"
# A drive that turns (the frames differ) and stands still at the start (frames repeat).
drive=(--headless --frames 120 --dir game --keys "$src/tests/e2e/default_track.keys" --detail 2)
rm -rf level
HOVERPAD_DUMP_WORKERS=0 "$bin" "${drive[@]}" --dump level/inline > /dev/null || fail "--dump encoded as shown: exit status $?"
for workers in 1 3 ""; do
  HOVERPAD_DUMP_WORKERS=$workers "$bin" "${drive[@]}" --dump "level/workers$workers" > /dev/null \
    || fail "--dump, HOVERPAD_DUMP_WORKERS=$workers: exit status $?"
  diff -r level/inline "level/workers$workers" > /dev/null \
    || fail "--dump, HOVERPAD_DUMP_WORKERS=$workers: not the bytes of the frames encoded as shown"
done
[[ $(ls level/inline | wc -l) -eq 120 ]] || fail "--dump: $(ls level/inline | wc -l) frames of 120"
# Every tenth frame's pixels and palette (the digests take a while).
tenth() { mkdir -p "$2" && cp "$1"/frame-*0.png "$2"/ && png_info --digests "$2"; }
inline_digests=$(tenth level/inline level/inline-tenth)
for level in 1 6 9; do
  "$bin" "${drive[@]}" --dump "level/$level" --dump-level $level > /dev/null || fail "--dump-level $level: exit status $?"
  [[ $(tenth "level/$level" "level/$level-tenth") == "$inline_digests" && $(wc -l <<< "$inline_digests") -eq 12 ]] \
    || fail "--dump-level $level: not the pixels and palettes of the default level"
done
size() { du -bs "$1" | cut -f1; }
# The quick deflate (--dump alone) writes larger files than zlib's default level.
[[ $(size level/1) -gt $(size level/6) && $(size level/6) -gt $(size level/9) && $(size level/inline) -gt $(size level/6) ]] \
  || fail "--dump-level: sizes $(size level/1), $(size level/6), $(size level/9) at levels 1, 6, 9, $(size level/inline) by default"
for bad in 0 10 x -1; do
  rm -rf level/bad
  "$bin" "${drive[@]}" --dump level/bad --dump-level "$bad" > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 ]] || fail "--dump-level $bad: exit status $status"
  [[ $(head -1 err.txt) == "hoverpad: --dump-level needs a whole number from 1 to 9, not '$bad'" ]] \
    || fail "--dump-level $bad said: $(cat err.txt)"
  [[ -e level/bad ]] && fail "--dump-level $bad: the folder was made"
done
rm -rf level/env
HOVERPAD_DUMP_WORKERS=many "$bin" "${drive[@]}" --frames 3 --dump level/env > /dev/null 2> err.txt || fail "HOVERPAD_DUMP_WORKERS=many: exit status $?"
[[ $(cat err.txt) == "hoverpad: HOVERPAD_DUMP_WORKERS=many: not a number from 0 to 64; the default is used" ]] \
  || fail "HOVERPAD_DUMP_WORKERS=many said: $(cat err.txt)"
[[ $(ls level/env | wc -l) -eq 3 ]] || fail "HOVERPAD_DUMP_WORKERS=many: $(ls level/env | wc -l) frames of 3"

echo "== a stop signal ends the wait for a FIFO's reader"
set -m   # job control: background jobs keep SIGINT
for sig in INT TERM; do
  rm -f fifo && mkfifo fifo
  "$bin" --headless --frames 3 --dir game --trace fifo > /dev/null 2> err.txt &
  pid=$!
  sleep 0.3
  kill -s "$sig" $pid
  for _ in $(seq 50); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
  kill -0 $pid 2> /dev/null && { fail "SIG$sig: still waiting for the FIFO 5 s on"; kill -9 $pid; }
  wait $pid
  status=$?
  [[ $status -eq $((128 + $(kill -l $sig))) ]] || fail "SIG$sig while waiting for the FIFO: exit status $status"
  grep -qF "fifo: nothing opened the FIFO to read it before the stop signal" err.txt || fail "SIG$sig said: $(cat err.txt)"
done
set +m
rm -f fifo && mkfifo fifo
cat fifo > from-fifo.txt &
reader=$!
"$bin" --headless --frames 3 --dir game --trace fifo > /dev/null || fail "--trace to a FIFO read: exit status $?"
wait $reader
[[ $(cat from-fifo.txt) == "$trace3" ]] || fail "--trace to a FIFO: $(cat from-fifo.txt)"

echo "== kill -9 at a moment in the run: whole files or the old ones"
for delay in 0.05 0.2 0.4; do
  rm -rf kill && mkdir kill && old_files kill
  "$bin" --headless --frames 100000 --dir game --dump kill/frames --trace kill/trace.txt \
    --record kill/demo.keys > /dev/null &
  pid=$!
  sleep "$delay"
  kill -9 $pid
  wait $pid 2> /dev/null
  old_files_kept kill "kill -9 after $delay s"   # and beside them, their temporary files
  # The newest frames, where a half one would be.
  for f in $(ls -t kill/frames/*.png 2> /dev/null | head -3); do
    png_info "$f" > /dev/null 2>&1 || fail "kill -9 after $delay s: $f is not a whole PNG"
  done
done

[[ $failures -eq 0 ]] && echo "outputs: all passed"
exit $((failures > 0))
