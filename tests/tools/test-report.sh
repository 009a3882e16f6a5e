#!/usr/bin/env bash
# tools/run-ctest.sh on a small ctest project of its own, as a user sees it: a test that passes,
# one skipped by its return code with its reason on stderr, one that prints what a GoogleTest skip
# prints (matched by the skip expression gtest_discover_tests sets), one skipped without a word,
# and a disabled one. Each is named on a line of its own with its reason, after ctest's count and
# time; with nothing skipped those stay the only lines; with a failure too, the failure's output
# and ctest's summary come first and the status is ctest's.
set -uo pipefail
source_dir="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat > "$work/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(Reported NONE)
enable_testing()
add_test(NAME Passes COMMAND sh -c "echo fine")
if(WITH_SKIPS)
    add_test(NAME SkipsByCode COMMAND sh -c "echo noise; echo 'SKIP: no widget here' >&2; exit 77")
    set_tests_properties(SkipsByCode PROPERTIES SKIP_RETURN_CODE 77)
    add_test(NAME SkipsLikeGoogleTest COMMAND cat ${CMAKE_CURRENT_SOURCE_DIR}/gtest-skip.txt)
    set_tests_properties(SkipsLikeGoogleTest PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    add_test(NAME SkipsSilently COMMAND sh -c "exit 77")
    set_tests_properties(SkipsSilently PROPERTIES SKIP_RETURN_CODE 77)
    add_test(NAME Withdrawn COMMAND true)
    set_tests_properties(Withdrawn PROPERTIES DISABLED TRUE)
endif()
if(WITH_FAILURE)
    add_test(NAME Fails COMMAND sh -c "echo 'it went wrong'; exit 1")
endif()
CMAKE

# What a GoogleTest program prints for a test that calls GTEST_SKIP() << "no keyring:\nthe bus is gone".
cat > "$work/gtest-skip.txt" <<'GTEST'
Running main() from ./googletest/src/gtest_main.cc
[==========] Running 1 test from 1 test suite.
[----------] Global test environment set-up.
[----------] 1 test from Keyring
[ RUN      ] Keyring.Stores
some log line of the test
Keyring.cpp:12: Skipped
no keyring:
the bus is gone
[  SKIPPED ] Keyring.Stores (0 ms)
[----------] 1 test from Keyring (0 ms total)

[----------] Global test environment tear-down
[==========] 1 test from 1 test suite ran. (0 ms total)
[  PASSED  ] 0 tests.
[  SKIPPED ] 1 test, listed below:
[  SKIPPED ] Keyring.Stores
GTEST

skip_lines="Skipped SkipsByCode: no widget here
Skipped SkipsLikeGoogleTest: no keyring: the bus is gone
Skipped SkipsSilently: no reason printed
Disabled Withdrawn"

# run <name> <cmake options...>: configures the project into $work/<name> and runs the report on
# it; its output goes to $work/<name>.out, its errors to $work/<name>.err, its status to $status.
run() {
    local name="$1"
    shift
    cmake -S "$work" -B "$work/$name" "$@" > "$work/$name.cmake" 2>&1 || fail "$name: cmake: $(cat "$work/$name.cmake")"
    "$source_dir/tools/run-ctest.sh" "$work/$name" > "$work/$name.out" 2> "$work/$name.err"
    status=$?
}

run skips -DWITH_SKIPS=ON
[ $status -eq 0 ] || fail "skips: exited with $status"
expected="== Testing (the whole output: $work/skips/test.log)
100% tests passed, 0 tests failed out of 4
Total Test time (real) = X sec
$skip_lines"
shown="$(sed -E 's/(Total Test time \(real\) = ).* sec$/\1X sec/' "$work/skips.out")"
[ "$shown" = "$expected" ] || fail "skips: printed
$shown
instead of
$expected"
[ ! -s "$work/skips.err" ] || fail "skips: wrote errors: $(cat "$work/skips.err")"

run passes -DWITH_SKIPS=OFF
[ $status -eq 0 ] || fail "passes: exited with $status"
[ "$(wc -l < "$work/passes.out")" -eq 3 ] || fail "passes: printed more than ctest's two lines: $(cat "$work/passes.out")"
[ ! -s "$work/passes.err" ] || fail "passes: wrote errors: $(cat "$work/passes.err")"

run fails -DWITH_SKIPS=ON -DWITH_FAILURE=ON
[ $status -eq 8 ] || fail "fails: exited with $status, not ctest's 8"
grep -q "^it went wrong$" "$work/fails.out" || fail "fails: the failed test's output is not shown"
grep -q "The following tests FAILED:" "$work/fails.out" || fail "fails: ctest's summary is not shown"
[ "$(tail -n 4 "$work/fails.out")" = "$skip_lines" ] ||
    fail "fails: the skipped tests do not end the report: $(tail -n 5 "$work/fails.out")"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
