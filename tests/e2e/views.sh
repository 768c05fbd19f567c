#!/usr/bin/env bash
# The extra views, headless: --detail, --widescreen and --smooth change only
# the pictures dumped, never the game: the pinned drive's trace holds for
# every detail, detail 1 dumps the game's own frames, and the pictures have
# the sizes the options ask for. (The frame hook's pictures are drawn for
# the dumps only, so every run here dumps.)
# usage: views.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$src"/data/* "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }
keys=$src/tests/e2e/default_track.keys

"$bin" --headless --keys "$keys" --frames 120 --trace plain.txt --dump plain > /dev/null

# A sharp wide view, smooth asked for too, through the drive's first turns:
# the same trace.
"$bin" --headless --keys "$keys" --frames 120 --detail 4 --widescreen --smooth --dump wide --trace wide.txt \
  > /dev/null
status=$?
[[ $status -eq 0 ]] || fail "--detail 4 --widescreen --smooth exited with $status"
cmp -s plain.txt wide.txt || fail "the trace moved with --detail 4 --widescreen"
[[ $(ls wide | wc -l) -eq 120 ]] || fail "$(ls wide | wc -l) frames dumped, not 120"
# 16:9 at 4:3 pixels: 213 columns more on each side of 1280.
[[ $(png_info wide/frame-000090.png | cut -d' ' -f1) == 1706x800 ]] || fail "frame 90: $(png_info wide/frame-000090.png)"
# The README's picture is the game's.
[[ $(png_info --digest wide/frame-000090.png) == $(png_info --digest "$src/docs/detail-4-widescreen.png") ]] \
  || fail "docs/detail-4-widescreen.png is not frame 90 of --detail 4 --widescreen"

# Every detail, a few frames: the same trace; the picture N x 320 by N x 200,
# and frame 40 the picture it has always been (heights and widths that are
# not whole blocks of 16 among them).
declare -A pinned=(
  [2]=9f1d67a032a02b2e3db1e55cc2cd7e029a1251ea67b466c1c14864d9d41cabb0
  [3]=4b0147da6f3d4a437d22c39ddeecbe3b3ac200c33068b7e5e090ace0abe8e68d
  [5]=fb5bb1c31736b73b2e82acbaeb675e191e63083a4a51190933ccd61d90d68120
  [8]=1390c8b53852195aa3e1f7e35fb6d8e06d1c54235f7eef0daf552a015ce2eb10
  [3w]=71124d9234ce2d3d54e379c0e690e96a8f3a37f5c2205bc8a3e1bc057ebf6a30
  [7w]=39e6c53ee7e222907d8bc7f5da1f4cca7cd58f8b28ae81edbc78027fd29d24f3
)
head -40 plain.txt > plain40.txt
for n in 1 2 3 5 8; do
  "$bin" --headless --keys "$keys" --frames 40 --detail $n --trace detail$n.txt --dump detail$n > /dev/null \
    || fail "--detail $n exited with $?"
  cmp -s plain40.txt detail$n.txt || fail "--detail $n changed the trace"
  size=$(png_info detail$n/frame-000040.png | cut -d' ' -f1)
  [[ $size == "$((320 * n))x$((200 * n))" ]] || fail "--detail $n frame size $size"
  [[ -z ${pinned[$n]:-} || $(png_info --digest detail$n/frame-000040.png) == "${pinned[$n]}" ]] \
    || fail "--detail $n frame 40 is not the picture pinned"
done
for n in 3 7; do
  "$bin" --headless --keys "$keys" --frames 40 --detail $n --widescreen --dump wide$n > /dev/null \
    || fail "--detail $n --widescreen exited with $?"
  [[ $(png_info --digest wide$n/frame-000040.png) == "${pinned[${n}w]}" ]] \
    || fail "--detail $n --widescreen frame 40 is not the picture pinned"
done
# Detail 1 and --smooth alone are the game's own frames.
"$bin" --headless --keys "$keys" --frames 40 --smooth --dump smooth > /dev/null
for frame in 1 20 40; do
  name=$(printf 'frame-%06d.png' $frame)
  want=$(png_info --digest plain/$name)
  [[ $(png_info --digest detail1/$name) == "$want" ]] || fail "--detail 1 frame $frame is not the game's"
  [[ $(png_info --digest smooth/$name) == "$want" ]] || fail "--smooth frame $frame is not the game's"
done

# Wrong values are refused like any other.
for args in "--detail 0" "--detail 9" "--detail x" "--widescreen=1"; do
  # shellcheck disable=SC2086
  "$bin" --headless --frames 1 $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 ]] || fail "'$args' exited with $status"
  grep -q "^hoverpad: " err.txt || fail "'$args' said: $(head -1 err.txt)"
done

# The config file: headless runs never read or write the user's; --config
# names one for any run, the command line over it; a bad line is a warning
# naming the file and line, and the run goes on with that entry's default.
mkdir -p home
XDG_CONFIG_HOME=$PWD/home "$bin" --headless --frames 1 > /dev/null || fail "headless run with XDG_CONFIG_HOME"
[[ -z $(ls home) ]] || fail "a headless run wrote $(ls -R home)"
printf 'detail = 2\nwidescreen = maybe\n' > my.cfg
"$bin" --headless --frames 1 --config my.cfg --dump configured > /dev/null 2> err.txt
[[ $? -eq 0 ]] || fail "--config my.cfg exited with $?"
grep -q "^hoverpad: my.cfg:2: widescreen needs yes or no, not 'maybe'; using the default$" err.txt \
  || fail "bad line said: $(cat err.txt)"
[[ $(png_info configured/frame-000001.png | cut -d' ' -f1) == 640x400 ]] || fail "config detail 2 not used"
"$bin" --headless --frames 1 --config my.cfg --detail 3 --dump overridden > /dev/null 2>&1
[[ $(png_info overridden/frame-000001.png | cut -d' ' -f1) == 960x600 ]] || fail "--detail 3 did not override"
"$bin" --headless --frames 1 --config my.cfg --no-detail --dump undone > /dev/null 2>&1
[[ $(png_info undone/frame-000001.png | cut -d' ' -f1) == 320x200 ]] || fail "--no-detail did not undo detail = 2"
# A file too big to be a config is refused by name, not read in part.
{ echo "detail = 2"; head -c 70000 /dev/zero | tr '\0' '#'; echo; } > big.cfg
"$bin" --headless --frames 1 --config big.cfg > /dev/null 2> err.txt
status=$?
[[ $status -eq 2 ]] || fail "--config big.cfg exited with $status"
grep -q "^hoverpad: big.cfg: larger than 64 KiB" err.txt || fail "--config big.cfg said: $(cat err.txt)"
"$bin" --headless --frames 1 --config missing.cfg > /dev/null 2> err.txt
status=$?
[[ $status -eq 2 ]] || fail "--config missing.cfg exited with $status"
grep -q "^hoverpad: missing.cfg: " err.txt || fail "--config missing.cfg said: $(cat err.txt)"

[[ $failures -eq 0 ]] && echo "views: the game unchanged at every detail"
exit $((failures > 0))
