#!/bin/sh
# The menu road in a real window, under Xvfb, twice: WindowMenus.KeyboardRoad typed with xdotool
# (arrows move the focus, Return presses, P pauses), and WindowMenus.ControllerRoad, whose virtual
# game controller presses its own buttons. The script waits for each screen (the test writes the
# one on top to a file), takes a picture of the window on each and checks that the picture is
# not blank. With SKYDECK_SCREENSHOT_DIR set the keyboard road's pictures are kept there
# (docs/screenshots/menu_*.png).
# $1 = skydeck binary, $2 = build folder
set -u
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
SKYDECK_WINDOW_LIB=$(cd "$(dirname "$0")" && pwd)/lib/window.sh
. "$SKYDECK_WINDOW_LIB"
need_tools xvfb-run xdotool import identify
cat >"$tmp/run.sh" <<'INNER'
#!/bin/sh
bin=$1
mode=$2
d=$SKYDECK_SCREENS_DATA
. "$SKYDECK_WINDOW_LIB"
shot_prefix=${mode}_
rm -f "$d/done" "$d/screen"
"$bin" --gtest_filter="WindowMenus.${mode}Road" >"$d/test_$mode.out" 2>&1 &
pid=$!
key() { xdotool key --window "$win" "$@"; sleep 0.3; }
# Keys that should open screen $1: pressed again every 3 s while the screen they were pressed on
# stays on top (a slow frame under load can miss a press).
key_until() {
    want=$1; shift
    from=$(cat "$d/screen" 2>/dev/null)
    key "$@"
    n=0
    while alive && [ "$(cat "$d/screen" 2>/dev/null)" != "$want" ]; do
        n=$((n + 1)); [ $n -gt 600 ] && return 1
        [ $((n % 30)) = 0 ] && [ "$(cat "$d/screen" 2>/dev/null)" = "$from" ] && key "$@"
        sleep 0.1
    done
    alive
}
await Intro || fail "no intro"
find_window 5 5 || fail "no window"
sleep 0.5
shot intro
typing=0; [ "$mode" = Keyboard ] && typing=1
await Home || fail "no home screen after the intro"
sleep 2.5
shot home
if [ $typing = 1 ]; then key_until Career Return || fail "Career did not open"; else await Career || fail "Career did not open"; fi
sleep 2.5
shot career
if [ $typing = 1 ]; then
    key Return                        # the > arrow has the focus: Islands
    sleep 1
    shot career_islands
    key Down Right Right Right Right Return
    sleep 2.5
    shot career_freeflight
    key Down Right
    sleep 0.5
    key Return
fi
await Loading || fail "the box did not open its panel"
sleep 1.5
shot panel
[ $typing = 1 ] && key Return
await Start || fail "Play did not load the flight"
sleep 2.5
shot start
[ $typing = 1 ] && key Return
await InGame || fail "the flight did not start"
sleep 1.5
shot ingame
if [ $typing = 1 ]; then
    xdotool keydown --window "$win" p; sleep 0.2; xdotool keyup --window "$win" p
fi
await Pause || fail "no pause screen"
sleep 1.5
shot pause
[ $typing = 1 ] && key Up Return
await End || fail "Exit did not end the flight"
sleep 3.5  # the summary and its buttons
shot result
[ $typing = 1 ] && key Return
await Career || fail "Home did not come back to the career screen"
sleep 2.5
shot back_career
[ $typing = 1 ] && key Left Left Return
await Home || fail "Home did not come back to the home screen"
sleep 2.5
shot back_home
touch "$d/done"
wait $pid
rc=$?
grep -E "OK \]|FAILED|Failure|Expected|Which is|SKIPPED|stuck" "$d/test_$mode.out" | head -20
exit $rc
INNER
export SKYDECK_SCREENS_DATA="$tmp" SKYDECK_WINDOW_LIB
export SDL_AUDIODRIVER=dummy
fail=0
for mode in Keyboard Controller; do
    xvfb-run -a -s "-screen 0 1280x720x24" sh "$tmp/run.sh" "$build/tests/test_flight" $mode || fail=1
    grep -q "SKIPPED" "$tmp/test_$mode.out" 2>/dev/null && { echo "FAIL: $mode skipped under Xvfb"; fail=1; }
done
# every picture shows something: more than a handful of colours
for f in "$tmp"/*.png; do
    [ -f "$f" ] || continue
    colours=$(identify -format "%k" "$f" 2>/dev/null)
    if [ "${colours:-0}" -lt 20 ]; then
        echo "FAIL: $(basename "$f") is blank ($colours colours)"
        fail=1
    fi
done
if [ $fail -eq 0 ] && [ -n "${SKYDECK_SCREENSHOT_DIR:-}" ]; then
    for f in "$tmp"/Keyboard_*.png; do cp "$f" "$SKYDECK_SCREENSHOT_DIR/menu_$(basename "$f" | sed 's/^Keyboard_//')"; done
fi
# SKYDECK_SCREENS_KEEP: every picture and the tests' output, whatever the outcome (to look at)
[ -n "${SKYDECK_SCREENS_KEEP:-}" ] && cp "$tmp"/*.png "$tmp"/*.out "$SKYDECK_SCREENS_KEEP/" 2>/dev/null
[ $fail -eq 0 ] && echo "ok: the menu road with the keyboard and with a controller"
exit $fail
