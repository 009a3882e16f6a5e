#!/usr/bin/env bash
# The standalone program as a user runs it, on the current (virtual) display and with no sound
# card: it shows one fixed-size window titled "Tessivox", ends in order on SIGTERM writing
# app.settings with its five keys, reopens where it was left, pulls an off-screen position back,
# runs twice side by side, ends by its close button saving its state, ends on SIGTERM while its
# output device dialog is open (program-without-display.sh: with no display at all).
#
#   standalone-program.sh <program>
set -u
program="$1"
work="$(mktemp -d)"
trap 'kill -KILL $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[ -n "${DISPLAY:-}" ] || { echo "no display: run under xvfb-run"; exit 1; }

# start <home> <name>: starts the program with its own home folder; sets $pid.
start()
{
    mkdir -p "$1"
    HOME="$1" "$program" > "$1/$2.out" 2>&1 &
    pid=$!
}

# window_ids: the ids of the top-level windows named "Tessivox" that have their full size.
window_ids()
{
    xwininfo -root -children 2>/dev/null | grep '"Tessivox"' \
        | awk '{ split($(NF-1), size, "x"); if (size[1] + 0 > 1000) print $1 }'
}

# wait_windows <count>: waits until that many windows are shown, then lets them settle.
wait_windows()
{
    for _ in $(seq 1 150); do
        if [ "$(window_ids | wc -l)" -ge "$1" ]; then
            sleep 0.5
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_end <pid>: waits up to 10 s for the program to end by itself; returns its exit status, or
# 124 after killing it.
wait_end()
{
    for _ in $(seq 1 100); do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
        sleep 0.1
    done
    kill -KILL "$1" 2>/dev/null
    return 124
}

# stop <pid>: SIGTERM, then waits for the orderly end; returns its exit status.
stop()
{
    kill -TERM "$1" 2>/dev/null
    wait_end "$1"
}

settings_of() { echo "$1/.app/app.settings"; }

# keys_of <home>: the keys app.settings holds, sorted, on one line.
keys_of() { grep -o 'name="[A-Za-z]*"' "$(settings_of "$1")" 2>/dev/null | sort | tr '\n' ' '; }
all_keys='name="audioSetup" name="filterState" name="shouldMuteInput" name="windowX" name="windowY" '

# has_state <home>: app.settings holds a processor state: its byte count, ".", then the bytes.
has_state() { grep -q 'name="filterState" val="[1-9][0-9]*\.[^"]' "$(settings_of "$1")" 2>/dev/null; }

# ended_in_order <home> <status> <how>: the program ended with status 0, app.settings holding all
# five keys and a processor state.
ended_in_order()
{
    [ "$2" -eq 0 ] || fail "$3 did not end the program in order (status $2)"
    [ "$(keys_of "$1")" = "$all_keys" ] || fail "after $3 app.settings holds: $(keys_of "$1")"
    has_state "$1" || fail "$3 saved no processor state"
}

# wait_shown <window id>: waits until the window is on the screen (it exists, at its full size,
# while the program is still starting), so that a click lands on it.
wait_shown()
{
    for _ in $(seq 1 150); do
        xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
        sleep 0.1
    done
    return 1
}

# geometry <window id>: sets wx, wy and ww to the window's place on the screen and its width.
geometry()
{
    local info; info="$(xwininfo -id "$1")"
    wx="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')"
    wy="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')"
    ww="$(echo "$info" | sed -n 's/.*Width: *//p')"
}

# click <x> <y>: moves the pointer to a point of the screen and presses and releases the first
# button there, as a user does (through the X server's test extension; x11-utils brings its
# library). Then, like a user's hand, the pointer keeps moving by a pixel every 200 ms until
# end_click: the toolkit reads its X connection only when new data arrives, so an event that one
# of its own requests has already pulled in waits for the next one. Sets $clicker.
click()
{
    python3 - "$1" "$2" <<'PY' &
import ctypes, sys, time
x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
display = ctypes.c_void_p(x11.XOpenDisplay(None))
if not display:
    sys.exit(1)
xtst.XTestFakeMotionEvent(display, -1, int(sys.argv[1]), int(sys.argv[2]), 0)
for pressed in (1, 0):
    x11.XFlush(display)
    time.sleep(0.1)
    xtst.XTestFakeButtonEvent(display, 1, pressed, 0)
for step in range(100):
    x11.XFlush(display)
    time.sleep(0.2)
    xtst.XTestFakeRelativeMotionEvent(display, 1 if step % 2 == 0 else -1, 0, 0)
x11.XCloseDisplay(display)
PY
    clicker=$!
}

end_click() { kill "$clicker" 2>/dev/null; wait "$clicker" 2>/dev/null; }

# 1. A first start: one window, fixed size; SIGTERM writes the five keys.
home="$work/first"
start "$home" program
if wait_windows 1; then
    id="$(window_ids | head -1)"
    # The window exists before it is shown; once shown it must already be of fixed size.
    wait_shown "$id" || fail "the window was never shown"
    hints="$(xprop -id "$id" WM_NORMAL_HINTS 2>/dev/null)"
    min="$(echo "$hints" | sed -n 's/.*minimum size: \([0-9]* by [0-9]*\).*/\1/p')"
    max="$(echo "$hints" | sed -n 's/.*maximum size: \([0-9]* by [0-9]*\).*/\1/p')"
    [ -n "$min" ] && [ "$min" = "$max" ] || fail "the window can be resized (hints: $hints)"
else
    fail "no window named Tessivox appeared"; cat "$home/program.out"
fi
stop "$pid" || fail "SIGTERM did not end the program in order (status $?)"
if [ -f "$(settings_of "$home")" ]; then
    [ "$(keys_of "$home")" = "$all_keys" ] || fail "app.settings holds other keys: $(keys_of "$home")"
else
    fail "no app.settings written on SIGTERM"
fi

# 2. A stored position is where the window opens; one that lies off the screen is pulled back.
screen_width="$(xwininfo -root | sed -n 's/.*Width: //p')"
place()
{
    local home="$1" x="$2" y="$3"
    mkdir -p "$home/.app"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="windowX" val="%s"/>\n  <VALUE name="windowY" val="%s"/>\n</PROPERTIES>\n' \
        "$x" "$y" > "$(settings_of "$home")"
    start "$home" program
    wait_windows 1 || { fail "no window at ($x, $y)"; return; }
    local info; info="$(xwininfo -id "$(window_ids | head -1)")"
    placed_x="$(echo "$info" | sed -n 's/.*Absolute upper-left X: *//p')"
    placed_y="$(echo "$info" | sed -n 's/.*Absolute upper-left Y: *//p')"
    width="$(echo "$info" | sed -n 's/.*Width: *//p')"
    stop "$pid" > /dev/null
}
place "$work/placed" 210 130
[ "$placed_x,$placed_y" = "210,130" ] || fail "stored (210, 130) opened at ($placed_x, $placed_y)"
grep -q 'name="windowX" val="210"' "$(settings_of "$work/placed")" || fail "the position was not kept"
place "$work/offscreen" 5000 40
[ "$placed_x" = "$((screen_width - width))" ] && [ "$placed_y" = "40" ] \
    || fail "an off-screen position was not pulled back: ($placed_x, $placed_y), width $width"

# 3. Two instances side by side.
start "$work/one" one; first=$pid
start "$work/two" two; second=$pid
wait_windows 2 || fail "two instances did not both show a window"
stop "$first" > /dev/null; stop "$second" > /dev/null

# 4. On a real JACK server with its dummy driver: the program's client plays through the server's
#    ports, and its chosen setup is kept.
server="tessivox-program-$$"
export JACK_DEFAULT_SERVER="$server" JACK_NO_AUDIO_RESERVATION=1
jackd -n "$server" --no-realtime -d dummy -r 48000 -p 512 > "$work/jackd.out" 2>&1 &
jackd_pid=$!
for _ in $(seq 1 50); do jack_lsp -s "$server" 2>/dev/null | grep -q system: && break; sleep 0.1; done
home="$work/jack"
mkdir -p "$home/.app"
cat > "$(settings_of "$home")" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<PROPERTIES>
  <VALUE name="audioSetup">
    <DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system"/>
  </VALUE>
</PROPERTIES>
XML
start "$home" program
wait_windows 1 || fail "no window with the JACK device"
ports=""
for _ in $(seq 1 50); do
    ports="$(jack_lsp -s "$server" 2>/dev/null | grep -c '^Tessivox:')"
    [ "$ports" -ge 2 ] && break
    sleep 0.1
done
if [ "${ports:-0}" -lt 2 ]; then
    fail "the program's JACK client has no ports: $(jack_lsp -s "$server" 2>&1 | tr '\n' ' ')"
    echo "jackd said: $(tail -c 1500 "$work/jackd.out")"
    echo "the program said: $(tail -c 1500 "$home/program.out")"
fi
stop "$pid" > /dev/null
grep -q 'deviceType="JACK"' "$(settings_of "$home")" || fail "the JACK setup was not kept"
kill -TERM "$jackd_pid" 2>/dev/null; wait "$jackd_pid" 2>/dev/null
rm -f /dev/shm/*"$server"*
unset JACK_DEFAULT_SERVER

# 5. The close button (the right-most of the 26-pixel title bar, 31 pixels wide inside the 1-pixel
#    frame): the state is saved and the program ends by itself, writing all five keys.
home="$work/close"
start "$home" program
if wait_windows 1 && wait_shown "$(window_ids | head -1)"; then
    geometry "$(window_ids | head -1)"
    click $((wx + ww - 16)) $((wy + 14))
    wait_end "$pid"
    ended_in_order "$home" $? "the close button"
    end_click
else
    fail "no window to close"; stop "$pid" > /dev/null
fi

# 6. A quit that the system asks for (SIGTERM) while the output device dialog is open: the dialog
#    is dismissed, the state saved and the program ends in order.
home="$work/dialog"
start "$home" program
if wait_windows 1 && wait_shown "$(window_ids | head -1)"; then
    geometry "$(window_ids | head -1)"
    click $((wx + ww - 145)) $((wy + 14))   # "Output Device...", (width - 200, 3, 110, 22)
    opened=no
    for _ in $(seq 1 50); do
        xwininfo -root -children 2>/dev/null | grep -q '"Audio Output Devices"' && { opened=yes; break; }
        sleep 0.1
    done
    end_click
    [ $opened = yes ] || fail "\"Output Device...\" opened no dialog"
    stop "$pid"
    ended_in_order "$home" $? "SIGTERM with the dialog open"
else
    fail "no window for the dialog"; stop "$pid" > /dev/null
fi

[ $failures -eq 0 ] && echo "standalone program: all checks passed"
exit $failures
