#!/usr/bin/env bash
# The standalone program's window at each interface size, as a user starts it, read from the X
# server. Run under run-on-window-manager.sh: with openbox, with no window manager, or with the
# desktop's own scale. At each size stored in user.xml before the start, the window is the
# editor's size (1330 x 900) with its frame and 26-pixel title bar, times the interface size, times
# the desktop's scale; its corner is the one app.settings keeps, pulled only as far as the window
# needs to fit (the title bar stays on the screen); its size limits for the window manager hold
# it at that size, and it stays so; SIGTERM keeps the corner it had, and the next start at another
# size brings it back to the same pixel.
#
#   window-sizes.sh <program>
set -u
program="$1"
work="$(mktemp -d)"
trap 'kill -KILL $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

if [ -n "${TESSIVOX_NO_WINDOW_MANAGER:-}" ]; then
    echo "SKIP: $TESSIVOX_NO_WINDOW_MANAGER"
    exit 77
fi
[ -n "${DISPLAY:-}" ] || { echo "no display: run under run-on-window-manager.sh"; exit 1; }

desktop="${TESSIVOX_DESKTOP_SCALE:-1}"
home="$work/home"
user_xml="$home/.config/Application Support/Quorvane/Tessivox/user.xml"
app_settings="$home/.app/app.settings"
mkdir -p "$(dirname "$user_xml")" "$(dirname "$app_settings")"
screen_width="$(xwininfo -root | sed -n 's/.*Width: //p')"
screen_height="$(xwininfo -root | sed -n 's/.*Height: //p')"

# The window's size on the screen at an interface size: the toolkit scales the window by the
# interface size in the desktop's units, which the desktop's scale turns into pixels.
scaled() { awk -v n="$1" -v s="$2" -v d="$desktop" 'BEGIN { printf "%d", int(n * s + 0.5) * d }'; }
scale_of() { case "$1" in 1) echo 0.8 ;; 3) echo 1.2 ;; *) echo 1.0 ;; esac; }

# pulled <x> <y> <w> <h>: the corner pulled into the screen as far as the window fits.
pulled()
{
    local x="$1" y="$2" max_x=$((screen_width - $3)) max_y=$((screen_height - $4))
    [ $max_x -lt 0 ] && max_x=0
    [ $max_y -lt 0 ] && max_y=0
    [ "$x" -gt $max_x ] && x=$max_x
    [ "$y" -gt $max_y ] && y=$max_y
    [ "$x" -lt 0 ] && x=0
    [ "$y" -lt 0 ] && y=0
    echo "$x $y"
}

# The program's window, wherever a window manager has put it in a frame of its own.
window_id()
{
    xwininfo -root -tree 2>/dev/null | grep '"Tessivox"' \
        | awk '{ for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9]+x[0-9]+\+/) { split($i, size, "x"); if (size[1] + 0 > 500) { print $1; exit } } }'
}

# geometry <id>: "x y width height" as the X server has it.
geometry()
{
    xwininfo -id "$1" 2>/dev/null | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
                                         /Width:/ { w = $NF } /Height:/ { h = $NF } END { print x, y, w, h }'
}

# limits <id>: "min_w min_h max_w max_h" that the window gives the window manager.
limits()
{
    xprop -id "$1" WM_NORMAL_HINTS 2>/dev/null | awk '/minimum size/ { min = $(NF-2) " " $NF } /maximum size/ { max = $(NF-2) " " $NF }
                                                      END { print min, max }'
}

# until_equal <seconds> <wanted> <command...>: waits until the command prints the wanted text.
until_equal()
{
    local seconds="$1" wanted="$2"; shift 2
    for _ in $(seq 1 $((seconds * 10))); do
        [ "$("$@")" = "$wanted" ] && return 0
        sleep 0.1
    done
    return 1
}

kept() { sed -n "s/.*name=\"$1\" val=\"\(-*[0-9]*\)\".*/\1/p" "$app_settings"; }

# The first corner, in pixels of the screen; after that each start takes the corner the last one kept.
printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowX" val="%s"/>\n  <VALUE name="windowY" val="%s"/>\n</PROPERTIES>\n' \
    $((297 * desktop)) $((76 * desktop)) > "$app_settings"

for size in 1 2 3 1; do
    label="interface size $size (desktop scale $desktop, window manager ${TESSIVOX_WINDOW_MANAGER:-none})"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<user><settings uiSize="%s"/></user>\n' "$size" > "$user_xml"
    scale="$(scale_of "$size")"
    width="$(scaled 1332 "$scale")"
    height="$(scaled 928 "$scale")"
    read -r x y <<< "$(pulled "$(kept windowX)" "$(kept windowY)" "$width" "$height")"
    wanted="$x $y $width $height"

    HOME="$home" "$program" > "$work/program-$size.out" 2>&1 &
    pid=$!
    for _ in $(seq 1 150); do id="$(window_id)"; [ -n "$id" ] && break; sleep 0.1; done

    if [ -z "$id" ]; then
        fail "$label: no window"; cat "$work/program-$size.out"
    else
        until_equal 10 "$wanted" geometry "$id" || fail "$label: the window is $(geometry "$id"), wanted $wanted"
        until_equal 10 "$width $height $width $height" limits "$id" \
            || fail "$label: its size limits are $(limits "$id"), wanted $width x $height"
        sleep 1   # a window whose size limits disagree with it changes size within a second
        [ "$(geometry "$id")" = "$wanted" ] || fail "$label: the window did not stay: $(geometry "$id"), wanted $wanted"
    fi

    kill -TERM "$pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { fail "$label: SIGTERM did not end the program"; kill -KILL "$pid"; }
    wait "$pid" 2>/dev/null
    [ "$(kept windowX) $(kept windowY)" = "$x $y" ] \
        || fail "$label: app.settings keeps the corner $(kept windowX) $(kept windowY), the window was at $x $y"
done

[ $failures -eq 0 ] && echo "window sizes: all checks passed"
exit $failures
