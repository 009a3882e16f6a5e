#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (under a virtual display).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSIVOX_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"
"$root/tools/build.sh"

status=0
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 || status=$?

# The frame-reader fuzzer builds with clang on its own.
if [ -x "$root/tests/fuzz/run.sh" ]; then
    "$root/tests/fuzz/run.sh" "$build/fuzz" || status=$?
fi

exit $status
