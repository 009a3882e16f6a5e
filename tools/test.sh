#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (under a virtual display). When all
# is well it prints a few lines: the full test output goes to build/test.log and the fuzzers' to
# build/fuzz/; a failed test's own output is printed, and each skipped test with its reason.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSIVOX_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"

echo "== Building into $build"
"$root/tools/build.sh"

status=0
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$root/tools/run-ctest.sh" "$build" || status=$?

# The fuzzers build with clang on their own; each one's progress goes to a log of its own in
# build/fuzz, and one line per fuzzer is printed.
if [ -x "$root/tests/fuzz/run.sh" ]; then
    "$root/tests/fuzz/run.sh" "$build/fuzz" || status=$?
fi

exit $status
