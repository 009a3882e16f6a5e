#!/bin/sh
# Runs a program with DISPLAY unset beside a virtual 1920x1080x24 X server that answers as display
# :0, where the toolkit looks when DISPLAY is unset. Run by run-without-display.sh, whose private
# namespaces reach no other X server and leave :0 free (the server takes no lock file, which would
# be the machine's).
#
#   on-display-zero.sh <program> [arguments...]
set -u
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

Xvfb :0 -nolock -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$work/display" 2> "$work/server.log" &
server=$!

ready=""
for _ in $(seq 1 100); do
    ready="$(tr -dc '0-9' < "$work/display")"
    [ -n "$ready" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done

if [ "$ready" != 0 ]; then
    echo "on-display-zero: the virtual X server did not start as :0"
    cat "$work/server.log"
    exit 1
fi

unset DISPLAY
"$@"
status=$?
exit $status
