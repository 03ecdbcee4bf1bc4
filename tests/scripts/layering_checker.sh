#!/bin/sh
# The layering check itself, on a small tree with one fault of each kind: an upward include (in
# quotes and in angle brackets), an include of a library used only through another, a stale
# allow-list line, docs that disagree with the declared graph, and a cycle.
# $1 = skydeck binary (unused), $2 = build folder (unused)
set -u
here=$(cd "$(dirname "$0")" && pwd)
fx="$here/../fixtures/layering"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
fail=0
expect() { # line expected in the output
    if grep -qxF "$1" "$out"; then echo "ok: $1"; else echo "FAIL: missing: $1"; fail=$((fail + 1)); fi
}

python3 "$here/check_layering.py" --source "$fx" --graph "$fx/graph.txt" --allow "$fx/allowed.txt" \
    --docs "$fx/docs.md" >"$out" 2>&1
rc=$?
cat "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: exit status $rc, expected 1"; fail=$((fail + 1)); }
expect 'low/upward.cpp:4: includes "high/high.h" but low does not use high'
expect 'high/skips.cpp:2: includes "low/low.h" but high does not use low'
expect 'allow-list: mid/mid.cpp no longer includes high/gone.h against the graph; drop the line'
expect 'docs.md: high uses low, CMake says mid'
expect 'mid/angle.cpp:2: includes "high/high.h" but mid does not use high'
expect 'layering: 5 fault(s)'

python3 "$here/check_layering.py" --source "$fx" --graph "$fx/cycle.txt" >"$out" 2>&1
rc=$?
cat "$out"
[ "$rc" -eq 1 ] || { echo "FAIL: exit status $rc on a cycle, expected 1"; fail=$((fail + 1)); }
expect 'graph: cycle low -> high -> mid -> low'

exit $fail
