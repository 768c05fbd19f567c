#!/usr/bin/env bash
# The front door (--menu) headless, driven by key scripts on its timeline:
# a race started from the menu is the game started with the same options,
# its trace and demo those of a plain run of the same drive; a pause, the
# pause menu's Resume and W/A/S/D for the cursor keys change neither;
# Restart and a second race on another track in the same process trace as a
# new process would; after the last lap of --laps the results and the menu
# follow; a script that ends in the menu ends the run; and the command lines
# the front door cannot run are refused.
# usage: menu.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config HOME=$scratch/home
data=$src/data

# The default drive without its Esc, which in a menu race opens the pause menu.
grep -v '+esc' "$src/tests/e2e/default_track.keys" > drive.keys
printf '360 +esc\n' | cat drive.keys - > plain.keys
"$bin" --headless --dir "$data" --keys plain.keys --trace plain.trace --record plain.demo > /dev/null ||
  fail "the plain drive exited with $?"

# The drive as a race chosen at frame C: its frame 1 at C + 1, frame F after
# the countdown's 54 at C + 54 + F; with P and SHIFT, F after P is SHIFT later.
race() {   # KEYS C [P SHIFT]...
  awk -v c="$2" -v holds="${*:3}" 'BEGIN { n = split(holds, h, " ") }
    /^[0-9]/ { f = $1; $1 = ""; s = 0
      for (i = 1; i < n; i += 2) if (f > h[i]) s += h[i + 1]
      print (f == 1 ? c + 1 : c + 54 + f + s) $0 }' "$1"
}
# The pause menu at frame T of the timeline: Esc, then QUIT (up from RESUME), Enter.
quit_at() { printf '%d +esc\n%d +up -up\n%d 1c 9c\n' "$1" $(($1 + 1)) $(($1 + 2)); }
enter='1 1c 9c'

# Race at once, the drive, Quit from the pause menu at its frame 360.
{ echo "$enter"; race drive.keys 1; quit_at $((1 + 54 + 360)); } > menu.keys
"$bin" --headless --menu --dir "$data" --keys menu.keys --trace menu.trace --record menu.demo > /dev/null ||
  fail "the menu's race exited with $?"
cmp -s plain.trace menu.trace || fail "a race from the menu traced otherwise than the plain drive"
cmp -s plain.demo menu.demo || fail "a race from the menu recorded other bytes: $(diff plain.demo menu.demo | head -4)"

# P at frame 110 for 20 frames; Esc and Resume at frame 180, 10 frames held.
p=$((1 + 54 + 110)) e=$((1 + 54 + 180 + 20))
{ echo "$enter"; race drive.keys 1 110 20 180 10; printf '%d 19 99\n%d 19 99\n' $p $((p + 20))
  printf '%d +esc\n%d -esc\n%d 1c 9c\n' $e $((e + 3)) $((e + 10)); quit_at $((1 + 54 + 360 + 30)); } |
  sort -s -n -k1,1 > paused.keys
"$bin" --headless --menu --dir "$data" --keys paused.keys --trace paused.trace --record paused.demo > /dev/null ||
  fail "the paused race exited with $?"
cmp -s plain.trace paused.trace || fail "a pause changed the trace: $(cmp plain.trace paused.trace)"
cmp -s plain.demo paused.demo || fail "a pause changed the demo: $(diff plain.demo paused.demo | head -4)"

# W/A/S/D for the cursor keys: the game receives the cursor keys' bytes.
sed -e 's/+up/11/g; s/-up/91/g; s/+down/1f/g; s/-down/9f/g' \
    -e 's/+left/1e/g; s/-left/9e/g; s/+right/20/g; s/-right/a0/g' drive.keys > letters.keys
{ echo "$enter"; race letters.keys 1; quit_at $((1 + 54 + 360)); } > wasd.keys
"$bin" --headless --menu --dir "$data" --keys wasd.keys --record wasd.demo > /dev/null || fail "W/A/S/D exited with $?"
cmp -s plain.demo wasd.demo || fail "W/A/S/D gave the game other bytes: $(diff plain.demo wasd.demo | head -4)"

# Rebound in the config file: Q, X, the keypad's 4 and L drive, Tab opens
# the pause menu; the game receives the cursor keys' bytes all the same, and
# the arrows and Esc, bound to nothing, send it nothing.
printf 'key-accelerate = Q\nkey-brake = X\nkey-left = Keypad 4\nkey-right = l\nkey-menu = Tab\n' > rebound.cfg
sed -e 's/+up/10/g; s/-up/90/g; s/+down/2d/g; s/-down/ad/g' \
    -e 's/+left/4b/g; s/-left/cb/g; s/+right/26/g; s/-right/a6/g' drive.keys > rebound_drive.keys
tab_quit_at() { printf '%d 0f 8f\n%d +up -up\n%d 1c 9c\n' "$1" $(($1 + 1)) $(($1 + 2)); }
{ echo "$enter"; race rebound_drive.keys 1; printf '%d +up +esc -esc\n' $((1 + 54 + 200)); tab_quit_at $((1 + 54 + 360)); } |
  sort -s -n -k1,1 > rebound.keys
"$bin" --headless --menu --config rebound.cfg --dir "$data" --keys rebound.keys --trace rebound.trace \
  --record rebound.demo > /dev/null || fail "the rebound race exited with $?"
cmp -s plain.demo rebound.demo || fail "rebound keys gave the game other bytes: $(diff plain.demo rebound.demo | head -4)"
cmp -s plain.trace rebound.trace || fail "rebound keys drove another path"
# A key the file does not know is said, naming the file and line, and the control keeps its keys.
printf 'key-accelerate = Hyperspace\n' > unknown.cfg
"$bin" --headless --menu --config unknown.cfg --dir "$data" --keys menu.keys --record unknown.demo > /dev/null 2> unknown.err
grep -qF "hoverpad: unknown.cfg:1: key-accelerate: no key 'Hyperspace' (key names, separated by commas: Up, W," unknown.err \
  || fail "an unknown key: $(cat unknown.err)"
cmp -s plain.demo unknown.demo || fail "the default keys after an unknown one: other bytes"

# The Controls page: ACCELERATE chosen, Q pressed; back on the main page, up
# to RACE; the drive with Q for the up arrow records the plain drive's bytes.
sed -e 's/+up/10/g; s/-up/90/g' drive.keys > q_drive.keys
c=12
{ printf '1 +down -down\n2 +down -down\n3 +down -down\n4 +down -down\n5 +down -down\n6 1c 9c\n'
  printf '7 1c 9c\n8 10 90\n9 +esc -esc\n'
  printf '10 +up -up\n10 +up -up\n10 +up -up\n10 +up -up\n11 +up -up\n%d 1c 9c\n' $c
  race q_drive.keys $c; quit_at $((c + 54 + 360)); } > page.keys
"$bin" --headless --menu --dir "$data" --keys page.keys --record page.demo > /dev/null || fail "the Controls page's race exited with $?"
cmp -s plain.demo page.demo || fail "a key bound on the Controls page gave other bytes: $(diff plain.demo page.demo | head -4)"

# Restart at frame 50 (Esc, down to RESTART, Enter at 1 + 54 + 50 + 2), then the drive.
r=$((1 + 54 + 50))
{ echo "$enter"; printf '%d +esc\n%d +down -down\n%d 1c 9c\n' $r $((r + 1)) $((r + 2))
  race drive.keys $((r + 2)); quit_at $((r + 2 + 54 + 360)); } > restart.keys
"$bin" --headless --menu --dir "$data" --keys restart.keys --trace restart.trace > /dev/null ||
  fail "Restart exited with $?"
cmp -s plain.trace restart.trace || fail "the race after Restart traced otherwise than a new run"

# A race, back to the menu, the next track (crossover), the drive there: as
# a new process on that track.
"$bin" --headless --track crossover --keys plain.keys --trace crossover.trace > /dev/null ||
  fail "the plain drive on crossover exited with $?"
m=$((1 + 54 + 30))
{ echo "$enter"; printf '%d +esc\n%d +down -down\n%d +down -down\n%d 1c 9c\n' $m $((m + 1)) $((m + 2)) $((m + 3))
  c=$((m + 3))
  printf '%d +down -down\n%d +right -right\n%d +up -up\n%d 1c 9c\n' $((c + 1)) $((c + 2)) $((c + 3)) $((c + 4))
  race drive.keys $((c + 4)); quit_at $((c + 4 + 54 + 360)); } > second.keys
"$bin" --headless --menu --dir "$data" --keys second.keys --trace second.trace > /dev/null ||
  fail "the second race exited with $?"
cmp -s crossover.trace second.trace || fail "the second race, on crossover, traced otherwise than a new run"

# The last lap ends the race: the lap lines, the results, the menu; the
# script ends there and so does the run.
mkdir ring && cp "$data"/hoverpad.pcx "$data"/walls1.pcx ring/
awk 'BEGIN { pi = 3.14159265358979; cx = 180 / pi / 6; n = 48
  print 1; print "walls1.pcx 0 0 63 63"; print 2 * n
  for (r = 0; r < 2; r++) { R = r == 0 ? 4 : 15
    for (i = 0; i < n; i++) { a = 2 * pi * i / n; b = 2 * pi * (i + 1) / n
      printf "%.4f %.4f %.4f %.4f 1\n", cx + R * cos(a), 1 + R * sin(a), cx + R * cos(b), 1 + R * sin(b) } } }' > ring/track
printf '%s\n2 +up +right\n' "$enter" > lap.keys
timeout 60 "$bin" --headless --menu --laps 2 --dir ring --keys lap.keys > lap.out
status=$?
[[ $status == 0 ]] || fail "--menu --laps 2 exited with $status"
[[ $(grep -c '^lap [12]: ' lap.out) == 2 ]] || fail "two laps not reported: $(cat lap.out)"

# A script that ends in the menu ends the run.
echo '1 +down -down' > idle.keys
timeout 20 "$bin" --headless --menu --dir "$data" --keys idle.keys > /dev/null || fail "an idle menu exited with $?"

# What the front door cannot run.
for args in "--menu --frames 10" "--headless --menu"; do
  # shellcheck disable=SC2086
  "$bin" $args --dir "$data" > /dev/null 2> refused.err
  status=$?
  [[ $status == 2 ]] || fail "'$args' exited with $status, not 2"
  grep -q -- '--menu' refused.err || fail "'$args' did not say why: $(cat refused.err)"
done

[[ $failures == 0 ]] && echo "menu: all passed"
exit $((failures > 0))
