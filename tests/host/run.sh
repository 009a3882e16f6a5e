#!/usr/bin/env bash
# One short session in a real host: Debian's Ardour 7, headless through its Lua session tool, with
# the "None (Dummy)" backend at 48 kHz / 512. Fails on an abort or crash of the host, on a plug-in
# that does not load with its name, maker and latency, and on an export that is not the dry
# export exactly (non-finite or out-of-range samples included).
#
#   run.sh <VST3 bundle> <VST2 library> <work folder>
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
vst3="$1"
vst2="$2"
work="$3"
expectedLatency=86400

host="$(command -v ardour7-lua || true)"
if [ -z "$host" ]; then
    echo "ardour7-lua is missing (tools/setup.sh installs the ardour package)"
    exit 1
fi

# A home of its own: the host's configuration and plug-in cache, our per-user files, and only
# our two plug-ins on the host's search paths.
rm -rf "$work"
mkdir -p "$work/home/.vst3" "$work/home/.lxvst" "$work/home/.config/ardour7/export"
ln -s "$vst3" "$work/home/.vst3/"
ln -s "$vst2" "$work/home/.lxvst/"
cp "$here/float.preset" "$work/home/.config/ardour7/export/"

hostEnv=(env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
         XDG_CACHE_HOME="$work/home/.cache" LANG=C.UTF-8 LXVST_PATH="$work/home/.lxvst"
         DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent/tessivox-no-session-bus")

# Ardour 7.3's AVX-512 mixing routine writes past the end of the 512-sample buffer of an export
# channel (PortExportChannel::read -> x86_avx512f_mix_buffers_no_gain), with or without any
# plug-in on the track: on an AVX-512 machine about half of the sessions that export end in heap
# corruption. There the host gets the CPU's features without AVX-512 (ARDOUR_FPU_FLAGS, the
# host's own override: flush-to-zero 1, denormals-are-zero 2, SSE 4, SSE2 8, AVX 16, FMA 64), so
# it mixes with its AVX routines; elsewhere it detects them itself.
cpuFlags=" $(grep -m1 '^flags' /proc/cpuinfo | cut -d: -f2) "
if [[ "$cpuFlags" == *" avx512f "* ]]; then
    fpu=0
    [[ "$cpuFlags" == *" sse "* ]] && fpu=$((fpu | 4))
    [[ "$cpuFlags" == *" sse2 "* ]] && fpu=$((fpu | 8 | 2 | 1))
    [[ "$cpuFlags" == *" avx "* ]] && fpu=$((fpu | 16))
    [[ "$cpuFlags" == *" fma "* ]] && fpu=$((fpu | 64))
    hostEnv+=(ARDOUR_FPU_FLAGS="$fpu")
fi

# glibc's checking allocator: a write past the end of any heap block, the plug-ins' included,
# aborts the host when the block is freed instead of passing unseen.
mallocDebug="$(ldconfig -p | awk '/libc_malloc_debug\.so\.0 .*x86-64/ { print $NF; exit }')"
if [ -n "$mallocDebug" ]; then
    hostEnv+=(LD_PRELOAD="$mallocDebug" GLIBC_TUNABLES=glibc.malloc.check=3)
fi

output="$work/host.log"
status=0

# The host's own scanners index the plug-ins first, as its plug-in manager does in the window
# version; the session tool reads only what they wrote.
scanners=/usr/lib/ardour7
for scan in "ardour-vst3-scanner $work/home/.vst3/$(basename "$vst3")" \
            "ardour-vst-scanner $work/home/.lxvst/$(basename "$vst2")"; do
    set -- $scan
    "${hostEnv[@]}" LD_LIBRARY_PATH="$scanners" timeout --signal=KILL 60 "$scanners/$1" -f "$2" >> "$output" 2>&1 \
        || { echo "host test: the host's scanner failed on $2"; tail -n 20 "$output"; exit 1; }
done

"${hostEnv[@]}" timeout --signal=KILL 180 "$host" "$here/session.lua" "$work" >> "$output" 2>&1 < /dev/null || status=$?

fail() {
    echo "host test: $1"
    echo "---- the host's output (last lines) ----"
    tail -n 40 "$output"
    exit 1
}

[ "$status" -eq 0 ] || fail "the host ended with status $status"

if grep -E -q "free\(\)|malloc\(\)|malloc assertion|Fatal glibc|double free|corruption|munmap_chunk|Segmentation|Aborted|AddressSanitizer" "$output"; then
    fail "the host reported memory corruption"
fi

for format in VST3 VST2; do
    line="$(grep "^plugin $format: " "$output" || true)"
    [ -n "$line" ] || fail "the $format plug-in did not load"
    echo "$line"
    case "$line" in
        "plugin $format: Tessivox, Quorvane, "*" parameters, latency $expectedLatency") ;;
        *) fail "the $format plug-in loaded with the wrong name, maker or latency" ;;
    esac
done

for name in dry wet afterstop; do
    [ -f "$work/export/$name.wav" ] || fail "no export $name.wav"
done

python3 "$here/check_export.py" "$work/export/dry.wav" "$work/export/wet.wav" "$work/export/afterstop.wav" \
    || fail "an export through the plug-ins is not the dry export"

rm -rf "$work"
