#!/bin/bash
# The shipped content must be exactly what the generator writes.
# Usage: check_content.sh MAKE_CONTENT DATA_DIR
# Runs MAKE_CONTENT into a fresh directory and compares every file with
# DATA_DIR, both ways and in subdirectories too: a file missing, extra or
# different fails the check.
set -u

if [ $# -ne 2 ]; then
    echo "usage: $0 MAKE_CONTENT DATA_DIR" >&2
    exit 2
fi
generator=$1
data=$2
if [ ! -x "$generator" ]; then
    echo "check_content: $generator is not an executable" >&2
    exit 2
fi
if [ ! -d "$data" ]; then
    echo "check_content: $data is not a directory" >&2
    exit 2
fi

fresh=$(mktemp -d "${TMPDIR:-/tmp}/hoverpad-content.XXXXXX") || exit 2
trap 'rm -rf "$fresh"' EXIT

if ! "$generator" "$fresh" >/dev/null; then
    echo "check_content: $generator failed" >&2
    exit 1
fi

status=0
made_files=$(cd "$fresh" && find . -type f | sort)
for name in $made_files; do
    name=${name#./}
    made=$fresh/$name
    if [ ! -f "$data/$name" ]; then
        echo "check_content: $name is made by the generator but missing from $data"
        status=1
    elif ! cmp -s "$made" "$data/$name"; then
        echo "check_content: $data/$name differs from the generator's output:"
        cmp "$made" "$data/$name" 2>&1 | head -n 1
        case "$name" in track | */track | */description) diff "$made" "$data/$name" | head -n 20 ;; esac
        status=1
    fi
done
for name in $(cd "$data" && find . -type f | sort); do
    name=${name#./}
    if [ ! -e "$fresh/$name" ]; then
        echo "check_content: $data/$name is not made by the generator"
        status=1
    fi
done

if [ $status -eq 0 ]; then
    echo "check_content: $data matches the generator ($(echo "$made_files" | wc -w) files)"
fi
exit $status
