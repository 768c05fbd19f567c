#!/usr/bin/env bash
# A long run under the sanitizers: the headless game on the default track for
# 100,000 frames with a seeded random key script (every byte but Esc's make
# code, E0 prefixes, taps, holds and long presses). It must end with status 0,
# with no sanitizer report, and every value of its trace must stay finite.
# Runs in the sanitizer build only (HOVERPAD_SANITIZE=ON, set by
# tests/CMakeLists.txt); elsewhere it is skipped (77).
# usage: soak.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
if [[ ${HOVERPAD_SANITIZE:-OFF} != ON ]]; then
  echo "soak: skipped: it runs in the sanitizer build (-DHOVERPAD_SANITIZE=ON)"
  exit 77
fi
frames=100000
seed=${HOVERPAD_SOAK_SEED:-7}
[[ -f $src/data/track ]] || { echo "FAIL: no default track in $src/data"; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch" && cp -R "$src/data/." "$scratch/" && cd "$scratch" || exit 1
python3 "$src/tests/support/random_keys.py" "$seed" "$frames" > keys.txt || { echo "FAIL: random_keys.py"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=1
start=$(date +%s)
"$bin" --headless --frames "$frames" --keys keys.txt --trace trace.txt > out.txt 2> err.txt
status=$?
echo "soak: $frames frames, seed $seed, $(( $(date +%s) - start )) s"
[[ $status -eq 0 ]] || fail "the game exited with $status"
if grep -qE "Sanitizer|runtime error" err.txt; then fail "a sanitizer report:"; head -n 40 err.txt; fi

# One line a frame, FRAME then five finite numbers (%.17g never writes nan or
# inf as anything else).
awk -v frames="$frames" '
  BEGIN { bad = 0 }
  NF != 6 || $1 != NR { if (bad++ < 5) print "trace line " NR ": " $0; next }
  {
    for (i = 2; i <= 6; i++)
      if ($i !~ /^-?[0-9]+(\.[0-9]+)?(e[-+][0-9]+)?$/) { if (bad++ < 5) print "trace line " NR ": " $0; break }
    if ($4 != 0) moving++
  }
  END {
    if (NR != frames) { print "the trace has " NR " lines, not " frames; bad++ }
    if (moving < 1000) { print "the hoverpad moved in only " moving " frames: were the keys delivered?"; bad++ }
    exit bad > 0
  }' trace.txt || fail "the trace (above)"

[[ $failures -eq 0 ]] && echo "soak: all passed"
exit $((failures > 0))
