#!/usr/bin/env bash
# The standalone program as the only client of its X server, as in a kiosk started with xinit: a
# server that ends (run-on-bare-display.sh --end-with-last-client; a desktop's own server resets)
# the moment its last client leaves. The program's check for a display must not be that last
# client: the server is still there once the program holds its connections, and the window comes.
# The server and its clients are seen from the server's side (its sockets in /proc/net/unix), since
# a client of the test's own would keep the server going and hide the fault.
#
#   program-alone-on-its-server.sh <program>
set -u
program="$1"
work="$(mktemp -d)"
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$work"' EXIT

[ -n "${DISPLAY:-}" ] || { echo "no display: run under run-on-bare-display.sh --end-with-last-client"; exit 1; }
address="@/tmp/.X11-unix/X${DISPLAY#:}"

# The server's sockets on its own address: listening (state 01) while it runs, and one connected
# (state 03) for each client.
sockets() { awk -v path="$address" -v state="$1" '$6 == state && $8 == path' /proc/net/unix | wc -l; }
serving() { [ "$(sockets 01)" -gt 0 ]; }

serving || { echo "FAIL: no X server listens on $DISPLAY"; exit 1; }

mkdir -p "$work/home"
HOME="$work/home" "$program" > "$work/out" 2>&1 &
pid=$!

# The program's check and the toolkit's own connection, both held.
for _ in $(seq 1 300); do
    [ "$(sockets 03)" -ge 2 ] && break
    if ! serving; then
        echo "FAIL: the X server ended as the program started: the program left it without a client"
        echo "program's output: $(head -c 2000 "$work/out")"
        exit 1
    fi
    sleep 0.1
done

for _ in $(seq 1 300); do
    if xwininfo -root -tree 2>/dev/null | grep -q '"Tessivox"'; then
        echo "standalone program alone on its server: passed"
        exit 0
    fi
    serving || { echo "FAIL: the X server ended before the program's window came"; exit 1; }
    sleep 0.1
done

echo "FAIL: the program alone on its server showed no window in 30 s (clients: $(sockets 03)): $(head -c 2000 "$work/out")"
exit 1
