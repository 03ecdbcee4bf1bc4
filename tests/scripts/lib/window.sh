# Shared by the window scripts, sourced. need_tools runs outside Xvfb; the rest inside, with $pid
# (the test process) and $d (the folder where the test writes the screen on top) set.
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skip: no $tool"
            exit 0
        fi
    done
}
alive() { kill -0 $pid 2>/dev/null; }
fail() { echo "FAIL${mode:+ ($mode)}: $1"; touch "$d/done"; wait $pid; exit 1; }
# waits up to 60 s for the screen on top
await() {
    n=0
    while alive && [ "$(cat "$d/screen" 2>/dev/null)" != "$1" ]; do
        n=$((n + 1)); [ $n -gt 600 ] && return 1
        sleep 0.1
    done
    alive
}
# finds the game's window, puts the pointer at ($1, $2) in it and focuses it
find_window() {
    win=""
    while alive && [ -z "$win" ]; do
        win=$(xdotool search --onlyvisible --name Skydeck 2>/dev/null | head -n 1)
        [ -n "$win" ] || sleep 0.2
    done
    [ -n "$win" ] || return 1
    xdotool mousemove --window "$win" "$1" "$2" 2>/dev/null
    xdotool windowfocus "$win" 2>/dev/null
    return 0
}
# a picture of the window, named $shot_prefix$1.png in $d
shot() { import -window "$win" "$d/${shot_prefix:-}$1.png" 2>/dev/null || fail "no picture $1"; }
