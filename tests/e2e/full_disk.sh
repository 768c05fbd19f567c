#!/usr/bin/env bash
# A disk that fills during the run (a 512 KiB tmpfs in a mount namespace of
# the script's own): the failure is said and is exit status 1, every frame
# dumped under its name is whole, the trace and the demo keep the bytes they
# had, and no temporary file is left; --timedemo's summary that cannot be
# written is said too; a read-only file system is said as one. Skips (77)
# where nothing can be mounted.
# usage: full_disk.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
if [[ -z ${HOVERPAD_OWN_MOUNTS:-} ]]; then
  rm -rf "$scratch" && mkdir -p "$scratch/disk" || exit 1
  if ! unshare -m true 2> /dev/null; then echo "skipped: no mount namespace"; exit 77; fi
  HOVERPAD_OWN_MOUNTS=1 exec unshare -m bash "$0" "$@"
fi
mount --make-rprivate / 2> /dev/null
mount -t tmpfs -o size=512k tmpfs "$scratch/disk" || { echo "skipped: cannot mount a tmpfs"; exit 77; }
cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
png_info() { python3 "$src/tests/support/png_info.py" "$@"; }

# A key every frame: a demo of 30 KB.
for n in $(seq 3000); do echo "$n 1e 9e"; done > busy.keys

for output in dump trace record; do
  echo "== --$output on a disk that fills"
  rm -rf disk/* && echo "old" > disk/trace.txt && echo "1 +esc" > disk/demo.keys
  avail=$(df --output=avail -B1 disk | tail -1)
  head -c $((avail - 8192)) /dev/zero > disk/filler   # 8 KiB left: a run fills it
  case $output in
    dump) args=(--dump disk/frames) ;;
    trace) args=(--trace disk/trace.txt) ;;
    record) args=(--record disk/demo.keys --keys busy.keys) ;;
  esac
  "$bin" --headless --frames 3000 --dir "$src/data" "${args[@]}" > out.txt 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "--$output: exit status $status; $(cat err.txt)"
  grep -q "disk/.*: No space left on device" err.txt || fail "--$output said: $(cat err.txt)"
  [[ $(cat disk/trace.txt) == old && $(cat disk/demo.keys) == "1 +esc" ]] || fail "--$output: the old files changed"
  leftover=$(find disk -name '*.tmp-*')
  [[ -z $leftover ]] || fail "--$output: temporary files left: $leftover"
  if [[ $output == dump ]]; then
    n=$(ls disk/frames | wc -l)
    [[ $n -gt 0 && $n -lt 3000 ]] || fail "--dump: $n frames on the full disk"
    last=$(ls disk/frames | tail -1)
    png_info "disk/frames/$last" > /dev/null 2>&1 || fail "--dump: $last is not a whole PNG"
  fi
done

echo "== --timedemo's summary on a full disk"
rm -rf disk/* && head -c "$(df --output=avail -B1 disk | tail -1)" /dev/zero > disk/filler
"$bin" --timedemo --dir "$src/data" --keys "$src/tests/e2e/default_track.keys" > disk/timedemo.txt 2> err.txt
status=$?
[[ $status -eq 1 ]] || fail "--timedemo on a full disk: exit status $status"
grep -q "standard output: No space left on device" err.txt || fail "--timedemo on a full disk said: $(cat err.txt)"

echo "== a read-only file system: said as one"
mkdir -p ro && mount -t tmpfs -o ro,size=64k tmpfs ro || fail "cannot mount a read-only tmpfs"
for args in "--dump ro/frames" "--trace ro/trace.txt" "--record ro/demo.keys"; do
  # shellcheck disable=SC2086
  "$bin" --headless --frames 3 --dir "$src/data" $args > /dev/null 2> err.txt
  status=$?
  [[ $status -eq 1 ]] || fail "$args: exit status $status"
  grep -q "ro/.*: Read-only file system" err.txt || fail "$args said: $(cat err.txt)"
done
umount ro

umount "$scratch/disk"
[[ $failures -eq 0 ]] && echo "full_disk: all passed"
exit $((failures > 0))
