#!/bin/sh
# Runs a program as on a machine with no display at all. Unsetting DISPLAY is not enough: the
# toolkit then tries ":0", which may be another test's virtual X server, so the program runs in
# private network and mount namespaces where no X server can be reached (the network namespace
# hides the servers' abstract sockets, an empty /tmp/.X11-unix their socket files); its loopback
# interface is brought up (iproute2's `ip`), so that the local stand-ins can still be reached.
#
# Where that cannot be made (no privilege for the namespaces, no tmpfs mount, no `ip`), nothing
# is run: the reason goes to stderr and the status is 77, which the tests that use this script
# register as their skip code (SKIP_RETURN_CODE), so that ctest counts them as not run.
#
#   run-without-display.sh <program> [arguments...]
set -u
skip=77

inside='
    if [ -d /tmp/.X11-unix ] && ! mount -t tmpfs -o mode=1777 none /tmp/.X11-unix; then
        echo "SKIP: no display could be made: /tmp/.X11-unix cannot be hidden" >&2
        exit '$skip'
    fi
    if ! ip link set lo up; then
        echo "SKIP: no display could be made: the loopback interface cannot be brought up" >&2
        exit '$skip'
    fi
    unset DISPLAY
    exec "$@"'

for how in "--net --mount" "--user --map-root-user --net --mount"; do
    # shellcheck disable=SC2086
    if unshare $how true 2> /dev/null; then
        exec unshare $how sh -c "$inside" sh "$@"
    fi
done

echo "SKIP: no display could be made: no network and mount namespaces (unshare not permitted)" >&2
exit $skip
