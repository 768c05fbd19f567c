#!/usr/bin/env bash
# The page's drives (tests/e2e/web.sh) with the game built with emscripten's
# checks (./web --checked): only the functions the waits unwind through are
# instrumented for them (CMakeLists.txt's may_sleep), and a wait through any
# other function traps here, where the drives would pass by luck or fail
# far from the cause. Skips (77) as web.sh does.
# usage: web_checked.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
if [[ $(id -u) -ne 0 ]]; then
  for p in chromium emscripten binaryen node-acorn nodejs; do
    have "$p" || { echo "SKIP: $p is not installed and this is not root"; exit 77; }
  done
fi
"$src/web" --checked --build "$scratch/site" > /dev/null || { echo "FAIL: ./web --checked --build"; exit 1; }
HOVERPAD_WEB_SITE=$scratch/site bash "$src/tests/e2e/web.sh" "$bin" "$src" "$scratch/drives"
