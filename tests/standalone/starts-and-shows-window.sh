#!/usr/bin/env bash
# Starts the standalone program on the current (virtual) display with no sound card, waits for its
# window to appear, and stops it again.
set -u
program="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

if [ -z "${DISPLAY:-}" ]; then
    echo "no display: run under xvfb-run"
    exit 1
fi

HOME="$home" "$program" > "$home/out.txt" 2>&1 &
pid=$!

shown=1
for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "the program ended before showing its window:"
        cat "$home/out.txt"
        exit 1
    fi
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tessivox"'; then
        shown=0
        break
    fi
    sleep 0.1
done

kill -TERM "$pid" 2>/dev/null
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -KILL "$pid" 2>/dev/null

[ $shown -eq 0 ] || { echo "no window named Tessivox appeared"; cat "$home/out.txt"; }
exit $shown
