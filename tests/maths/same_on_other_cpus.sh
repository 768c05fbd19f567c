#!/usr/bin/env bash
# The correctly rounded functions give the same bits on another CPU:
# tests/maths/digest/trig_digest.cpp cross-built for ARCH (scripts/cross
# ARCH: aarch64, where gcc would fuse multiplies and adds and long double
# is 128 bits; s390x, big-endian) and run under qemu-ARCH prints the digest
# the native build prints. Skips (77) where that build or qemu-ARCH is
# missing.
# usage: same_on_other_cpus.sh NATIVE_TRIG_DIGEST ARCH CROSS_TRIG_DIGEST
set -uo pipefail
native=$1 arch=$2 cross=$3
[[ -x $cross ]] || { echo "skipped: no $arch build at $cross (scripts/cross $arch makes it)"; exit 77; }
command -v "qemu-$arch" > /dev/null || { echo "skipped: no qemu-$arch (Debian: qemu-user)"; exit 77; }
there=$("qemu-$arch" -L "/usr/$arch-linux-gnu" "$cross") || { echo "FAIL: qemu-$arch could not run $cross"; exit 1; }
here=$("$native")
[[ $there == "$here" ]] || { echo "FAIL: $arch digest $there, here $here (scripts/cross $arch remakes $cross)"; exit 1; }
echo "the same on $arch: $there"
