#!/bin/sh
# The standalone program on a machine with no display at all (run by run-without-display.sh):
# one clear line and a non-zero status, never a crash.
#
#   program-without-display.sh <program>
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

out="$(HOME="$work" "$1" 2>&1)"; status=$?
if [ $status -eq 0 ] || [ $status -ge 128 ]; then
    echo "FAIL: without a display the status was $status: $out"
    exit 1
fi
echo "$out" | grep -q "no display" || { echo "FAIL: without a display it said: $out"; exit 1; }
echo "standalone program without a display: passed"
