#!/usr/bin/env bash
# The pinned drives (the default track, the 200-wall track, each installed
# track's) and the two-wall track where one bit of a ray's cosine picks the
# wall (tests/game/rounded_ray_test.cpp) give the same trace and the same
# frames, byte for byte, on every kind of x86-64: as the machine runs them,
# with glibc's SSE2 code in place of its AVX2 and FMA code, and under qemu
# emulating a Westmere CPU (no AVX, no FMA; the ray search takes its SSE2
# kernel there), where qemu-x86_64 is installed. The C library's sin and cos
# differed in the last bit between such machines.
#
# Given ARCH and CROSS_HOVERPAD, the game cross-built for that CPU
# (scripts/cross ARCH: aarch64, where char is unsigned and gcc would fuse
# multiplies and adds; s390x, big-endian), the same drives run under
# qemu-ARCH (the default, the 200-wall and the two-wall drives once per ray
# kernel that CPU has), each to this build's trace, frames and kept best
# lap (a lap of crossover, whose file is named by a digest of the track).
# Skips (77) where that build or qemu-ARCH is missing.
# GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,... changes glibc's choice of its own
# maths and string code only, not the game's ray kernel: that is chosen by
# __builtin_cpu_supports, which asks the CPU itself (the "-sse2" runs below
# still take the AVX2 kernel where the machine has it). Only qemu-x86_64
# -cpu Westmere runs the SSE2 kernel as an older CPU would.
# usage: same_everywhere.sh HOVERPAD SOURCE_DIR SCRATCH_DIR [ARCH CROSS_HOVERPAD]
set -uo pipefail
bin=$1 src=$2 scratch=$3 arch=${4:-} cross=${5:-}
if [[ -n $arch ]]; then
  [[ -x $cross ]] || { echo "skipped: no $arch build at $cross (scripts/cross $arch makes it)"; exit 77; }
  command -v "qemu-$arch" > /dev/null || { echo "skipped: no qemu-$arch (Debian: qemu-user)"; exit 77; }
  runner=("qemu-$arch" -L "/usr/$arch-linux-gnu")
fi
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# drive NAME DIR KEYS OPTIONS COMMAND...: the drive on the track in DIR (with
# the default pictures) by COMMAND (the binary, after what runs it), its
# trace, sound track, frames and the files it keeps as one checksum a file
# in NAME.sums.
drive() {
  local name=$1 dir=$2 keys=$3 options=$4
  shift 4
  mkdir -p "$name/kept" && cp "$src"/data/*.pcx "$name" && cp "$dir"/* "$name" || return 1
  # shellcheck disable=SC2086  # OPTIONS is words
  (cd "$name" && XDG_DATA_HOME=$PWD/kept XDG_CONFIG_HOME=$PWD/config "$@" --headless --keys "$keys" $options \
    --dump dump --trace trace.txt --sound-out sound.wav > out.txt 2> err.txt)
  local status=$?
  [[ $status -eq 0 ]] || { fail "$name exited with $status: $(head -c 300 "$name/err.txt")"; return 1; }
  (cd "$name" && sha256sum trace.txt sound.wav dump/* && find kept -type f | sort | xargs -r sha256sum) > "$name.sums"
}

# same NAME KIND: NAME's drive as KIND gives what the plain run gave. A frame
# whose PNG bytes differ counts as the same when its palette and indices are
# (another CPU's zlib may pack the same picture otherwise).
same() {
  local diffs=0 file
  while read -r file; do
    if [[ $file == dump/*.png && -f $2/$file && -f $1/$file ]] \
      && [[ $(python3 "$src/tests/support/png_info.py" --digest "$2/$file") \
         == $(python3 "$src/tests/support/png_info.py" --digest "$1/$file") ]]; then
      continue
    fi
    [[ $diffs -lt 3 ]] && echo "$1: $file differs from the plain run's"
    diffs=$((diffs + 1))
  done < <(diff "$2.sums" "$1.sums" | awk '/^[<>]/ {print $3}' | sort -u)
  [[ $diffs -eq 0 ]] || fail "$1: $diffs of the trace, frames and kept files differ from the plain run"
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

# NAME DIR KEYS [OPTIONS]: the drives, the installed tracks' as tracks.sh pins them.
drives=("default $src/data $src/tests/e2e/default_track.keys"
        "big $src/bench/tracks/big $src/tests/e2e/big_track.keys"
        "two_walls $scratch/two_walls_track $scratch/two_walls_track/keys")
for keys in "$src"/tests/e2e/track_drives/*.keys; do
  track=$(basename "$keys" .keys)
  drives+=("$track $src/tracks/$track $keys")
done
drives+=("crossover_lap $src/tracks/crossover $src/tests/e2e/track_drives/crossover.keys --laps 1 --keep-best")

if [[ -n $arch ]]; then
  source "$src/tests/support/ray_kernels.sh"
  kernels=$(ray_kernels "$cross" "${runner[@]}") || fail "the ray kernels the $arch build takes"
fi
ran=0
for d in "${drives[@]}"; do
  read -r name dir keys options <<< "$d"
  drive "$name" "$dir" "$keys" "$options" "$bin" || continue
  ran=$((ran + 1))
  if [[ -n $arch ]]; then
    # Every kernel on the drives where the kernels' choices are pinned, the
    # automatic one on the installed tracks: emulated runs are slow.
    local_kernels=auto
    [[ " default big two_walls " == *" $name "* ]] && local_kernels=$kernels
    for k in $local_kernels; do
      drive "$name-$arch-$k" "$dir" "$keys" "$options" env HOVERPAD_RAY_KERNEL="$k" "${runner[@]}" "$cross" \
        && same "$name-$arch-$k" "$name"
    done
    continue
  fi
  # glibc's SSE2 code; the game's kernel stays as the CPU has it (see above).
  drive "$name-sse2" "$dir" "$keys" "$options" env GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA,-AVX,-FMA4 "$bin" \
    && same "$name-sse2" "$name"
  # qemu cannot run a binary built with AddressSanitizer (its shadow memory).
  if [[ ${HOVERPAD_SANITIZE:-OFF} == ON ]]; then
    echo "$name under qemu: skipped, the sanitizers' build"
  elif ! command -v qemu-x86_64 > /dev/null; then
    echo "$name under qemu: skipped, no qemu-x86_64 (Debian: qemu-user)"
  elif ! qemu-x86_64 -cpu Westmere /bin/true 2> /dev/null; then
    echo "$name under qemu: skipped, qemu-x86_64 -cpu Westmere does not run here"
  else
    drive "$name-westmere" "$dir" "$keys" "$options" qemu-x86_64 -cpu Westmere "$bin" && same "$name-westmere" "$name"
  fi
done

[[ $ran -eq ${#drives[@]} ]] || fail "only $ran of the ${#drives[@]} drives ran"
[[ -n $(find crossover_lap/kept -name 'best-*.ghost') ]] || fail "the lap of crossover kept no best lap"
if [[ $failures -gt 0 && -n $arch ]]; then
  echo "($cross is made by scripts/cross $arch, not by this build: after a change, make it again)"
elif [[ $failures -eq 0 ]]; then
  if [[ -n $arch ]]; then
    echo "same on $arch: the ${#drives[@]} drives alike under qemu-$arch, kernels: $(echo $kernels)"
  else
    echo "same everywhere: the ${#drives[@]} drives alike on every CPU variant tried"
  fi
fi
exit $((failures > 0))
