#!/usr/bin/env bash
# The correctly rounded functions give the same bits in WebAssembly as here:
# tests/maths/digest/trig_digest.cpp and maths/ built with emscripten (em++)
# and run by node print the digest the native build prints. Skips (77)
# where em++ or node is missing.
# usage: same_in_webassembly.sh NATIVE_TRIG_DIGEST SOURCE_DIR SCRATCH_DIR
set -uo pipefail
native=$1 src=$2 scratch=$3
command -v em++ > /dev/null || { echo "skipped: no em++ (Debian: emscripten)"; exit 77; }
command -v node > /dev/null || { echo "skipped: no node (Debian: nodejs)"; exit 77; }
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1

# Each file compiled alone, linked without the JavaScript optimiser (which
# needs node's acorn module, not always there).
for f in "$src"/tests/maths/digest/trig_digest.cpp "$src"/maths/*.cpp; do
  em++ -O2 -std=c++17 -ffp-contract=off -fno-fast-math -I"$src" -c "$f" -o "$(basename "$f" .cpp).o" \
    || { echo "FAIL: em++ could not compile $f"; exit 1; }
done
em++ -O0 -sENVIRONMENT=node ./*.o -o trig_digest.js || { echo "FAIL: em++ could not link"; exit 1; }
# Node 18 and later fetch the .wasm file by URL unless told not to.
flags=()
node --no-experimental-fetch -e 0 2> /dev/null && flags=(--no-experimental-fetch)
wasm=$(node "${flags[@]}" trig_digest.js) || { echo "FAIL: node could not run the WebAssembly build"; exit 1; }
here=$("$native")
[[ $wasm == "$here" ]] || { echo "FAIL: WebAssembly digest $wasm, here $here"; exit 1; }
echo "the same in WebAssembly: $wasm"
