#!/bin/sh
# Runs a program on a virtual 1920x1080x24 X server of its own, whatever display is in use: no
# window manager runs there, and no client has made the window manager's atoms. The server picks
# a free display number itself and reports it, so that several of these can start at once.
#
# With --unset-display the server answers as display :0 and the program runs with DISPLAY unset,
# where the toolkit looks for :0 itself. Only inside run-without-display.sh, whose private
# namespaces reach no other X server and leave :0 free (the server then takes no lock file, which
# would be the machine's).
#
# With --end-with-last-client the server ends as its last client leaves (-terminate), as a server
# started by xinit for one program does.
#
#   run-on-bare-display.sh [--unset-display] [--end-with-last-client] <program> [arguments...]
set -u
work="$(mktemp -d)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT

display_zero=""
if [ "${1:-}" = --unset-display ]; then
    display_zero=":0 -nolock"
    shift
fi

reset="-noreset"
if [ "${1:-}" = --end-with-last-client ]; then
    reset="-terminate"
    shift
fi

# -noreset: by default the server resets as its last client leaves and refuses whoever connects
# meanwhile, which a test's probes, each a client that comes and goes, would meet now and then.
# shellcheck disable=SC2086
Xvfb $display_zero -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp $reset 3> "$work/display" 2> "$work/server.log" &
server=$!

number=""
for _ in $(seq 1 100); do
    number="$(tr -dc '0-9' < "$work/display")"
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done

if [ -z "$number" ] || { [ -n "$display_zero" ] && [ "$number" != 0 ]; }; then
    echo "run-on-bare-display: the virtual X server did not start${display_zero:+ as :0}"
    cat "$work/server.log"
    exit 1
fi

if [ -n "$display_zero" ]; then
    unset DISPLAY
    "$@"
else
    DISPLAY=":$number" "$@"
fi
status=$?
exit $status
