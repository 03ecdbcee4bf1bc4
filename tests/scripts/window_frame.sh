#!/bin/sh
# A real window under a virtual X server: it opens, draws a frame and reads it back; then the
# game's headless screenshot, when the binary offers it.
# $1 = skydeck binary, $2 = build folder
set -u
bin=$1
build=$2
fail=0
check() { # name, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=$((fail + 1)); fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skip: no xvfb-run"
    exit 0
fi
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" \
    "$build/tests/test_engine_render" --gtest_filter='Window.*' >"$tmp/out" 2>&1
check "window opens, draws and reads back under Xvfb" $?
grep -q "SKIPPED" "$tmp/out" && { echo "FAIL: window tests were skipped under Xvfb"; fail=$((fail + 1)); }

if "$bin" --help 2>&1 | grep -q -- "--screenshot"; then
    "$bin" --headless --data-dir "$tmp/data" --seed 1 --screenshot "$tmp/shot.png" --seconds 2 >"$tmp/shot.out" 2>&1
    check "headless screenshot exits 0" $?
    test -s "$tmp/shot.png"
    check "headless screenshot is written" $?
fi
[ "$fail" -eq 0 ] || cat "$tmp/out"
exit "$fail"
