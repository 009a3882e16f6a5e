#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test (under a virtual display). When all
# is well it prints a few lines: the full test output goes to build/test.log, the fuzzer's to
# build/fuzz.log; a failed test's own output is printed.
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
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .*(\*\*\*|Failed|Timeout|Exception|Not Run)/ { show = 1; print; next }
         /^ *[0-9]+\/[0-9]+ Test +#/ || /^ +Start +[0-9]+:/ || /tests passed, / { show = 0 }
         show' "$log"
    sed -n '/tests passed, /,$p' "$log"
else
    grep -E "tests passed, |Total Test time" "$log" || true
fi

# The frame-reader fuzzer builds with clang on its own.
if [ -x "$root/tests/fuzz/run.sh" ]; then
    fuzzLog="$build/fuzz.log"
    echo "== Fuzzing the frame reader: building it with clang, then ${FUZZ_RUNS:-300000} inputs at most (the whole output: $fuzzLog)"
    fuzzStatus=0
    "$root/tests/fuzz/run.sh" "$build/fuzz" > "$fuzzLog" 2>&1 || fuzzStatus=$?

    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$fuzzLog" | tail -n 1)"
    seconds="$(sed -n 's/.*Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$fuzzLog" | tail -n 1)"

    if [ $fuzzStatus -eq 0 ]; then
        echo "fuzzer: ${runs:-?} inputs in ${seconds:-?} s, no crash, leak or failed check"
    else
        echo "fuzzer FAILED (exit $fuzzStatus); the end of $fuzzLog:"
        tail -n 30 "$fuzzLog"
        status=1
    fi
fi

exit $status
