#!/usr/bin/env bash
# Configures and builds everything (library, deliverables, tests, benchmarks) into build/.
# TESSIVOX_BUILD_DIR chooses another build folder, TESSIVOX_JOBS the number of compile jobs;
# ccache is used when it is installed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSIVOX_BUILD_DIR:-$root/build}"
jobs="${TESSIVOX_JOBS:-$(nproc)}"
launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Off a terminal (a log, CI) the build prints only what the compiler has to say, not a line per file.
quiet=()
[ -t 1 ] || quiet=(-- --quiet)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > /dev/null
cmake --build "$build" --parallel "$jobs" "${quiet[@]}"
