#!/usr/bin/env bash
# Demos: what --record writes plays back to the same frames and trace, and
# --timedemo runs one uncapped and reports the rate.
# usage: demo.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cp "$src"/data/* "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Bytes the game receives, raw and named, become the demo's lines.
cat > keys.txt <<'KEYS'
1 +up
20 +left 1e 9e
40 -left
41 +right
70 -right e0 48
90 -up
100 +esc
KEYS
"$bin" --headless --keys keys.txt --record demo.keys --trace first.txt --dump first > /dev/null \
  || fail "recording run failed"
grep -q '^#' demo.keys || fail "the demo has no header line"
[[ $(grep -v '^#' demo.keys | head -1) == "1 e0 48" ]] || fail "first demo line: $(grep -v '^#' demo.keys | head -1)"
grep -q '^20 e0 4b 1e 9e$' demo.keys || fail "frame 20 not recorded as sent: $(grep '^20 ' demo.keys)"
grep -q '^100 01$' demo.keys || fail "Esc not recorded: $(tail -1 demo.keys)"

"$bin" --headless --keys demo.keys --trace again.txt --dump again > /dev/null || fail "replay failed"
cmp -s first.txt again.txt || fail "the replayed trace differs"
diff -r first again > /dev/null || fail "the replayed frames differ"

# --frames: its Esc is recorded too, so the demo ends where the run did.
"$bin" --headless --frames 12 --record short.keys > /dev/null || fail "--frames 12 run failed"
[[ $(grep -v '^#' short.keys) == "12 01" ]] || fail "short demo: $(cat short.keys)"

"$bin" --timedemo --keys demo.keys > td.txt || fail "timedemo failed"
grep -E -q '^timedemo: 100 frames in [0-9.]+ s, [0-9.]+ frames/s, mean [0-9.]+ ms, worst [0-9.]+ ms$' td.txt \
  || fail "timedemo said: $(cat td.txt)"

[[ $failures -eq 0 ]] && echo "demo: all passed"
exit $((failures > 0))
