#!/usr/bin/env bash
# The sound, headless: --sound-out writes the run's sound track, exactly as
# long as the run and the same bytes every time (pinned: the same on every
# machine); the trace and the frames the same with it; louder and higher at
# full speed than standing, a burst where the drive hits a wall, a chime at
# each lap (brighter for a best); no click at either end; a file that
# cannot be written said and refused before the run. In the window (SDL's
# dummy video), the sound plays through SDL's audio, and a machine with no
# audio device plays on silently with a line saying so; the menu's moves,
# choices and going back are heard there (only with its sound on), and a
# race from it plays through the same device.
# usage: sound.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/ring" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
wav_info() { python3 "$src/tests/support/wav_info.py" "$@"; }
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
keys=$src/tests/e2e/default_track.keys

echo "== the default drive's sound track"
"$bin" --headless --dir "$src/data" --keys "$keys" --trace plain.trace > /dev/null || fail "the plain drive failed"
"$bin" --headless --dir "$src/data" --keys "$keys" --trace a.trace --sound-out a.wav > /dev/null || fail "--sound-out failed"
"$bin" --headless --dir "$src/data" --keys "$keys" --sound-out b.wav > /dev/null
cmp -s plain.trace a.trace || fail "--sound-out changed the trace"
cmp -s a.wav b.wav || fail "two runs gave two sound tracks"
# Pinned: the same bytes on every machine (same_everywhere.sh runs it on others).
digest=$(sha256sum < a.wav | cut -c1-16)
[[ $digest == 0c99c2039aff8d2a ]] || fail "the default drive's sound track is $digest"
frames=$(wc -l < plain.trace)
read -r rate channels bits samples first last <<< "$(wav_info a.wav)"
[[ "$rate $channels $bits" == "48000 1 16" ]] || fail "the WAV is $rate Hz, $channels channels, $bits bits"
[[ $samples -eq $((frames * 48000 * 65536 / 1193182)) ]] || fail "$samples samples for $frames frames"
[[ $first -eq 0 && $last -eq 0 ]] || fail "the track starts at $first and ends at $last"
read -r start_step end_step <<< "$(wav_info a.wav --steps 16)"
[[ $start_step -le 64 && $end_step -le 64 ]] || fail "steps of $start_step and $end_step at the ends: a click"

# Full speed (frames 30 to 50) against standing (330 to 350): louder, higher.
read -r fast_rms fast_zc _ _ <<< "$(wav_info a.wav 30 50)"
read -r still_rms still_zc _ _ <<< "$(wav_info a.wav 330 350)"
((fast_rms > 2 * still_rms && fast_zc > 2 * still_zc)) \
  || fail "full speed $fast_rms RMS $fast_zc crossings, standing $still_rms $still_zc"
# The wall at frame 112 (full speed to 0.16): a burst above the cruise before it.
read -r _ _ cruise_peak _ <<< "$(wav_info a.wav 100 110)"
read -r _ _ hit_peak _ <<< "$(wav_info a.wav 112 113)"
((hit_peak * 10 > cruise_peak * 14)) || fail "the wall at frame 112 peaks at $hit_peak, the cruise at $cruise_peak"

echo "== exactly as long as the run"
for n in 1 2 3 19 100; do
  "$bin" --headless --dir "$src/data" --keys "$keys" --frames $n --sound-out n.wav > /dev/null
  read -r _ _ _ samples _ _ <<< "$(wav_info n.wav)"
  [[ $samples -eq $((n * 48000 * 65536 / 1193182)) ]] || fail "--frames $n: $samples samples"
done

echo "== the frames the same with the sound"
"$bin" --headless --dir "$src/data" --keys "$keys" --frames 40 --dump plain.dump > /dev/null
"$bin" --headless --dir "$src/data" --keys "$keys" --frames 40 --dump sound.dump --sound-out d.wav \
  --record sound.demo > /dev/null
"$bin" --headless --dir "$src/data" --keys "$keys" --frames 40 --record plain.demo > /dev/null
diff -r plain.dump sound.dump > /dev/null || fail "--sound-out changed the frames"
cmp -s plain.demo sound.demo || fail "--sound-out changed the demo"

echo "== a chime at each lap"
# The ring (69 frames to lap 1, then 60 a lap: lap 2 the best).
source "$src/tests/support/ring_circuit.sh"
ring_circuit ring
printf '1 +up +right\n200 +esc\n' > circles.keys
"$bin" --headless --dir ring --keys circles.keys --sound-out ring.wav > /dev/null || fail "the ring's drive failed"
read -r _ _ _ before <<< "$(wav_info ring.wav 60 68)"
read -r _ _ _ lap <<< "$(wav_info ring.wav 69 71)"
read -r _ _ _ best <<< "$(wav_info ring.wav 129 131)"
read -r _ _ _ third <<< "$(wav_info ring.wav 189 191)"
((lap * 10 > before * 12 && best * 10 > lap * 11 && third * 10 > before * 12 && best * 10 > third * 11)) \
  || fail "brightness before the lap $before, after lap 1 $lap, the best lap 2 $best, lap 3 $third"

echo "== a file that cannot be written"
mkdir -p folder && echo old > kept.wav
"$bin" --headless --dir "$src/data" --frames 5 --sound-out folder > out.txt 2> err.txt
[[ $? -eq 1 ]] && grep -q "folder: is a directory" err.txt || fail "--sound-out DIR: $(cat err.txt)"
"$bin" --headless --dir "$src/data" --keys "$keys" --frames 5 --sound-out "$keys" > out.txt 2> err.txt
[[ $? -eq 2 ]] && grep -q "name the same file" err.txt || fail "--sound-out over --keys: $(cat err.txt)"
"$bin" --headless --dir "$src/data" --frames 5 --sound-out /dev/stdout > out.wav 2> err.txt
[[ $? -eq 1 ]] && grep -q "the game's text goes there too" err.txt || fail "--sound-out /dev/stdout: $(cat err.txt)"
mkfifo pipe.wav && (cat pipe.wav > /dev/null &)
"$bin" --headless --dir "$src/data" --frames 5 --sound-out pipe.wav > out.txt 2> err.txt
[[ $? -eq 1 ]] && grep -q "not a pipe" err.txt || fail "--sound-out to a pipe: $(cat err.txt)"
mkdir -p empty
"$bin" --headless --dir empty --frames 5 --sound-out kept.wav > out.txt 2> err.txt
[[ $? -eq 1 && $(cat kept.wav) == old ]] || fail "a run with no track wrote its sound over kept.wav"
[[ -z $(ls ./*.tmp-* 2> /dev/null) ]] || fail "temporary files left: $(ls ./*.tmp-*)"
"$bin" --headless --dir "$src/data" --frames 5 --sound > out.txt 2> err.txt
[[ $? -eq 0 ]] && grep -q -- "--sound plays in the window" err.txt || fail "--sound headless: $(cat err.txt)"

echo "== in the window"
# The sanitizer build: the X, GL and sound libraries SDL loads keep memory
# until exit (as tests/e2e/window.sh says); the headless runs above keep
# checking the game's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
touch empty.cfg
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$scratch/disk.raw SDL_DISKAUDIODELAY=0 \
  timeout 60 "$bin" --config empty.cfg --sound --volume 50 --dir "$src/data" --keys "$keys" --frames 40 \
  --sound-out window.wav > out.txt 2> err.txt
status=$?
if grep -q "cannot open a window" err.txt; then
  echo "the window: skipped, $(head -1 err.txt)"
else
  [[ $status -eq 0 ]] || fail "--sound in the window exited with $status: $(head -3 err.txt)"
  # What SDL's disk driver was given: the engine's hum, ramped in and out.
  python3 - "$scratch/disk.raw" << 'PY' || fail "the window's sound: $(python3 -c 'print(1)')"
import struct, sys
d = open(sys.argv[1], 'rb').read()
s = struct.unpack(f'<{len(d) // 2}h', d[:len(d) // 2 * 2])
assert len(s) > 48000, len(s)
assert max(map(abs, s)) > 1000, max(map(abs, s))
assert abs(s[0]) < 64 and abs(s[-1]) < 64, (s[0], s[-1])
PY
  # The window's run writes the same track as a headless one: it is the frames'.
  "$bin" --headless --dir "$src/data" --keys "$keys" --frames 40 --sound-out headless.wav > /dev/null
  cmp -s window.wav headless.wav || fail "the window's --sound-out differs from the headless run's"
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=none timeout 60 "$bin" --config empty.cfg --sound --dir "$src/data" \
    --frames 10 > out.txt 2> err.txt
  [[ $? -eq 0 ]] || fail "with no audio device the run failed"
  [[ $(grep -c "no audio device: .*; playing on silently" err.txt) -eq 1 ]] || fail "no audio device: $(cat err.txt)"

  echo "== the menu in the window"
  # SDL's disk driver at its own pace (a block every 10.7 ms, as a device
  # plays them): "PEAK FIRST LAST" of each 100 ms, and the whole's.
  menu_window() {   # NAME KEYS ARGS...
    local name=$1 keys=$2
    shift 2
    cp empty.cfg "$name.cfg"
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=$scratch/$name.raw timeout 60 "$bin" --menu \
      --config "$name.cfg" --dir "$src/data" --keys "$keys" "$@" > "$name.out" 2> "$name.err" ||
      fail "the menu ($name) exited with $?: $(head -3 "$name.err")"
  }
  tenths() {
    python3 - "$1" << 'PY'
import os, struct, sys
d = open(sys.argv[1], 'rb').read() if os.path.exists(sys.argv[1]) else b''
s = struct.unpack(f'<{len(d) // 2}h', d[:len(d) // 2 * 2])
print(' '.join(str(max(map(abs, s[i:i + 4800]))) for i in range(0, len(s), 4800)) or 'none')
print(max(map(abs, s)) if s else 0, s[0] if s else 0, s[-1] if s else 0)
PY
  }
  # Down at frame 5, up at 10, Esc (back: QUIT chosen) at 15, Enter at 20.
  printf '5 +down -down\n10 +up -up\n15 +esc -esc\n20 1c 9c\n' > menu_moves.keys
  menu_window moves menu_moves.keys --sound
  { read -r -a heard; read -r loudest first last; } < <(tenths moves.raw)
  # Each cue rings in its own tenth of a second (frame 5 is 275 ms in), with silence between.
  ((loudest > 1000 && ${heard[2]:-0} > 1000 && ${heard[5]:-0} > 1000 && ${heard[8]:-0} > 1000 &&
    ${heard[1]:-1} == 0 && ${heard[4]:-1} < 200)) || fail "the menu's moves heard as ${heard[*]}"
  ((${first#-} < 64 && ${last#-} < 64)) || fail "the menu's sound starts at $first and ends at $last: a click"
  # Sound off, the menu opens no device; turned on at its SOUND line (six
  # down: silent), its move is heard, and the choice is kept.
  menu_window silent menu_moves.keys
  [[ ! -e silent.raw ]] || fail "the menu without sound opened the audio device: $(tenths silent.raw | tail -1)"
  printf '%d +down -down\n' 2 3 4 5 6 7 > turn_on.keys
  printf '10 +right -right\n15 +esc -esc\n20 1c 9c\n' >> turn_on.keys
  menu_window turn_on turn_on.keys
  { read -r -a heard; read -r loudest _ _; } < <(tenths turn_on.raw)
  # The device opens as the sound is turned on: the move that did it is the file's first tenth.
  ((loudest > 1000 && ${heard[0]:-0} > 1000)) || fail "SOUND turned on heard as ${heard[*]}"
  # Kept in the config named from here, though the run went into the track's folder.
  grep -qx 'sound = yes' turn_on.cfg || fail "SOUND turned on was not kept: $(cat turn_on.cfg)"
  # A race from the menu plays through the session's sound; its track is the
  # race's frames', as a headless menu writes it.
  # Enter at frame 1, the drive's first 90 frames, Quit from the pause menu.
  grep -v '+esc' "$keys" | awk '/^[0-9]/ && $1 <= 90 { $1 = ($1 == 1 ? 2 : $1 + 55); print }' > race_body.keys
  { echo '1 1c 9c'; cat race_body.keys; printf '155 +esc\n156 +up -up\n157 1c 9c\n'; } > menu_race.keys
  menu_window race menu_race.keys --sound --sound-out race_window.wav
  "$bin" --headless --menu --dir "$src/data" --keys menu_race.keys --sound-out race_headless.wav > /dev/null ||
    fail "the headless menu race failed"
  cmp -s race_window.wav race_headless.wav || fail "the menu race's track in the window differs from headless"
  { read -r -a heard; read -r loudest first last; } < <(tenths race.raw)
  ((${#heard[@]} > 40 && ${heard[40]:-0} > 1000)) || fail "the menu's race heard as ${heard[*]}"
  ((${first#-} < 64 && ${last#-} < 64)) || fail "the menu race's sound starts at $first and ends at $last"
fi

[[ $failures -eq 0 ]] && echo "sound: all checks passed"
exit $((failures > 0))
