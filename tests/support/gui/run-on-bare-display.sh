#!/bin/sh
# Runs a program on a virtual 1920x1080x24 X server of its own, whatever display is in use: no
# window manager runs there, and no client has made the window manager's atoms. The server picks
# a free display number itself and reports it, so that several of these can start at once.
#
#   run-on-bare-display.sh <program> [arguments...]
set -u
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> "$work/server.log" &
server=$!

number=""
for _ in $(seq 1 100); do
    number="$(tr -dc '0-9' < "$work/display")"
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done

if [ -z "$number" ]; then
    echo "run-on-bare-display: the virtual X server did not start"
    cat "$work/server.log"
    exit 1
fi

DISPLAY=":$number" "$@"
status=$?
exit $status
