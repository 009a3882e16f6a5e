#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (under a virtual display). When all
# is well it prints a few lines: the full test output goes to build/test.log and the fuzzers' to
# build/fuzz/; a failed test's own output is printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSIVOX_BUILD_DIR:-$root/build}"
"$root/tools/setup.sh"

echo "== Building into $build"
"$root/tools/build.sh"

status=0
log="$build/test.log"
echo "== Testing (the whole output: $log)"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 > "$log" 2>&1 || status=$?

if [ $status -ne 0 ]; then
    # Each failed test's result line and its own output, then ctest's list of failures.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*/ { show = 1; print; next }
         /^ *[0-9]+\/[0-9]+ Test +#/ || /^ +Start +[0-9]+:/ || /tests passed, / { show = 0 }
         show' "$log"
    sed -n '/tests passed, /,$p' "$log"
else
    grep -E "tests passed, |Total Test time" "$log" || true
fi

# The fuzzers build with clang on their own; each one's progress goes to a log of its own in
# build/fuzz, and one line per fuzzer is printed.
if [ -x "$root/tests/fuzz/run.sh" ]; then
    "$root/tests/fuzz/run.sh" "$build/fuzz" || status=$?
fi

exit $status
