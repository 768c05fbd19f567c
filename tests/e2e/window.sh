#!/usr/bin/env bash
# The window host end to end: the real binary in a virtual X server, driven
# by real key events (xdotool). Esc ends the run, closing the window ends it,
# the arrows arrive with their E0 prefix, and F12 writes an 8-bit indexed PNG
# that the game never hears of; the picture reaches the window, and a resize
# leaves black bars beside it. With the default content (data/ in the
# source tree) the game runs; without a track the load fails, the window
# keeps its message until a key is pressed, and the status is 1. When the X
# server goes away under the game, the game ends within seconds with status 1,
# its trace and demo whole up to the last frame shown.
#
# usage: window.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=$2 scratch=$3

fail() { echo "FAIL: $*" >&2; exit 1; }

command -v xdotool >/dev/null || fail "xdotool is needed (apt-get install xdotool)"
rm -rf "$scratch"
mkdir -p "$scratch"
# The game's config file: one of our own, never the user's.
export XDG_CONFIG_HOME=$scratch/config
export XDG_DATA_HOME=$scratch/data   # best laps and screenshots of the game started in a track's folder
unset XDG_PICTURES_DIR

game_pid=
xvfb_pid=
lost_xvfb_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill -9 "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  [[ -n "$lost_xvfb_pid" ]] && kill "$lost_xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT

# An X server of our own: tests run side by side, and windows on one shared
# server without a window manager take the keyboard focus from each other.
# -displayfd: the server takes a free display number itself and writes it
# once it accepts connections. -noreset: a server that resets when its last
# client leaves drops a client that connects meanwhile (XOpenDisplay fails),
# and here one run's game follows another's or xdotool's at once.
start_xvfb() {   # PID_VARIABLE NAME: display number in $scratch/NAME, log in $scratch/NAME.log
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/$2" 2>"$scratch/$2.log" &
  printf -v "$1" %s $!
  for _ in $(seq 300); do [[ -s "$scratch/$2" ]] && break; sleep 0.1; done
  [[ -s "$scratch/$2" ]] || fail "Xvfb did not start within 30 s: $(cat "$scratch/$2.log")"
}
if command -v Xvfb >/dev/null; then
  start_xvfb xvfb_pid display
  export DISPLAY=":$(head -n1 "$scratch/display")"
elif [[ -z "${DISPLAY:-}" ]]; then
  fail "no DISPLAY and no Xvfb (apt-get install xvfb)"
fi

# The sanitizer build: the X and GL libraries that SDL loads keep memory
# until exit and are unloaded before the leak check, so their leaks cannot
# even be named, let alone suppressed. The headless and unit tests keep
# checking the game's own memory.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# Where the game runs: a copy of the default content, or an empty directory.
run_dir=$scratch/run
if [[ -f "$src/data/track" ]]; then
  have_track=1
else
  have_track=0
fi
fresh_run_dir() {
  rm -rf "$run_dir"
  mkdir -p "$run_dir"
  if [[ $have_track == 1 ]]; then cp -R "$src/data/." "$run_dir/"; fi
}

start_game() {   # arguments for hoverpad; runs in $run_dir, or in $start_in when set
  (cd "${start_in:-$run_dir}" && exec "$bin" "$@" >"$run_dir/out.txt" 2>"$run_dir/err.txt") &
  game_pid=$!
}

# The game's window, once the game has written its first text: SDL may
# replace the window it opened first while it sets up its renderer (OpenGL
# wants an X window of its own), and that text comes only after the window
# host has opened, on the window that stays.
window=
find_window() {
  window=
  for _ in $(seq 300); do
    [[ -s "$run_dir/out.txt" ]] &&
      window=$(xdotool search --all --onlyvisible --pid "$game_pid" --name '^hoverpad$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && break
    kill -0 "$game_pid" 2>/dev/null || fail "hoverpad ended before its window appeared: $(cat "$run_dir/err.txt")"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window titled hoverpad within 30 s"
  timeout 5 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
}

running() { kill -0 "$game_pid" 2>/dev/null; }

status=
wait_game() {   # seconds
  for _ in $(seq $(($1 * 10))); do running || break; sleep 0.1; done
  if running; then
    kill -9 "$game_pid"
    wait "$game_pid" 2>/dev/null
    game_pid=
    fail "hoverpad still running after $1 s; stdout: $(cat "$run_dir/out.txt")"
  fi
  wait "$game_pid"
  status=$?
  game_pid=
}

# Repeats an action until the game has ended: a key pressed while the track
# still loads reaches the firmware's handler, not the game's.
until_ended() {   # command...
  for _ in $(seq 20); do
    running || return 0
    "$@"
    sleep 0.5
  done
}

press() { timeout 5 xdotool key --clearmodifiers "$@" >/dev/null 2>&1; }

# WM_DELETE_WINDOW, as a window manager sends it when the close button is clicked.
close_window() {
  timeout 5 python3 - "$window" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
win = int(sys.argv[1])
e = Event()
e.xclient.type = 33   # ClientMessage
e.xclient.window = win
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, win, 0, 0, ctypes.byref(e))
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

# Part of the window as the X server holds it (X Y W H; on the screen): lit
# is set to the count of pixels that are not black, colours to the count of
# distinct colours.
lit= colours=
window_colours() {
  local counts
  counts=$(window_colours_of "$@") || fail "could not read the window's pixels at $*"
  read -r lit colours <<<"$counts"
}
window_colours_of() {
  timeout 5 python3 - "$window" "$@" <<'EOF'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
                ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
                ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XGetImage.restype = ctypes.POINTER(XImage)
x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
d = x.XOpenDisplay(None)
if not d:
    sys.exit("cannot open the display")
win, left, top, w, h = (int(a) for a in sys.argv[1:6])
image = x.XGetImage(d, win, left, top, w, h, 0xFFFFFFFF, 2)   # ZPixmap
if not image:
    sys.exit("XGetImage failed")
im = image.contents
if im.bits_per_pixel != 32:
    sys.exit("%d bits a pixel" % im.bits_per_pixel)
data = ctypes.string_at(im.data, im.bytes_per_line * im.height)
lit, colours = 0, set()
for row in range(im.height):
    line = data[row * im.bytes_per_line: row * im.bytes_per_line + 4 * im.width]
    for i in range(0, len(line), 4):
        rgb = line[i:i + 3]
        colours.add(rgb)
        if rgb != b"\0\0\0":
            lit += 1
print(lit, len(colours))
EOF
}

# The status a run must end with: 0, or 1 when the track did not load.
expected_status() {
  if grep -q "Couldn't open" "$run_dir/out.txt"; then echo 1; else echo 0; fi
}

# 8-bit indexed PNG: the IHDR chunk's bit depth 8 and colour type 3; 320 x
# 200 unless a size is given.
check_indexed_png() {
  local f=$1 size=${2:-320 x 200}
  [[ -f "$f" ]] || fail "$f was not written"
  [[ "$(od -An -c -j12 -N4 "$f" | tr -d ' ')" == "IHDR" ]] || fail "$f: no IHDR chunk"
  local w h depth type
  w=$(od -An -tu1 -j16 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  h=$(od -An -tu1 -j20 -N4 "$f" | awk '{print $1*16777216+$2*65536+$3*256+$4}')
  depth=$(od -An -tu1 -j24 -N1 "$f" | tr -d ' ')
  type=$(od -An -tu1 -j25 -N1 "$f" | tr -d ' ')
  [[ "$w x $h" == "$size" ]] || fail "$f is $w x $h, not $size"
  [[ "$depth" == 8 && "$type" == 3 ]] || fail "$f: bit depth $depth, colour type $type (want 8, 3)"
}

# The keyboard bytes the game received, as --record wrote them.
recorded_bytes() { grep -v '^#' "$run_dir/demo.txt" | cut -d' ' -f2- | tr ' ' '\n' | grep -v '^$'; }

echo "== Esc ends the run; the cursor keys arrive with E0"
fresh_run_dir
start_game --record demo.txt
find_window
if [[ $have_track == 1 ]]; then
  sleep 1
  timeout 5 xdotool keydown Up >/dev/null 2>&1
  sleep 0.3
  timeout 5 xdotool keyup Up >/dev/null 2>&1
  sleep 0.2
fi
until_ended press Escape
wait_game 10
want=$(expected_status)
[[ $status == "$want" ]] || fail "Esc: exit status $status, want $want; stdout: $(cat "$run_dir/out.txt")"
if [[ $want == 0 ]]; then
  recorded_bytes | grep -qx 01 || fail "the game never received Esc (01): $(cat "$run_dir/demo.txt")"
fi
if [[ $have_track == 1 ]]; then
  grep -Eq '(^| )e0 48( |$)' "$run_dir/demo.txt" || fail "no E0 48 for cursor up: $(cat "$run_dir/demo.txt")"
  grep -Eq '(^| )e0 c8( |$)' "$run_dir/demo.txt" || fail "no E0 C8 for cursor up's release: $(cat "$run_dir/demo.txt")"
fi

if [[ $have_track == 1 ]]; then
  echo "== --menu: Enter races, W is up, P pauses, the pause menu quits; the demo replays to the same trace"
  fresh_run_dir
  start_game --menu --record demo.txt --trace menu-trace.txt
  # The menu writes nothing before its first race: its window is looked for once it has had time to open.
  sleep 2
  window=$(xdotool search --all --onlyvisible --pid "$game_pid" --name '^hoverpad$' 2>/dev/null | head -n1)
  [[ -n "$window" ]] || fail "no menu window: $(cat "$run_dir/err.txt")"
  timeout 5 xdotool windowfocus --sync "$window" >/dev/null 2>&1 || true
  press Return
  sleep 4.5   # the loading and the countdown
  timeout 5 xdotool keydown w >/dev/null 2>&1
  sleep 0.5
  press p
  sleep 1
  timeout 5 xdotool keyup w >/dev/null 2>&1
  press p
  sleep 0.5
  press Escape
  sleep 0.3
  press Up
  press Return
  wait_game 10
  [[ $status == 0 ]] || fail "--menu's Quit: exit status $status; stderr: $(cat "$run_dir/err.txt")"
  recorded_bytes | grep -qx 11 && fail "W reached the game as W: $(cat "$run_dir/demo.txt")"
  recorded_bytes | grep -qx 19 && fail "P reached the game: $(cat "$run_dir/demo.txt")"
  grep -Eq '(^| )e0 48( |$)' "$run_dir/demo.txt" || fail "W did not arrive as cursor up: $(cat "$run_dir/demo.txt")"
  [[ $(recorded_bytes | tail -n1) == 01 ]] || fail "Quit did not end the game with Esc: $(cat "$run_dir/demo.txt")"
  (cd "$run_dir" && "$bin" --headless --keys demo.txt --trace replay-trace.txt > /dev/null) ||
    fail "the menu race's demo did not replay"
  cmp -s "$run_dir/menu-trace.txt" "$run_dir/replay-trace.txt" ||
    fail "the paused race's demo replays to another trace"
fi

# F12 until hoverpad-0001.png is in DIR or the game has ended.
screenshot() {   # DIR
  for _ in $(seq 20); do
    [[ -f "$1/hoverpad-0001.png" ]] && break
    running || break
    press F12
    sleep 0.4
  done
}

echo "== F12 takes a screenshot the game never sees, where the game was started (--dir or not)"
fresh_run_dir
start_in=$scratch/started-here
rm -rf "$start_in" && mkdir -p "$start_in"
start_game --dir "$run_dir" --record demo.txt
find_window
screenshot "$start_in"
[[ -f "$start_in/hoverpad-0001.png" ]] || fail "F12 wrote no hoverpad-0001.png where the game started; stderr: $(cat "$run_dir/err.txt")"
[[ -e "$run_dir/hoverpad-0001.png" ]] && fail "F12 wrote into --dir's directory"
until_ended press Escape
wait_game 10
check_indexed_png "$start_in/hoverpad-0001.png"
grep -qx "screenshot: $start_in/hoverpad-0001.png" "$run_dir/out.txt" || fail "no 'screenshot: $start_in/hoverpad-0001.png' on stdout: $(cat "$run_dir/out.txt")"
cp "$start_in/demo.txt" "$run_dir/demo.txt" || fail "--record demo.txt was not written where the game started"
start_in=
if recorded_bytes | grep -Eqx '58|d8'; then fail "F12's bytes reached the game: $(cat "$run_dir/demo.txt")"; fi
want=$(expected_status)
[[ $status == "$want" ]] || fail "F12 run: exit status $status, want $want"

if [[ $have_track == 1 ]]; then
  echo "== --smooth --detail 2 --show-fps: the game's own frames and trace; F12 the sharp picture"
  fresh_run_dir
  start_game --keys "$src/tests/e2e/default_track.keys" --frames 120 --smooth --detail 2 --show-fps --trace smooth.txt
  find_window
  sleep 1   # past the loading line: the game's frames are on the screen
  # Started in a track's own folder (as ./play starts in data/): F12 writes into the data folder.
  shots=$XDG_DATA_HOME/hoverpad/screenshots
  rm -rf "$shots"
  screenshot "$shots"
  wait_game 20
  [[ $status == 0 ]] || fail "--smooth run: exit status $status; stderr: $(cat "$run_dir/err.txt")"
  check_indexed_png "$shots/hoverpad-0001.png" "640 x 400"
  [[ -e $run_dir/hoverpad-0001.png ]] && fail "F12 wrote into the track's own folder"
  (cd "$run_dir" && "$bin" --headless --keys "$src/tests/e2e/default_track.keys" --frames 120 --trace plain.txt \
    > /dev/null) || fail "the headless run beside it failed"
  cmp -s "$run_dir/smooth.txt" "$run_dir/plain.txt" || fail "--smooth --detail 2 in the window changed the trace"
fi

if [[ $have_track == 1 ]] && command -v python3 >/dev/null; then
  echo "== the picture reaches the window; a resize leaves black bars beside it"
  fresh_run_dir
  # A config of its own: the window keeps the size it is left at.
  XDG_CONFIG_HOME=$scratch/resized-config start_game --scale 2
  find_window
  timeout 5 xdotool windowmove --sync "$window" 0 0 >/dev/null 2>&1
  sleep 2   # the track loaded, the first frame shown
  window_colours 0 0 640 480
  [[ $lit -gt 100000 && $colours -gt 16 ]] || fail "the 640x480 window shows little: $lit lit pixels, $colours colours"
  timeout 5 xdotool windowsize "$window" 1000 400 >/dev/null 2>&1
  sleep 1
  # 533x400 in the middle: bars 233 wide on the left, 234 on the right.
  window_colours 0 0 233 400
  [[ $lit == 0 ]] || fail "the left bar has $lit pixels that are not black"
  window_colours 766 0 234 400
  [[ $lit == 0 ]] || fail "the right bar has $lit pixels that are not black"
  window_colours 233 0 533 400
  [[ $lit -gt 100000 && $colours -gt 16 ]] || fail "the resized picture shows little: $lit lit pixels, $colours colours"
  until_ended press Escape
  wait_game 10
  [[ $status == 0 ]] || fail "picture run: exit status $status"
fi

if [[ $have_track == 1 ]] && command -v python3 >/dev/null && command -v xwininfo >/dev/null; then
  echo "== fullscreen with no window manager fills the screen; the window keeps its size and state; --scale cut to fit"
  size_of() { xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }
  config=$scratch/kept-config
  fresh_run_dir
  XDG_CONFIG_HOME=$config start_game --scale 2
  find_window
  sleep 2
  press alt+Return
  sleep 1
  [[ $(size_of) == 1024x768 ]] || fail "Alt+Enter without a window manager: the window is $(size_of), not the screen's 1024x768"
  # The whole picture, not a corner of it: its bottom-right quarter is lit too.
  window_colours 512 384 512 384
  [[ $lit -gt 100000 ]] || fail "fullscreen shows only part of the picture: $lit lit pixels in its bottom-right quarter"
  press alt+Return
  sleep 1
  [[ $(size_of) == 640x480 ]] || fail "back from fullscreen the window is $(size_of), not 640x480"
  timeout 5 xdotool windowsize "$window" 800 500 >/dev/null 2>&1
  sleep 1
  until_ended press Escape
  wait_game 10
  grep -qx "window-size = 800x500" "$config/hoverpad/hoverpad.cfg" \
    || fail "the window's size not kept: $(grep window-size "$config/hoverpad/hoverpad.cfg")"
  grep -qx "fullscreen = no" "$config/hoverpad/hoverpad.cfg" || fail "fullscreen not left off"
  XDG_CONFIG_HOME=$config start_game
  find_window
  sleep 1
  [[ $(size_of) == 800x500 ]] || fail "the next run's window is $(size_of), not the 800x500 it was left at"
  press alt+Return
  sleep 1
  until_ended press Escape
  wait_game 10
  grep -qx "fullscreen = yes" "$config/hoverpad/hoverpad.cfg" || fail "a run left fullscreen did not keep it"
  XDG_CONFIG_HOME=$config start_game
  find_window
  sleep 1
  [[ $(size_of) == 1024x768 ]] || fail "the run after one left fullscreen is $(size_of), not fullscreen"
  until_ended press Escape
  wait_game 10
  XDG_CONFIG_HOME=$config start_game --scale 9 --no-fullscreen
  find_window
  sleep 1
  [[ $(size_of) == 960x720 ]] || fail "--scale 9 on a 1024x768 screen: $(size_of), not 960x720"
  grep -qF "hoverpad: --scale 9 is larger than the desktop (1024x768): the window is 3 times 320x240" "$run_dir/err.txt" \
    || fail "--scale 9 cut without a note: $(cat "$run_dir/err.txt")"
  until_ended press Escape
  wait_game 10
fi

echo "== a failed load keeps its message until a key is pressed"
rm -rf "$run_dir"
mkdir -p "$run_dir"
start_game
find_window
sleep 1
if grep -q "Couldn't open track" "$run_dir/out.txt"; then
  running || fail "the window did not wait after 'Couldn't open track'"
  sleep 1
  running || fail "the window did not wait after 'Couldn't open track'"
fi
until_ended press space
wait_game 10
want=$(expected_status)
[[ $status == "$want" ]] || fail "no track: exit status $status, want $want; stdout: $(cat "$run_dir/out.txt")"

echo "== SIGTERM ends the wait after a failed load"
rm -rf "$run_dir"
mkdir -p "$run_dir"
start_game
find_window
sleep 1
kill -TERM "$game_pid"
wait_game 5
[[ $status == 143 ]] || fail "SIGTERM while the window waits: exit status $status, want 143"

echo "== without a display the game says what to do"
rm -rf "$run_dir"
mkdir -p "$run_dir"
(cd "$run_dir" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 "$bin" >out.txt 2>err.txt)
status=$?
[[ $status == 1 ]] || fail "no display: exit status $status, want 1"
grep -q "DISPLAY is not set.*--headless" "$run_dir/err.txt" || fail "no display said: $(cat "$run_dir/err.txt")"
(cd "$run_dir" && DISPLAY=:1999 "$bin" >out.txt 2>err.txt)
grep -q "the X display DISPLAY=:1999 cannot be reached.*--headless" "$run_dir/err.txt" \
  || fail "an unreachable display said: $(cat "$run_dir/err.txt")"

if command -v python3 >/dev/null; then
  echo "== closing the window ends the run"
  fresh_run_dir
  start_game --record demo.txt
  find_window
  until_ended close_window
  wait_game 10
  want=$(expected_status)
  [[ $status == "$want" ]] || fail "close: exit status $status, want $want; stdout: $(cat "$run_dir/out.txt")"
  if [[ $want == 0 ]]; then
    recorded_bytes | grep -qx 01 || fail "closing did not deliver Esc (01): $(cat "$run_dir/demo.txt")"
  fi
else
  echo "== closing the window: skipped, no python3 to send WM_DELETE_WINDOW"
fi

if [[ $have_track == 1 ]]; then
  echo "== a demo driven in the window replays headless to the same frames and trace"
  fresh_run_dir
  start_game --record demo.txt --trace window-trace.txt --dump window-frames
  find_window
  sleep 0.5
  for key in Up Up Left Right Up Down; do
    timeout 5 xdotool keydown "$key" >/dev/null 2>&1
    sleep 0.4
    timeout 5 xdotool keyup "$key" >/dev/null 2>&1
  done
  until_ended press Escape
  wait_game 10
  [[ $status == 0 ]] || fail "window drive: exit status $status"
  (cd "$run_dir" && "$bin" --headless --keys demo.txt --trace replay-trace.txt --dump replay-frames \
     >/dev/null) || fail "headless replay failed"
  [[ $(wc -l < "$run_dir/window-trace.txt") -gt 10 ]] || fail "the window drive was too short to prove much"
  cmp -s "$run_dir/window-trace.txt" "$run_dir/replay-trace.txt" \
    || fail "the replayed trace differs: $(diff "$run_dir/window-trace.txt" "$run_dir/replay-trace.txt" | head -3)"
  diff -r "$run_dir/window-frames" "$run_dir/replay-frames" >/dev/null || fail "the replayed frames differ"

  echo "== SIGHUP (a closed terminal) ends the run as Esc does; the demo replays to the same trace"
  fresh_run_dir
  start_game --record demo.txt --trace window-trace.txt --dump window-frames
  find_window
  sleep 0.5
  timeout 5 xdotool keydown Up >/dev/null 2>&1
  sleep 1
  kill -HUP "$game_pid"
  wait_game 10
  timeout 5 xdotool keyup Up >/dev/null 2>&1
  [[ $status == 129 ]] || fail "SIGHUP: exit status $status, want 129"
  last=$(tail -1 "$run_dir/window-trace.txt" | cut -d' ' -f1)
  # Esc before the last frame read the keys (a key still held may follow it).
  grep -Eq "^$last( [0-9a-f]{2})* 01( |\$)" "$run_dir/demo.txt" || fail "SIGHUP: no Esc at frame $last: $(tail -2 "$run_dir/demo.txt")"
  [[ $(ls "$run_dir/window-frames" | wc -l) == "$last" ]] || fail "SIGHUP: $(ls "$run_dir/window-frames" | wc -l) frames dumped, $last traced"
  (cd "$run_dir" && "$bin" --headless --keys demo.txt --trace replay-trace.txt >/dev/null) || fail "SIGHUP: the demo does not replay"
  cmp -s "$run_dir/window-trace.txt" "$run_dir/replay-trace.txt" || fail "SIGHUP: the replayed trace differs"
fi

echo "== --devices draws and shows the devices until Esc"
fresh_run_dir
start_game --devices
find_window
sleep 0.5
until_ended press Escape
wait_game 10
[[ $status == 0 ]] || fail "--devices: exit status $status; stderr: $(cat "$run_dir/err.txt")"
grep -q "Esc ends" "$run_dir/out.txt" || fail "--devices showed no text: $(head -c 200 "$run_dir/out.txt")"

if command -v Xvfb >/dev/null; then
  echo "== the X server going away ends the run"
  # A server of its own, so the others' server stays up.
  start_xvfb lost_xvfb_pid lost-display
  shared_display=$DISPLAY
  export DISPLAY=":$(head -n1 "$scratch/lost-display")"
  fresh_run_dir
  # A new frame every tick.
  start_game --keys "$src/tests/e2e/default_track.keys" --trace lost-trace.txt --record lost-demo.txt --dump lost-frames
  find_window
  sleep 2
  kill "$lost_xvfb_pid"
  wait "$lost_xvfb_pid" 2>/dev/null
  lost_xvfb_pid=
  export DISPLAY=$shared_display
  wait_game 5
  [[ $status == 1 ]] || fail "the X server went away and the run ended with status $status, not 1"
  grep -q "hoverpad: lost the connection to the X server" "$run_dir/err.txt" \
    || fail "no 'lost the connection' message on stderr: $(cat "$run_dir/err.txt")"
  if [[ $have_track == 1 ]]; then
    # As a signal leaves them: the files whole up to the last frame shown, the
    # demo with an Esc before it, replaying to the same trace.
    [[ -s "$run_dir/lost-trace.txt" && -s "$run_dir/lost-demo.txt" ]] \
      || fail "the X server went away and the trace or the demo was lost: $(ls "$run_dir")"
    [[ -z $(ls "$run_dir" | grep '\.tmp-') ]] || fail "temporary files left: $(ls "$run_dir")"
    last=$(tail -1 "$run_dir/lost-trace.txt" | cut -d' ' -f1)
    [[ $last -gt 10 ]] || fail "the X server went away after $last frames: too few to prove much"
    [[ $(wc -l < "$run_dir/lost-trace.txt") == "$last" ]] || fail "the lost run's trace is not frames 1 to $last"
    grep -Eq "^$last( [0-9a-f]{2})* 01\$" "$run_dir/lost-demo.txt" || fail "no Esc at frame $last: $(tail -2 "$run_dir/lost-demo.txt")"
    [[ $(ls "$run_dir/lost-frames" | wc -l) -ge $last ]] || fail "$(ls "$run_dir/lost-frames" | wc -l) frames dumped, $last traced"
    (cd "$run_dir" && "$bin" --headless --keys lost-demo.txt --trace replay-trace.txt >/dev/null) \
      || fail "the lost run's demo does not replay"
    cmp -s "$run_dir/lost-trace.txt" "$run_dir/replay-trace.txt" || fail "the lost run's demo replays to another trace"
  fi
else
  echo "== the X server going away: skipped, no Xvfb of our own to stop"
fi

# The first window run wrote the config file, every entry at its default.
grep -q "^detail = 1$" "$XDG_CONFIG_HOME/hoverpad/hoverpad.cfg" \
  || fail "no config file written: $(ls -R "$XDG_CONFIG_HOME" 2>&1)"

echo "window tests passed"
