#!/usr/bin/env bash
# The pinned drives (the default track, the 200-wall track) and the two-wall
# track where one bit of a ray's cosine picks the wall (tests/game/
# rounded_ray_test.cpp) give the same trace and the same frames, byte for
# byte, on every kind of x86-64: as the
# machine runs them, with glibc's SSE2 code in place of its AVX2 and FMA
# code, and under qemu emulating a Westmere CPU (no AVX, no FMA; the ray
# search takes its SSE2 kernel there), where qemu-x86_64 is installed. The
# C library's sin and cos differed in the last bit between such machines.
# GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,... changes glibc's choice of its own
# maths and string code only, not the game's ray kernel: that is chosen by
# __builtin_cpu_supports, which asks the CPU itself (the "-sse2" runs below
# still take the AVX2 kernel where the machine has it). Only qemu-x86_64
# -cpu Westmere runs the SSE2 kernel as an older CPU would.
# usage: same_everywhere.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# drive NAME DIR KEYS [COMMAND PREFIX...]: the drive on the track in DIR
# (with the default pictures), its trace and frames as one checksum a file
# in NAME.sums.
drive() {
  local name=$1 dir=$2 keys=$3
  shift 3
  mkdir -p "$name" && cp "$src"/data/*.pcx "$name" && cp "$dir"/* "$name" || return 1
  (cd "$name" && "$@" "$bin" --headless --keys "$keys" --dump dump --trace trace.txt > out.txt 2> err.txt)
  local status=$?
  [[ $status -eq 0 ]] || { fail "$name exited with $status: $(head -c 300 "$name/err.txt")"; return 1; }
  (cd "$name" && sha256sum trace.txt dump/*) > "$name.sums"
}

# same NAME KIND: NAME's drive as KIND gives what the plain run gave.
same() {
  local diffs
  diffs=$(diff "$2.sums" "$1.sums" | grep -c '^>')
  [[ $diffs -eq 0 ]] || fail "$1: $diffs of the trace and frames differ from the plain run ($(diff "$2.sums" "$1.sums" | grep '^>' | head -3 | awk '{print $3}' | tr '\n' ' '))"
}

# The two walls on one segment, textures from a picture of a colour a row.
mkdir -p two_walls_track && cd two_walls_track || exit 1
cat > track <<'TRACK'
2
t1.pcx 0 68 319 72
t1.pcx 318 152 2 66
2
0.16596763363699185 1.477072380959832 0.8522583442647683 0.5320463453250011 1
0.8522583442647683 0.5320463453250011 0.16596763363699185 1.477072380959832 2
TRACK
printf '1 +left\n110 -left\n115 +right\n153 +esc\n' > keys
python3 - <<'PY'
# 320x200, 8 bits, run-length coded, pixel = row, a palette of distinct colours.
import struct
header = struct.pack('<4B6H48sBB2H', 10, 5, 1, 8, 0, 0, 319, 199, 320, 200, bytes(48), 0, 1, 320, 1)
rows = b''.join(bytes([0xC0 + 40, y]) * 8 for y in range(200))   # eight runs of 40 a row
palette = b'\x0c' + b''.join(bytes([c * 37 % 256, c * 91 % 256, c * 53 % 256]) for c in range(256))
open('t1.pcx', 'wb').write(header.ljust(128, b'\0') + rows + palette)
PY
cd .. || exit 1

tracks=("default $src/data $src/tests/e2e/default_track.keys"
        "big $src/bench/tracks/big $src/tests/e2e/big_track.keys"
        "two_walls $scratch/two_walls_track $scratch/two_walls_track/keys")
ran=0
for t in "${tracks[@]}"; do
  read -r name dir keys <<< "$t"
  drive "$name" "$dir" "$keys" || continue
  # glibc's SSE2 code; the game's kernel stays as the CPU has it (see above).
  drive "$name-sse2" "$dir" "$keys" env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX,-FMA4 \
    && same "$name-sse2" "$name"
  ran=$((ran + 1))
  # qemu cannot run a binary built with AddressSanitizer (its shadow memory).
  if [[ ${HOVERPAD_SANITIZE:-OFF} == ON ]]; then
    echo "$name under qemu: skipped, the sanitizers' build"
  elif ! command -v qemu-x86_64 > /dev/null; then
    echo "$name under qemu: skipped, no qemu-x86_64 (Debian: qemu-user)"
  elif ! qemu-x86_64 -cpu Westmere /bin/true 2> /dev/null; then
    echo "$name under qemu: skipped, qemu-x86_64 -cpu Westmere does not run here"
  else
    drive "$name-westmere" "$dir" "$keys" qemu-x86_64 -cpu Westmere && same "$name-westmere" "$name"
  fi
done

[[ $ran -eq 3 ]] || fail "only $ran of the 3 drives ran"
[[ $failures -eq 0 ]] && echo "same everywhere: the pinned drives alike on every CPU variant tried"
exit $((failures > 0))
