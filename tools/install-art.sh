#!/usr/bin/env bash
# Installs the stand-in pictures that the build wrote (build/standin-art) in the folder where the
# program and the plug-ins look for them when no device artwork is installed: Images/Stand-in/
# below the product's all-users folder (tessivox-art standin-folder prints it; an argument names
# another folder). Installed artwork is never touched: it lives in folders of its own, and the
# program prefers it. Copies only when something changed, with sudo where the folder needs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSIVOX_BUILD_DIR:-$root/build}"
source="$build/standin-art"
target="${1:-$("$build/tools/art/tessivox-art" standin-folder)}"

if [ ! -d "$source/Equipment" ]; then
    echo "No stand-in art in $source: build first (tools/build.sh)" >&2
    exit 1
fi

if diff -rq -x .written "$source" "$target" > /dev/null 2>&1; then
    exit 0
fi

# The new pictures go to a sibling folder that then takes the old one's place.
parent="$(dirname "$target")"
existing="$parent"
while [ ! -e "$existing" ]; do existing="$(dirname "$existing")"; done
run=()
[ -w "$existing" ] || run=(sudo)

staging="$target.new-$$"
previous="$target.old-$$"
"${run[@]}" mkdir -p "$parent"
"${run[@]}" cp -R "$source" "$staging"
"${run[@]}" rm -f "$staging/.written"
"${run[@]}" chmod -R a+rX "$staging"
[ ! -e "$target" ] || "${run[@]}" mv "$target" "$previous"
"${run[@]}" mv "$staging" "$target"
"${run[@]}" rm -rf "$previous"
echo "Stand-in art installed in $target"
