#!/bin/sh
# The render tool draws the editor to a PNG on whatever display it is given, or none: drawing it
# puts no window on the screen.
#
#   render-editor.sh <tessivox-render>
set -u
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(cd "$work" && "$1" editor --out editor.png > children.txt 2> errors.txt)
status=$?
if [ $status -ne 0 ]; then
    echo "FAIL: tessivox-render editor ended with status $status"
    cat "$work/errors.txt"
    exit 1
fi

# The picture is the editor's whole 1330 x 900: the PNG header's width and height.
size="$(od -An -tu1 -j16 -N8 "$work/editor.png" 2>/dev/null | tr -s ' ' | sed 's/^ //')"
if [ "$size" != "0 0 5 50 0 0 3 132" ]; then
    echo "FAIL: editor.png is not a 1330 x 900 picture (header bytes: $size)"
    exit 1
fi

grep -q '^MainEditor 0 0 1330 900' "$work/children.txt" || { echo "FAIL: no editor listed"; exit 1; }
echo "render editor: passed"
