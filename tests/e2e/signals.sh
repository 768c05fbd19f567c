#!/usr/bin/env bash
# SIGINT, SIGTERM and SIGHUP end a headless run as Esc does: at the next
# frame, with the trace, the demo and the dumps whole up to the last frame
# shown, the demo replaying to the same trace, and exit status 128 + the
# signal's number. A second signal ends the run at once; a signal ignored
# when the game started stays ignored.
# usage: signals.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
set -m   # job control: background jobs keep SIGINT (without it they start with it ignored)
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }

# Up held and steering: a drive whose every frame differs, with no Esc of its own.
printf '1 +up\n40 +left\n80 -left +right\n' > drive.keys

# Waits until the run has traced at least $1 frames (into its temporary file).
traced_at_least() {
  for _ in $(seq 200); do
    [[ $(cat run/trace.txt.tmp-* 2> /dev/null | wc -l) -ge $1 ]] && return 0
    sleep 0.05
  done
  return 1
}

# Waits for the run to end, within 10 s; status is its exit status.
status=
wait_run() {
  for _ in $(seq 100); do kill -0 "$pid" 2> /dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2> /dev/null; then
    fail "$1: still running 10 s on"
    kill -9 "$pid"
  fi
  wait "$pid"
  status=$?
}

for sig in INT TERM HUP; do
  echo "== SIG$sig"
  rm -rf run && mkdir run
  "$bin" --headless --frames 100000000 --dir "$src/data" --keys drive.keys \
    --trace run/trace.txt --record run/demo.keys --dump run/frames > /dev/null &
  pid=$!
  traced_at_least 30 || fail "SIG$sig: the run traced nothing"
  kill -s "$sig" $pid
  wait_run "SIG$sig"
  want=$((128 + $(kill -l "$sig")))
  [[ $status -eq $want ]] || fail "SIG$sig: exit status $status, want $want"
  last=$(tail -1 run/trace.txt | cut -d' ' -f1)
  [[ $(wc -l < run/trace.txt) -eq $last ]] || fail "SIG$sig: the trace has $(wc -l < run/trace.txt) lines, its last frame $last"
  awk 'NF != 6 { exit 1 }' run/trace.txt || fail "SIG$sig: a trace line is cut"
  [[ $(ls run/frames | wc -l) -eq $last && -e run/frames/$(printf 'frame-%06d.png' "$last") ]] \
    || fail "SIG$sig: $(ls run/frames | wc -l) frames dumped for $last traced"
  png_info "run/frames/$(printf 'frame-%06d.png' "$last")" > /dev/null 2>&1 || fail "SIG$sig: the last frame is not whole"
  # Esc before the last frame read the keys, after the script's bytes for it.
  grep -Eq "^$last( [0-9a-f]{2})* 01\$" run/demo.keys || fail "SIG$sig: the demo ends with '$(tail -1 run/demo.keys)', not Esc at $last"
  [[ -z $(find run -name '*.tmp-*') ]] || fail "SIG$sig: temporary files left: $(find run -name '*.tmp-*')"
  "$bin" --headless --dir "$src/data" --keys run/demo.keys --trace run/replay.txt > /dev/null \
    || fail "SIG$sig: the demo does not replay"
  cmp -s run/trace.txt run/replay.txt || fail "SIG$sig: the replayed trace differs"
done

echo "== a signal ignored at the start stays ignored"
rm -rf run && mkdir run
(trap '' INT; exec "$bin" --headless --frames 100000000 --dir "$src/data" --keys drive.keys \
   --trace run/trace.txt > /dev/null) &
pid=$!
traced_at_least 30 || fail "ignored SIGINT: the run traced nothing"
kill -s INT $pid
sleep 0.3
kill -0 $pid 2> /dev/null || fail "an ignored SIGINT ended the run"
kill -s TERM $pid
wait_run "SIGTERM after an ignored SIGINT"
[[ $status -eq 143 ]] || fail "SIGTERM after an ignored SIGINT: exit status $status"

# The run waits on a key script from a pipe: the first signal is noted, the
# run has yet to start; the second ends it there and then.
echo "== a second signal ends the run at once"
for second in INT TERM; do
  rm -rf run && mkdir run && mkfifo run/keys
  echo "old" > run/trace.txt
  "$bin" --headless --frames 5 --dir "$src/data" --keys run/keys --trace run/trace.txt > /dev/null &
  pid=$!
  sleep 0.3
  kill -s INT $pid
  sleep 0.3
  kill -0 $pid 2> /dev/null || fail "the first SIGINT did not wait for the run"
  kill -s "$second" $pid
  sleep 0.3
  if kill -0 $pid 2> /dev/null; then
    fail "SIG$second after SIGINT did not end the run"
    echo "1 +up" > run/keys
  fi
  wait_run "SIG$second after SIGINT"
  [[ $(cat run/trace.txt) == old ]] || fail "SIG$second after SIGINT: the trace changed"
done
# The first signal alone: the run starts, and ends at its first frame.
rm -rf run && mkdir run && mkfifo run/keys
"$bin" --headless --frames 50 --dir "$src/data" --keys run/keys --trace run/trace.txt > /dev/null &
pid=$!
sleep 0.3
kill -s HUP $pid
echo "1 +up" > run/keys
wait_run "SIGHUP before the start"
[[ $status -eq 129 ]] || fail "SIGHUP before the start: exit status $status"
[[ $(cat run/trace.txt 2> /dev/null | wc -l) -eq 1 ]] || fail "SIGHUP before the start: the trace is not one frame"

[[ $failures -eq 0 ]] && echo "signals: all passed"
exit $((failures > 0))
