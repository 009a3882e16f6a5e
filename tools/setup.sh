#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Tessivox need.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
    juce-modules-source fst-dev
    libflac-dev libopus-dev libprotobuf-dev protobuf-compiler libboost-dev libboost-system-dev
    libzita-resampler-dev libsecret-1-dev
    libcurl4-openssl-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev
    libasound2-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libfontconfig1-dev libgtk-3-dev fonts-liberation
    iproute2
    libgtest-dev libgmock-dev libbenchmark-dev
    libjack-jackd2-dev jackd2
    xvfb xauth x11-utils dbus dbus-x11 gnome-keyring libsecret-tools python3
    openbox
    fonts-dseg
    ardour
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    # The package manager's output goes to a log beside the build's; a failure shows its end.
    root="$(cd "$(dirname "$0")/.." && pwd)"
    build="${TESSIVOX_BUILD_DIR:-$root/build}"
    mkdir -p "$build"
    log="$build/setup.log"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
        sudo -v   # asks for the password here, before the output goes to the log
    fi

    echo "== Installing ${#missing[@]} Debian packages (the whole output: $log)"
    if ! { $sudo apt-get update -qq &&
           DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"; } \
         > "$log" 2>&1; then
        echo "Installing the packages failed; the end of $log:" >&2
        tail -n 25 "$log" >&2
        exit 1
    fi
fi
