#!/usr/bin/env bash
# tools/setup.sh with a package manager that has packages to install (stand-ins for dpkg-query and
# apt-get on the PATH): one line on the terminal and the whole output in the log, or the log's end
# and a failure. tools/install-art.sh into a temporary folder: the build's stand-in art without the
# build's stamp, replaced when it changed, left alone when not.
set -uo pipefail
source_dir="$1"
build_dir="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

mkdir -p "$work/bin"
cat > "$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
# Every package is missing but the first.
[ "$3" = "build-essential" ] && printf 'install ok installed'
exit 0
STUB
cat > "$work/bin/apt-get" <<'STUB'
#!/bin/sh
[ "$1" = "update" ] && exit 0
seq 1 1200 | sed 's/^/Unpacking package /'
[ -z "$APT_FAILS" ] || { echo "E: Unable to fetch some archives"; exit 100; }
exit 0
STUB
printf '#!/bin/sh\necho 0\n' > "$work/bin/id"
chmod +x "$work/bin/"*

run_setup() { PATH="$work/bin:$PATH" TESSIVOX_BUILD_DIR="$work/build" "$source_dir/tools/setup.sh" > "$work/out" 2> "$work/err"; }

run_setup
status=$?
[ $status -eq 0 ] || fail "setup exited with $status"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "setup printed $(wc -l < "$work/out") lines: $(head -3 "$work/out")"
grep -q "setup.log" "$work/out" || fail "setup's line names no log"
[ ! -s "$work/err" ] || fail "setup wrote errors: $(head -3 "$work/err")"
[ "$(grep -c Unpacking "$work/build/setup.log")" -eq 1200 ] || fail "the log lacks the package manager's output"

APT_FAILS=1 run_setup
status=$?
[ $status -ne 0 ] || fail "a failed install exited with 0"
grep -q "Unable to fetch" "$work/err" || fail "a failed install does not show the log's end"
[ "$(wc -l < "$work/err")" -lt 40 ] || fail "a failed install printed the whole log"

target="$work/common/Images/Stand-in"
TESSIVOX_BUILD_DIR="$build_dir" "$source_dir/tools/install-art.sh" "$target" > "$work/out" 2>&1 || fail "install-art failed: $(cat "$work/out")"
diff -rq -x .written "$build_dir/standin-art" "$target" > /dev/null || fail "the installed art differs from the build's"
[ ! -e "$target/.written" ] || fail "the build's stamp was installed"
[ -z "$(find "$target" ! -perm -a+r)" ] || fail "installed pictures are not readable by every user"

rm "$target/Thumbs/UA_LA2A.jpg"
TESSIVOX_BUILD_DIR="$build_dir" "$source_dir/tools/install-art.sh" "$target" > "$work/out" 2>&1 || fail "reinstalling failed"
[ -f "$target/Thumbs/UA_LA2A.jpg" ] || fail "a changed install was not replaced"
[ -z "$(ls "$(dirname "$target")" | grep -v '^Stand-in$')" ] || fail "temporary folders were left: $(ls "$(dirname "$target")")"

TESSIVOX_BUILD_DIR="$build_dir" "$source_dir/tools/install-art.sh" "$target" > "$work/out" 2>&1 || fail "an unchanged install failed"
[ ! -s "$work/out" ] || fail "an unchanged install copied again: $(cat "$work/out")"

[ $failures -eq 0 ] && echo "all passed"
exit $failures
