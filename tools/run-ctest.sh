#!/usr/bin/env bash
# Runs every test of a build folder (tools/test.sh runs it under a virtual display) and prints a
# few lines: the whole output goes to <build>/test.log. When all passed, ctest's count and time;
# when not, each failed test's result line and its own output, then ctest's summary. Then each
# test that did not run, with the reason it printed (from ctest's results, <build>/test-results.xml,
# since ctest prints no output of a skipped test). The exit status is ctest's.
#
#   run-ctest.sh <build folder>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
log="$build/test.log"
results="$build/test-results.xml"

echo "== Testing (the whole output: $log)"
rm -f "$results"
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 \
      --output-junit "$results" > "$log" 2>&1 || status=$?

if [ $status -ne 0 ]; then
    # Each failed test's result line and its own output, then ctest's list of failures.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*\*\*\*/ { show = 1; print; next }
         /^ *[0-9]+\/[0-9]+ Test +#/ || /^ +Start +[0-9]+:/ || /tests passed, / { show = 0 }
         show' "$log"
    sed -n '/tests passed, /,$p' "$log"
else
    grep -E "tests passed, |Total Test time" "$log" || true
fi

python3 "$here/skipped-tests.py" "$results" || true

exit $status
