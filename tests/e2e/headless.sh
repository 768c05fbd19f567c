#!/usr/bin/env bash
# The real binary, headless: command line, key scripts, dumps, trace, exit status.
# usage: headless.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }

# A track of nothing: sky over ground, the hoverpad cut from a clear frame.
printf '0\n0\n' > track

# --frames N: frame N is the last; every frame dumped and traced.
"$bin" --headless --frames 3 --dump dump --trace trace.txt > out.txt
status=$?
[[ $status -eq 0 ]] || fail "--frames 3 exited with $status"
[[ $(ls dump) == $'frame-000001.png\nframe-000002.png\nframe-000003.png' ]] || fail "dumped: $(ls dump | tr '\n' ' ')"
info=$(png_info dump/frame-000002.png 0,0 319,99 0,100 319,199)
[[ $info == "320x200 depth 8 colour 3 palette 256 0,0=16:0,0,0 319,99=16:0,0,0 0,100=2:0,170,0 319,199=2:0,170,0" ]] \
  || fail "frame 2: $info"
[[ $(wc -l < trace.txt) -eq 3 ]] || fail "trace has $(wc -l < trace.txt) lines"
[[ $(head -1 trace.txt) == "1 0 1 0 0 0" ]] || fail "trace line 1: $(head -1 trace.txt)"

# A key script: Up held from frame 1 gives speed 0.08 after the first frame;
# its Esc ends the run without --frames.
cat > keys.txt <<'KEYS'
# hold Up, then quit
1 +up
3 -up
5 +esc
KEYS
"$bin" --headless --keys keys.txt --trace keys-trace.txt > /dev/null
status=$?
[[ $status -eq 0 ]] || fail "--keys exited with $status"
[[ $(wc -l < keys-trace.txt) -eq 5 ]] || fail "key script run traced $(wc -l < keys-trace.txt) frames, not 5"
line1=$(sed -n 1p keys-trace.txt)
[[ $line1 == "1 0 1.0800000000000001 0.080000000000000002 0 0" ]] || fail "frame 1 with Up held: $line1"

# The same run twice gives the same trace and the same pictures.
"$bin" --headless --keys keys.txt --trace again.txt --dump again > /dev/null
"$bin" --headless --keys keys.txt --dump again2 > /dev/null
cmp -s keys-trace.txt again.txt || fail "the trace differs between two runs"
diff -r again again2 > /dev/null || fail "the dumps differ between two runs"

# Bad command lines: one line and where the usage is, status 2.
for args in "--bogus" "--frames" "--frames 0" "--scale 99" "--headless" "--timedemo"; do
  # shellcheck disable=SC2086
  "$bin" $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 ]] || fail "'$args' exited with $status"
  [[ $(wc -l < err.txt) -eq 2 && $(head -1 err.txt) == "hoverpad: "* &&
     $(tail -1 err.txt) == "Try 'hoverpad --help' for the options." ]] || fail "'$args' said: $(cat err.txt)"
done
"$bin" --help > help.txt; [[ $? -eq 0 ]] && grep -q -- "--headless" help.txt || fail "--help"
[[ $("$bin" --version) == "hoverpad "* ]] || fail "--version"

# A kernel the environment names wrongly: one line naming the variable, status 2, before anything runs.
for wrong in HOVERPAD_RAY_KERNEL=avx3 HOVERPAD_SCALER_KERNEL=avx3; do
  env "$wrong" "$bin" --headless --frames 2 --trace never.txt > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 2 && $(wc -l < err.txt) -eq 1 && $(cat err.txt) == "hoverpad: $wrong: no such "* &&
     ! -e never.txt ]] || fail "$wrong exited with $status: $(cat err.txt)"
done

# A malformed key script names its file and line; nothing runs.
printf '1 +up\n2 +jump\n' > bad-keys.txt
"$bin" --headless --frames 2 --keys bad-keys.txt --trace never.txt > /dev/null 2> err.txt
status=$?
[[ $status -eq 2 ]] || fail "bad key script exited with $status"
grep -q "bad-keys.txt:2:" err.txt || fail "bad key script said: $(cat err.txt)"

# No track: the loader's message on standard output, status 1, and on
# standard error where it looked and how to choose a track.
mkdir -p empty
"$bin" --headless --frames 2 --dir empty > out.txt 2> err.txt
status=$?
[[ $status -eq 1 ]] || fail "missing track exited with $status"
[[ $(cat out.txt) == "Couldn't open track" ]] || fail "missing track printed: $(cat out.txt)"
[[ $(cat err.txt) == "hoverpad: there is no track in $(pwd -P)/empty: "*"--track NAME"*"--dir DIR" ]] \
  || fail "missing track said: $(cat err.txt)"

# A track of 201 walls plays; --vanilla-limits refuses it as the original's
# limits of 10 textures and 200 walls would, status 1.
mkdir -p limits
{ printf '1\nnone.pcx 0 0 0 0\n201\n'; for i in $(seq 201); do echo "$i 500 $i 501 1"; done; } > limits/track
"$bin" --headless --frames 2 --dir limits > out.txt
status=$?
[[ $status -eq 0 ]] || fail "a 201-wall track exited with $status: $(cat out.txt)"
"$bin" --headless --frames 2 --dir limits --vanilla-limits > out.txt 2> err.txt
status=$?
[[ $status -eq 1 ]] || fail "a 201-wall track with --vanilla-limits exited with $status"
[[ $(cat err.txt) == "hoverpad: the track in $(pwd -P)/limits did not load; hoverpad --check $(pwd -P)/limits --vanilla-limits says what is wrong" ]] \
  || fail "a refused track said: $(cat err.txt)"
[[ $(cat out.txt) == "Loading textures Couldn't open none.pcx.track:3: 201 walls, at most 200 fit" ]] \
  || fail "a 201-wall track with --vanilla-limits printed: $(cat out.txt)"

# --dir to a place that does not exist.
"$bin" --headless --frames 2 --dir /nonexistent/place > /dev/null 2> err.txt
[[ $? -ne 0 ]] && grep -q "/nonexistent/place" err.txt || fail "--dir to nowhere: $(cat err.txt)"

[[ $failures -eq 0 ]] && echo "headless: all passed"
exit $((failures > 0))
