#!/usr/bin/env bash
# The standalone program as the only client of its X server, as in a kiosk started with xinit: a
# server that ends (here -terminate; a desktop's own server resets) the moment its last client
# leaves. The program's check for a display must not be that last client: the server is still
# there once the program holds its connections, and the window comes. The clients are counted from
# the server's side (its sockets in /proc/net/unix), since a client of the test's own would keep the
# server going and hide the fault.
#
#   program-alone-on-its-server.sh <program>
set -u
program="$1"
work="$(mktemp -d)"
pids=()
trap 'for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done; rm -rf "$work"' EXIT

: > "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -terminate 3> "$work/display" 2> "$work/server.log" &
server=$!
pids+=("$server")

number=""
for _ in $(seq 1 100); do
    number="$(tr -dc '0-9' < "$work/display")"
    [ -n "$number" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done

if [ -z "$number" ]; then
    echo "FAIL: the virtual X server did not start: $(cat "$work/server.log")"
    exit 1
fi

# How many clients the server has: its accepted sockets (state 03, connected) on its own address.
clients() { awk -v path="@/tmp/.X11-unix/X$number" '$6 == "03" && $8 == path' /proc/net/unix | wc -l; }

mkdir -p "$work/home"
DISPLAY=":$number" HOME="$work/home" "$program" > "$work/out" 2>&1 &
pids+=("$!")

# The program's check and the toolkit's own connection, both held.
for _ in $(seq 1 300); do
    [ "$(clients)" -ge 2 ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "FAIL: the X server ended as the program started: the program left it without a client"
        echo "program's output: $(head -c 2000 "$work/out")"
        exit 1
    fi
    sleep 0.1
done

for _ in $(seq 1 300); do
    if DISPLAY=":$number" xwininfo -root -tree 2>/dev/null | grep -q '"Tessivox"'; then
        echo "standalone program alone on its server: passed"
        exit 0
    fi
    if ! kill -0 "$server" 2>/dev/null; then
        echo "FAIL: the X server ended before the program's window came"
        exit 1
    fi
    sleep 0.1
done

echo "FAIL: the program alone on its server showed no window in 30 s (clients: $(clients)): $(head -c 2000 "$work/out")"
exit 1
