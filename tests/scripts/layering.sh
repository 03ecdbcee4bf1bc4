#!/bin/sh
# The source tree keeps to the layering graph CMake declares (see docs/layering.md).
# $1 = skydeck binary (unused), $2 = build folder
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
exec python3 "$here/check_layering.py" --source "$root" --graph "$2/layering.txt" \
    --allow "$here/layering_allowed.txt" --docs "$root/docs/layering.md"
