#!/bin/sh
# Runs a command against a Secret Service of its own: a private D-Bus session bus with an
# unlocked gnome-keyring, in a private home folder that is removed afterwards. The command
# never sees the user's own keyring or home folder.
#
#   with-secret-service.sh <command> [arguments...]
set -u

if [ $# -eq 0 ]; then
    echo "usage: $0 <command> [arguments...]" >&2
    exit 2
fi

for tool in dbus-run-session gnome-keyring-daemon dbus-send; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$0: $tool is missing (packages dbus, dbus-x11, gnome-keyring)" >&2
        exit 1
    fi
done

root=$(mktemp -d "${TMPDIR:-/tmp}/tessivox-secrets.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
trap 'exit 130' INT TERM

export HOME="$root/home"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$root/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# Marks the bus as this script's own, the only one a test may stop the keyring daemon of.
export TESSIVOX_PRIVATE_SECRET_SERVICE=1

dbus-run-session -- sh -c '
    # Start the keyring daemon with a fresh, unlocked login keyring.
    printf "test-keyring-password" | gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1

    # Wait until the service owns its name and its default collection answers (up to 10 s).
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
              org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" \
          && dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
              org.freedesktop.Secret.Service.ReadAlias string:default 2>/dev/null | grep -q "/collection/"
    do
        tries=$((tries + 1))
        if [ "$tries" -ge 100 ]; then
            echo "with-secret-service: the Secret Service did not answer" >&2
            exit 1
        fi
        sleep 0.1
    done

    "$@"
' with-secret-service "$@"
