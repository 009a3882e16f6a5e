#!/usr/bin/env bash
# Builds the frame-reader fuzzer with clang into the given folder and runs it for a bounded
# number of inputs and seconds. Exits non-zero on a crash, a leak, a sanitizer report or a
# failed check (libFuzzer then leaves the input that caused it in that folder).
#
#   tests/fuzz/run.sh [build-folder]    (default: build/fuzz)
#   FUZZ_RUNS (default 300000) and FUZZ_SECONDS (default 60) bound the run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/fuzz}" && cd "${1:-$root/build/fuzz}" && pwd)"
runs="${FUZZ_RUNS:-300000}"
seconds="${FUZZ_SECONDS:-60}"

cmake -S "$here/harness" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug > /dev/null
cmake --build "$out" > /dev/null

# The seeds are copied into a corpus of the build folder, which the runs grow.
corpus="$out/corpus"
mkdir -p "$corpus"
cp -n "$here/seeds/"* "$corpus/"

# No single allocation may come near the frame limit (frame::maxPayloadBytes, 64 MiB). The
# protobuf runtime itself reserves up to 50,000,000 bytes for a string or unknown field that
# announces more than its message holds (the parse then fails), so the limit sits between the two.
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
    "$out/frame_fuzzer" "$corpus" \
        -runs="$runs" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=60 -print_final_stats=1 \
        -artifact_prefix="$out/"
