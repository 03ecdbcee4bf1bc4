#!/bin/sh
# A remapped key in a real window: under Xvfb, the gear's key-binding row captures J (typed with
# xdotool), then a second process flies with the stored binding: G no longer moves the gear, J
# does. $1 = skydeck binary, $2 = build folder
set -u
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SKYDECK_WINDOW_LIB=$(cd "$(dirname "$0")" && pwd)/lib/window.sh
. "$SKYDECK_WINDOW_LIB"
need_tools xvfb-run xdotool
cat >"$tmp/run.sh" <<'INNER'
#!/bin/sh
# $1 test binary, $2 gtest filter, then the keys to hold one after the other on the window; the
# last key is held again every few seconds until the test ends (a loaded machine may be slow to
# show its frames).
bin=$1; filter=$2; shift 2
. "$SKYDECK_WINDOW_LIB"
rm -f "$SKYDECK_KEYS_DATA/ready"
"$bin" --gtest_filter="$filter" >"$SKYDECK_KEYS_DATA/$filter.out" 2>&1 &
pid=$!
hold() { xdotool keydown "$1"; sleep 0.5; xdotool keyup "$1"; sleep 1.5; }
# the test says when its flight runs; its window is up by then
while alive && [ ! -f "$SKYDECK_KEYS_DATA/ready" ]; do sleep 0.1; done
if find_window 640 360; then
    last=""
    for key in "$@"; do
        alive || break
        hold "$key"
        last=$key
    done
    n=0
    while alive && [ $n -lt 20 ]; do hold "$last"; n=$((n + 1)); done
fi
wait $pid
rc=$?
grep -E "OK|FAILED|Failure|Expected|SKIPPED|error" "$SKYDECK_KEYS_DATA/$filter.out" | head -20
exit $rc
INNER
export SKYDECK_KEYS_DATA="$tmp" SKYDECK_WINDOW_LIB
export SDL_AUDIODRIVER=dummy
fail=0
xvfb-run -a -s "-screen 0 1280x720x24" sh "$tmp/run.sh" "$build/tests/test_flight" "WindowKeys.RowCapturesTheKeyHeld" j ||
    { echo "FAIL: the row did not capture J"; fail=1; }
if [ $fail -eq 0 ]; then
    xvfb-run -a -s "-screen 0 1280x720x24" sh "$tmp/run.sh" "$build/tests/test_flight" "WindowKeys.StoredKeyActsAfterARestart" g g j ||
        { echo "FAIL: the stored J did not act after the restart"; fail=1; }
fi
for f in "$tmp"/*.out; do grep -q "SKIPPED\|\[  SKIPPED" "$f" && { echo "FAIL: skipped under Xvfb: $f"; fail=1; }; done
[ $fail -eq 0 ] && echo "ok: remapped key captured, stored and acting after a restart"
exit $fail
