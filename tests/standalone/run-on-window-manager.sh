#!/usr/bin/env bash
# Runs a program on a virtual X server of its own with a real window manager, openbox, on it, as a
# user's desktop has; the program starts once openbox owns the screen's WM selection. The server
# picks a free display number itself and reports it, so that several of these can start at once.
#
#   run-on-window-manager.sh [--screen <w>x<h>] [--desktop-scale <n>] [--no-window-manager] <program> [arguments...]
#
# --screen: the screen's size (1920x1080 unless given). --desktop-scale: the desktop's own scale,
# served as its settings daemon does (the window scale, and the DPI 96 times it). --no-window-manager:
# the same server with none.
#
# The program learns what it runs on from TESSIVOX_WINDOW_MANAGER ("openbox" or "none"); when
# openbox is not installed it runs with "none" and TESSIVOX_NO_WINDOW_MANAGER saying why, so that
# its window-manager tests skip with that reason.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
screen=1920x1080
desktop_scale=1
manager=openbox
while [ $# -gt 0 ]; do
    case "$1" in
        --screen) screen="$2"; shift 2 ;;
        --desktop-scale) desktop_scale="$2"; shift 2 ;;
        --no-window-manager) manager=none; shift ;;
        *) break ;;
    esac
done

work="$(mktemp -d)"
pids=()
# The server's clients end first, then the server.
stop_all()
{
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
        kill "${pids[i]}" 2>/dev/null
        wait "${pids[i]}" 2>/dev/null
    done
    rm -rf "$work"
}
trap stop_all EXIT

# -noreset: by default the server resets as its last client leaves and refuses whoever connects
# meanwhile, which a test's probes, each a client that comes and goes, would meet now and then.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3> "$work/display" 2> "$work/server.log" &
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
    echo "run-on-window-manager: the virtual X server did not start"
    cat "$work/server.log"
    exit 1
fi
export DISPLAY=":$number"

if [ "$desktop_scale" != 1 ]; then
    mkfifo "$work/xsettings"
    python3 "$here/x11_desktop.py" xsettings "$desktop_scale" > "$work/xsettings" &
    pids+=("$!")
    read -r ready < "$work/xsettings"
    [ "$ready" = ready ] || { echo "run-on-window-manager: the desktop's settings could not be served"; exit 1; }
fi

if [ "$manager" = openbox ]; then
    if command -v openbox > /dev/null 2>&1; then
        # Its own configuration folders: nothing of the user's or of another run.
        mkdir -p "$work/config" "$work/cache"
        XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" openbox --sm-disable > "$work/openbox.log" 2>&1 &
        pids+=("$!")
        if ! python3 "$here/x11_desktop.py" wait-wm 20; then
            echo "run-on-window-manager: openbox did not take the screen"
            cat "$work/openbox.log"
            exit 1
        fi
    else
        manager=none
        export TESSIVOX_NO_WINDOW_MANAGER="openbox is not installed (Debian package openbox; tools/setup.sh installs it)"
    fi
fi

export TESSIVOX_WINDOW_MANAGER="$manager" TESSIVOX_DESKTOP_SCALE="$desktop_scale"
"$@"
status=$?
exit $status
