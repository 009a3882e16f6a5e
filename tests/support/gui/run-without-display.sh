#!/bin/sh
# Runs a program as on a machine with no display at all. Unsetting DISPLAY is not enough: the
# toolkit then tries ":0", which may be another test's virtual X server, so the program runs in
# private network and mount namespaces where no X server can be reached (the network namespace
# hides the servers' abstract sockets, an empty /tmp/.X11-unix their socket files); its loopback
# interface is up. Where no namespace can be made (no privilege for it), DISPLAY is only unset.
#
#   run-without-display.sh <program> [arguments...]
set -u

inside='
    [ -d /tmp/.X11-unix ] && mount -t tmpfs -o mode=1777 none /tmp/.X11-unix
    command -v ip > /dev/null && ip link set lo up
    unset DISPLAY
    exec "$@"'

for how in "--net --mount" "--user --map-root-user --net --mount"; do
    # shellcheck disable=SC2086
    if unshare $how true 2> /dev/null; then
        exec unshare $how sh -c "$inside" sh "$@"
    fi
done

unset DISPLAY
exec "$@"
