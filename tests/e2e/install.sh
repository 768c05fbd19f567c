#!/usr/bin/env bash
# cmake --install: the binary in bin/, the default content in share/hoverpad/,
# and the installed game finds its content when started where there is no track.
# usage: install.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch/elsewhere" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$(dirname "$bin")" --prefix "$scratch/prefix" > /dev/null || fail "cmake --install failed"
[[ -x $scratch/prefix/bin/hoverpad ]] || fail "no bin/hoverpad"
for f in "$src"/data/*; do
  cmp -s "$f" "$scratch/prefix/share/hoverpad/$(basename "$f")" || fail "share/hoverpad/$(basename "$f") is not data/'s"
done

cd "$scratch/elsewhere" || exit 1
"$scratch/prefix/bin/hoverpad" --headless --frames 3 --trace trace.txt > out.txt
status=$?
[[ $status -eq 0 ]] || fail "the installed game exited with $status: $(cat out.txt)"
[[ $(wc -l < trace.txt) -eq 3 ]] || fail "the trace was not written here"
grep -q "^Loading textures \.\.*$" out.txt || fail "loading line: $(cat out.txt)"

# A track here wins over the installed one; --dir wins over both.
printf '0\n0\n' > track
"$scratch/prefix/bin/hoverpad" --headless --frames 1 > out.txt
[[ $(head -c 18 out.txt) == "Loading textures C" ]] || fail "the local track was not used: $(cat out.txt)"
mkdir -p nothing
"$scratch/prefix/bin/hoverpad" --headless --frames 1 --dir nothing > out.txt
[[ $? -eq 1 && $(cat out.txt) == "Couldn't open track" ]] || fail "--dir: $(cat out.txt)"

[[ $failures -eq 0 ]] && echo "install: all passed"
exit $((failures > 0))
