#!/bin/sh
# Runs a GUI test program on the display in use, or on a virtual 1920x1080x24 one when there is none.
if [ -n "${DISPLAY:-}" ]; then
    exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
