#!/bin/sh
# Runs a program on a virtual 1920x1080x24 X server of its own, whatever display is in use: no
# window manager runs there, and no client has made the window manager's atoms.
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
