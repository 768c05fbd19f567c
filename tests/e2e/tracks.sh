#!/usr/bin/env bash
# The installed tracks: --list-tracks names each with its description, each
# passes --check without a finding, --track finds them by name or directory,
# and a drive on each is pinned, trace and pictures, as default_track.sh pins
# the default one; the drives run once per ray kernel this processor has, each
# to the same trace and frames, byte for byte. If a change is meant (new
# content, a fixed fault), look at the frames, then pin the new values.
# usage: tracks.sh HOVERPAD SOURCE_DIR SCRATCH_DIR
set -uo pipefail
bin=$1 src=$2 scratch=$3
rm -rf "$scratch" && mkdir -p "$scratch" && cd "$scratch" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
names="crossover docklands moorland speedway"
export XDG_DATA_HOME=$scratch/data   # none of the user's own tracks

# The list: the default track, then a name, where it comes from and a description a line, by name.
listed=$("$bin" --list-tracks) || fail "--list-tracks exited with $?"
[[ $(echo "$listed" | awk '{print $1}' | xargs) == "default $names" ]] || fail "--list-tracks: $listed"
[[ $(echo "$listed" | awk '{print $2}' | xargs) == "default installed installed installed installed" ]] \
  || fail "--list-tracks: the sources: $listed"
for name in $names; do
  grep -qxF "$(cat "$src/tracks/$name/description")" <(echo "$listed" | sed -E 's/^[a-z]+ +[a-z]+ +//') \
    || fail "--list-tracks: no description of $name"
done

for name in $names; do
  out=$("$bin" --check "$name"); status=$?
  [[ $status -eq 0 && $out == */$name/track:\ 0\ errors,\ 0\ warnings ]] || fail "--check $name ($status): $out"
done

# By name, by directory, and the wrong ways.
"$bin" --headless --frames 2 --track speedway --trace by-name.txt > /dev/null || fail "--track speedway"
"$bin" --headless --frames 2 --track "$src/tracks/speedway" --trace by-dir.txt > /dev/null || fail "--track DIR"
cmp -s by-name.txt by-dir.txt || fail "--track by name and by directory differ"
out=$("$bin" --headless --frames 2 --track nosuch 2>&1); status=$?
[[ $status -eq 2 && $out == *"no track 'nosuch'"* ]] || fail "--track nosuch ($status): $out"
out=$("$bin" --check "$src/tracks/speedway/track" 2>&1); status=$?
[[ $status -eq 2 && $out == *"is a file: name the directory the track is in ('$src/tracks/speedway'), or a package (NAME.hoverpad)" ]] \
  || fail "--check of the track file ($status): $out"
out=$("$bin" --headless --frames 2 --track speedway --dir . 2>&1); status=$?
[[ $status -eq 2 ]] || fail "--track with --dir ($status): $out"

# The drives, then the pinned digests: of each trace, and of chosen frames.
# The first kernel's drives are pinned; every other kernel's must be the same.
source "$src/tests/support/ray_kernels.sh"
kernels=$(ray_kernels "$bin") || fail "the ray kernels the binary takes"
first=$(echo "$kernels" | head -n 1)
for k in $kernels; do
  mkdir -p "$k"
  for name in $names; do
    HOVERPAD_RAY_KERNEL=$k "$bin" --headless --track "$name" --keys "$src/tests/e2e/track_drives/$name.keys" \
      --dump "$k/dump-$name" --trace "$k/trace-$name.txt" > "out-$name.txt"
    status=$?
    [[ $status -eq 0 ]] || fail "$name, $k kernel: the drive exited with $status"
    if [[ $k != "$first" ]]; then
      cmp -s "$first/trace-$name.txt" "$k/trace-$name.txt" || fail "$name, $k kernel: another trace"
      diff -rq "$first/dump-$name" "$k/dump-$name" > /dev/null || fail "$name, $k kernel: other frames"
    fi
  done
done
cd "$first" || exit 1
while read -r name what digest; do
  if [[ $what == trace ]]; then
    got=$(sha256sum "trace-$name.txt" | cut -c1-64)
  else
    got=$(python3 "$src/tests/support/png_info.py" --digest "dump-$name/frame-$(printf %06d "$what").png")
  fi
  [[ $got == "$digest" ]] || fail "$name: $what digest $got"
done <<'PINS'
speedway trace 910aa4b3eccc69b1830ddba3508dc3fcb707263a6cde4f0d18967e04537ce497
speedway 1 9c16b23bfe0cf3f499bfd5caa386adb898d924c4908f8e3eb5f874a17f8b8dd2
speedway 120 ebf1d1f0aa64de649091736f038a6a1896ce1660cc19c2937674590a75c755c7
speedway 300 10fb5482426b27b1598413dd342fa3e314bc2ff52fbf389440e744fb1fc43bb2
speedway 420 d1fdc31213919787d9ee00f496a36de39e69d1a48ed469c7166eba88c3c96364
docklands trace 1a6217258be003cff7c5de644c4d559d1a5f97fbef007241de07a074b9df8faf
docklands 1 1c7c6ec6eea7b34a282482e808988222e41316fae239c09ae09418b02e746466
docklands 120 ee2f9d92fb99b9803b044e332e925e9857c93c0eda28460b671a3c7854e56353
docklands 300 04123fc4e796b9388a9674dec1b7e9fb7607ea70d2ca2f0db0457647872d2d36
docklands 420 0be61731634b9559117b3c3b833017f2c007c77289a716b48d0665aa1c4c0f73
moorland trace 73beb7bdd6e7c022a3a16e92282e72815f08665d56d27dd911633a99a57a97eb
moorland 1 d2fe7a3a88132315907987b28115bad8e479a85093ab7d5629d7133d483a51cf
moorland 120 f5f4b3cdd9797bf6e6c3acc582a07e7f040d15fe7983044bb42cf7c3d0c19835
moorland 300 9d0c32eb3fb71661c03fe28311d3442550f8500a5b10d9f362f6b53d1c8418bc
moorland 420 21bae240a69f6df8243a3e0e1c97a29258f4ed802e61881c8b0d0edfea3bdb47
crossover trace 7e261eb55b514ca9166236b1461a166900dee145fc94fa6a6f67b1a22d5b7070
crossover 1 7f51e368848ee95a74da137e9bc7a005542a2c014c6efb91f1356de8971e2a4b
crossover 120 55a3b1d2f2f48f296110b50eced4f6a12c693b69b4a2cfdb74b5a91fcf1b1215
crossover 300 145be4afc7343652441df7cfe8181610f45bd003f27f58e8b85c48319be79084
crossover 420 69e2b1187585867075f64818805424e7ca4086aac3cb9cddf2f6f4a7cd37dd6b
PINS

[[ $failures -eq 0 ]] && echo "tracks: all passed, kernels: $(echo $kernels)"
exit $((failures > 0))
