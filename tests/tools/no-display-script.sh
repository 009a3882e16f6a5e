#!/usr/bin/env bash
# tests/support/gui/run-without-display.sh where it cannot isolate the program: with an `unshare`
# that always fails (without-namespaces), and in namespaces that can be made but whose loopback
# interface (`ip`) or X socket folder (`mount`) cannot be set up (in-namespaces). Each time the
# status is the skip code 77, the reason is on stderr and the program never ran. In namespaces, and
# with nothing failing, the program runs with its arguments, no DISPLAY and no X server's socket.
#
#   no-display-script.sh <source folder> without-namespaces|in-namespaces
set -uo pipefail
script="$1/tests/support/gui/run-without-display.sh"
case_name="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The program leaves a mark, says that it ran, and shows what it sees of a display.
cat > "$work/program" <<PROGRAM
#!/bin/sh
touch "$work/ran"
echo "ran with \$*; DISPLAY \${DISPLAY-unset}; X sockets: \$(ls -A /tmp/.X11-unix 2> /dev/null)"
PROGRAM
chmod +x "$work/program"

# faked <tool> <status> <message>: a folder for the front of PATH whose <tool> fails so.
faked() {
    mkdir -p "$work/fake-$1"
    printf '#!/bin/sh\necho "%s" >&2\nexit %s\n' "$3" "$2" > "$work/fake-$1/$1"
    chmod +x "$work/fake-$1/$1"
    echo "$work/fake-$1"
}

# refused <case> <PATH> <reason>: the script refuses, saying why, and never starts the program.
refused() {
    rm -f "$work/ran"
    PATH="$2" "$script" "$work/program" an-argument > "$work/out" 2> "$work/err"
    local status=$?
    [ $status -eq 77 ] || fail "$1: exited with $status, not the skip code 77"
    grep -qxF "SKIP: no display could be made: $3" "$work/err" || fail "$1: stderr lacks the reason: $(cat "$work/err")"
    if [ -e "$work/ran" ] || [ -s "$work/out" ]; then fail "$1: the program ran: $(cat "$work/out")"; fi
}

case "$case_name" in
without-namespaces)
    refused "unshare fails" "$(faked unshare 1 "unshare: unshare failed: Operation not permitted"):$PATH" \
        "no network and mount namespaces (unshare not permitted)"
    ;;
in-namespaces)
    possible=""
    for how in "--net --mount" "--user --map-root-user --net --mount"; do
        # shellcheck disable=SC2086
        unshare $how sh -c 'ip link set lo up && mount -t tmpfs none /tmp/.X11-unix' 2> /dev/null && possible=1 && break
    done
    if [ -z "$possible" ]; then
        echo "SKIP: no network and mount namespaces with a loopback interface and a hidden /tmp/.X11-unix can be made here" >&2
        exit 77
    fi

    "$script" "$work/program" an-argument > "$work/out" 2> "$work/err"
    status=$?
    [ $status -eq 0 ] || fail "isolated: exited with $status: $(cat "$work/err")"
    [ "$(cat "$work/out")" = "ran with an-argument; DISPLAY unset; X sockets: " ] ||
        fail "isolated: the program saw: $(cat "$work/out")"

    refused "ip fails" "$(faked ip 2 "RTNETLINK answers: Operation not permitted"):$PATH" \
        "the loopback interface cannot be brought up"
    refused "mount fails" "$(faked mount 32 "mount: permission denied"):$PATH" \
        "/tmp/.X11-unix cannot be hidden"
    ;;
*)
    echo "no such case: $case_name" >&2
    exit 2
    ;;
esac

[ $failures -eq 0 ] && echo "all passed"
exit $failures
