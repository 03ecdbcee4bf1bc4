#!/bin/sh
# The flight's screens in a real window: under Xvfb, WindowScreens.StartOverlayPauseAndResume
# flies box 0125; this script waits for each screen (the test writes the one on top to a file),
# takes a picture of the window and types with xdotool: Return on Start, P for the pause screen,
# Return on Resume. Two pictures a second apart after the resume must differ (the flight moves).
# With SKYDECK_SCREENSHOT_DIR set the pictures are kept there (docs/screenshots/screen_*.png).
# $1 = skydeck binary, $2 = build folder
set -u
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SKYDECK_WINDOW_LIB=$(cd "$(dirname "$0")" && pwd)/lib/window.sh
. "$SKYDECK_WINDOW_LIB"
need_tools xvfb-run xdotool import compare
cat >"$tmp/run.sh" <<'INNER'
#!/bin/sh
bin=$1
d=$SKYDECK_SCREENS_DATA
. "$SKYDECK_WINDOW_LIB"
"$bin" --gtest_filter=WindowScreens.StartOverlayPauseAndResume >"$d/test.out" 2>&1 &
pid=$!
await Start || fail "no start screen"
find_window 5 700 || fail "no window"
sleep 3  # the briefing types out
shot screen_start
xdotool key --window "$win" Return
await InGame || fail "Return did not start the flight"
sleep 2
shot screen_ingame
xdotool keydown --window "$win" p; sleep 0.2; xdotool keyup --window "$win" p
await Pause || fail "P did not open the pause screen"
sleep 1.5  # the backdrop blurs over ten frames
shot screen_pause
xdotool key --window "$win" Return
await InGame || fail "Return on Resume did not resume"
sleep 1.5
shot screen_resumed
sleep 1
shot screen_resumed_later
touch "$d/done"
wait $pid
rc=$?
grep -E "OK \]|FAILED|Failure|Expected|Which is|SKIPPED" "$d/test.out" | head -20
exit $rc
INNER
export SKYDECK_SCREENS_DATA="$tmp" SKYDECK_WINDOW_LIB
export SDL_AUDIODRIVER=dummy
fail=0
xvfb-run -a -s "-screen 0 1280x720x24" sh "$tmp/run.sh" "$build/tests/test_flight" || fail=1
grep -q "SKIPPED" "$tmp/test.out" 2>/dev/null && { echo "FAIL: skipped under Xvfb"; fail=1; }
if [ $fail -eq 0 ]; then
    diff=$(compare -metric AE "$tmp/screen_resumed.png" "$tmp/screen_resumed_later.png" null: 2>&1)
    diff=${diff%% *}
    if [ "${diff%%.*}" -gt 1000 ] 2>/dev/null; then
        echo "ok: $diff pixels changed between two frames a second apart after the resume"
    else
        echo "FAIL: the frames after the resume are alike ($diff pixels differ)"
        fail=1
    fi
fi
if [ $fail -eq 0 ] && [ -n "${SKYDECK_SCREENSHOT_DIR:-}" ]; then
    for n in screen_start screen_ingame screen_pause screen_resumed; do cp "$tmp/$n.png" "$SKYDECK_SCREENSHOT_DIR/"; done
fi
[ $fail -eq 0 ] && echo "ok: start screen, Start, overlay, pause screen and a moving flight after Resume"
exit $fail
