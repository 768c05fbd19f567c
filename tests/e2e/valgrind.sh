#!/usr/bin/env bash
# A short headless game on the default track under valgrind's memcheck:
# loading, 50 frames with a few keys, frame dumps and a trace, shut-down.
# No invalid access, no use of undefined values, no definite or indirect leak.
# Runs in the normal build only: valgrind and the sanitizers do not mix, so in
# the sanitizer build (HOVERPAD_SANITIZE=ON, set by tests/CMakeLists.txt) it
# is skipped (77).
# usage: valgrind.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
# (clang links the sanitizers in whole, gcc as shared libraries)
if [[ ${HOVERPAD_SANITIZE:-OFF} == ON ]] || ldd "$bin" 2>/dev/null | grep -qE "lib(a|ub)san" ||
   grep -qa "__asan_init" "$bin"; then
  echo "valgrind: skipped: the binary is built with the sanitizers"
  exit 77
fi
command -v valgrind > /dev/null || { echo "FAIL: valgrind is not installed (apt-get install valgrind)"; exit 1; }
[[ -f $src/data/track ]] || { echo "FAIL: no default track in $src/data"; exit 1; }
rm -rf "$scratch" && mkdir -p "$scratch" && cp -R "$src/data/." "$scratch/" && cd "$scratch" || exit 1

cat > keys.txt <<'KEYS'
# drive off, steer both ways, brake, and a few bytes the game does not use
1 +up
12 +left
20 -left +right
28 -right 2a aa e0 2a e0 aa
34 -up +down
42 -down 81 e0 e0 ff 00
KEYS
valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
  --log-file=valgrind.txt "$bin" --headless --frames 50 --keys keys.txt --trace trace.txt --dump dump > out.txt
status=$?
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
if [[ $status -ne 0 ]]; then
  fail "exit status $status under valgrind; its report:"
  cat valgrind.txt
fi
grep -q "ERROR SUMMARY: 0 errors" valgrind.txt || fail "$(grep "ERROR SUMMARY" valgrind.txt)"
[[ $(wc -l < trace.txt) -eq 50 ]] || fail "the trace has $(wc -l < trace.txt) lines, not 50"
[[ $(ls dump | wc -l) -eq 50 ]] || fail "$(ls dump | wc -l) frames dumped, not 50"
grep -E "ERROR SUMMARY|definitely lost|indirectly lost" valgrind.txt | sed 's/^==[0-9]*== */valgrind: /'
[[ $failures -eq 0 ]] && echo "valgrind: all passed"
exit $((failures > 0))
