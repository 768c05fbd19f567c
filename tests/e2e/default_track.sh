#!/usr/bin/env bash
# A drive on the default track, its trace and pictures pinned: any change to
# what the game shows or how it moves shows here. If a change is meant (new
# content, a fixed fault), look at the frames, then pin the new values. The
# drive runs once per ray kernel this processor has (HOVERPAD_RAY_KERNEL),
# each to the same pins.
# usage: default_track.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
source "$src/tests/support/ray_kernels.sh"
kernels=$(ray_kernels "$bin") || fail "the ray kernels the binary takes"

drive() {   # kernel
  local k=$1
  mkdir "$scratch/$k" && cp "$src"/data/* "$scratch/$k" && cd "$scratch/$k" || { fail "$k: no scratch"; return; }
  HOVERPAD_RAY_KERNEL=$k "$bin" --headless --keys "$src/tests/e2e/default_track.keys" --dump dump \
    --trace trace.txt > out.txt
  status=$?
  [[ $status -eq 0 ]] || fail "$k: the drive exited with $status"
  [[ $(ls dump | wc -l) -eq 360 ]] || fail "$k: $(ls dump | wc -l) frames dumped, not 360"
  [[ $(head -c 17 out.txt) == "Loading textures " ]] || fail "$k: loading line: $(head -c 40 out.txt)"

  trace=$(sha256sum trace.txt | cut -c1-64)
  [[ $trace == 826548250bb0bff87f37f2be86d78f5e0b4efbdec4a0785b5592224d7b41367b ]] \
    || fail "$k: trace digest $trace"
  while read -r frame digest; do
    got=$(python3 "$src/tests/support/png_info.py" --digest "dump/frame-$(printf %06d "$frame").png")
    [[ $got == "$digest" ]] || fail "$k: frame $frame digest $got"
  done <<'PINS'
1 3a93aaa98cf578f709459d5a7ce0b5086ee95cbaf7b1855c076901a78a40b3c7
60 449966dc2b6f7b8880bcd8aafa15529cf11780759b6f050af9fbcfaf75b8d3e2
120 1c3ea12017880fe1011367dd4bc6133ff8a170115b21d4dbbd459988ea16465c
230 046fe0426ef0447edf496ace9f4264ed151585d330eb19cef88f5373a006dfda
300 b15db95b09dba8759e7fb174abe9677610626676b7f9d138e1f201eead8726df
360 65e9d0d89452e1dc9cea3561d0120b64b4819071512486a4dfac3179f5cc3690
PINS
  echo "default track, $k kernel: driven"
}
for k in $kernels; do drive "$k"; done

[[ $failures -eq 0 ]] && echo "default track: all pinned values hold, kernels: $(echo $kernels)"
exit $((failures > 0))
