#!/usr/bin/env bash
# Builds the fuzzers with clang into the given folder and runs each for a bounded number of
# inputs and seconds, side by side:
#   frame_fuzzer  the frame reader and the envelope parser (tests/fuzz/harness)
#   xml_fuzzer    the one safe XML reader (tests/fuzz/harness)
#   audio_fuzzer  the header check of the user's audio files and its reader (tests/fuzz/harness)
#   state_fuzzer  MainProcessor::setStateInformation on the whole library (tests/fuzz/state.cmake)
#   json_fuzzer   the safe JSON reader and the web replies' readers (tests/fuzz/state.cmake)
# Each run's progress goes to <folder>/<name>.log; one line per fuzzer is printed. Exits non-zero
# on a crash, a leak, a hang, a sanitizer report or a failed check (libFuzzer then leaves the
# input that caused it in that folder).
#
#   tests/fuzz/run.sh [build-folder]    (default: build/fuzz)
#   FUZZ_RUNS (default 300000) and FUZZ_SECONDS (default 60) bound each run.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build/fuzz}" && cd "${1:-$root/build/fuzz}" && pwd)"
runs="${FUZZ_RUNS:-300000}"
seconds="${FUZZ_SECONDS:-60}"

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

echo "-- fuzzing: building the frame, XML, audio-file, host-state and JSON fuzzers with clang"
cmake -S "$here/harness" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    "${launcher[@]}" > /dev/null
cmake --build "$out" > "$out/build.log" 2>&1 || { tail -40 "$out/build.log"; exit 1; }
cmake -S "$root" -B "$out/state" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVOX_FUZZ=ON "${launcher[@]}" > /dev/null
cmake --build "$out/state" --target state_fuzzer json_fuzzer > "$out/state-build.log" 2>&1 \
    || { tail -40 "$out/state-build.log"; exit 1; }

# run <name> <binary> <seeds> <runs> <max-len> [libFuzzer options...]: in the background.
pids=()
names=()
run()
{
    local name="$1" binary="$2" seeds="$3" count="$4" maxlen="$5"
    shift 5
    local corpus="$out/corpus-$name"
    mkdir -p "$corpus"
    cp -n "$seeds"/* "$corpus/"
    # The process's home is a folder of the build: the state fuzzer's processor writes its
    # settings there.
    mkdir -p "$out/home"
    HOME="$out/home" \
    ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
    UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
        "$binary" "$corpus" -runs="$count" -max_total_time="$seconds" -max_len="$maxlen" -timeout=10 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$out/$name-" "$@" \
            > "$out/$name.log" 2>&1 &
    pids+=($!)
    names+=("$name")
}

# No single allocation of the frame fuzzer may come near the frame limit (frame::maxPayloadBytes,
# 64 MiB). The protobuf runtime itself reserves up to 50,000,000 bytes for a string or unknown
# field that announces more than its message holds (the parse then fails), so the limit sits
# between the two.
run frame "$out/frame_fuzzer" "$here/seeds" "$runs" 4096 -malloc_limit_mb=60
run xml "$out/xml_fuzzer" "$here/seeds-xml" "$runs" 20000
# No header may make a reader allocate anything near what the file does not hold.
run audio "$out/audio_fuzzer" "$here/seeds-audio" "$runs" 8192 -malloc_limit_mb=64
# A restore replaces 1,700 parameters, so this one runs a few thousand inputs in its time.
run state "$out/state/state_fuzzer" "$here/seeds-state" "$runs" 4096 -detect_leaks=0
# Deep enough to pass the nesting limit many times over; the settings object lives for the run.
run json "$out/state/json_fuzzer" "$here/seeds-json" "$runs" 65536 -detect_leaks=0

status=0
for i in "${!pids[@]}"; do
    name="${names[$i]}"
    if wait "${pids[$i]}"; then
        done_line=$(grep -E '^Done [0-9]+ runs' "$out/$name.log" | tail -1)
        echo "-- fuzzing $name: ${done_line:-finished}, no fault"
    else
        status=1
        echo "-- fuzzing $name: FAILED (log: $out/$name.log)"
        tail -40 "$out/$name.log"
    fi
done
exit $status
