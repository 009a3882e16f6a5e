#!/bin/sh
# The standalone program started with DISPLAY unset beside an X server that answers as :0 (run by
# run-on-bare-display.sh --unset-display): it opens its window there, as the toolkit does, and
# does not take itself for a program without a display.
#
#   program-with-display-unset.sh <program>
set -u
work="$(mktemp -d)"
program=""
trap '[ -n "$program" ] && kill -KILL "$program" 2>/dev/null; rm -rf "$work"' EXIT

HOME="$work" "$1" > "$work/out" 2>&1 &
program=$!

for _ in $(seq 1 300); do
    if xwininfo -display :0 -root -tree 2>/dev/null | grep -q '"Tessivox"'; then
        echo "standalone program with DISPLAY unset: passed"
        exit 0
    fi
    if ! kill -0 "$program" 2>/dev/null; then
        echo "FAIL: with DISPLAY unset and :0 answering, the program ended: $(cat "$work/out")"
        exit 1
    fi
    sleep 0.1
done

echo "FAIL: with DISPLAY unset and :0 answering, no window came in 30 s: $(cat "$work/out")"
exit 1
