#!/bin/sh
# The executable's command line: a headless start builds the game and logs its summary; bad
# options are refused with exit code 2 and the usage text, bad input files with 2 and outputs
# that cannot be written with 1, before anything flies.
# $1 = skydeck binary, $2 = build folder
set -u
bin=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0
check() { # name, condition result
    if [ "$2" -eq 0 ]; then echo "ok: $1"; else echo "FAIL: $1"; fail=$((fail + 1)); fi
}

"$bin" --headless --data-dir "$tmp/data" --seed 1 >"$tmp/out" 2>"$tmp/err"
check "headless start exits 0" $?
grep -q "skydeck: 19 aircraft, 7 scenarios, 162 play boxes" "$tmp/err" "$tmp/out"
check "summary line is printed" $?
grep -q "skydeck: 19 aircraft, 7 scenarios, 162 play boxes" "$tmp/data/skydeck.log"
check "summary line is in the log file" $?
test -f "$tmp/data/prefs.db"
check "preference store is created in the data folder" $?

# a second start finds the stored version and keeps the store
"$bin" --headless --data-dir "$tmp/data" --seed 1 >/dev/null 2>&1
check "second start exits 0" $?

XDG_DATA_HOME="$tmp/xdg" "$bin" --headless --seed 7 >/dev/null 2>&1
check "default data folder under XDG_DATA_HOME exits 0" $?
test -f "$tmp/xdg/skydeck/prefs.db"
check "default data folder is XDG_DATA_HOME/skydeck" $?

# without a display the windowed game says so and stops, instead of flying unseen forever
env -u DISPLAY -u WAYLAND_DISPLAY "$bin" --data-dir "$tmp/data" >"$tmp/out" 2>&1
test $? -eq 1
check "windowed start with no display exits 1" $?
grep -q "cannot open a window" "$tmp/out"
check "windowed start with no display says why" $?

for bad in "--bogus" "--seed" "--seed abc" "--seed -1" "--data-dir" "--headless=1" "--steering" "--steering wheel"; do
    # shellcheck disable=SC2086
    "$bin" $bad >"$tmp/out" 2>"$tmp/err"
    rc=$?
    test "$rc" -eq 2
    check "'$bad' exits 2 (got $rc)" $?
    grep -q "usage:" "$tmp/err"
    check "'$bad' prints the usage" $?
done
"$bin" --bogus 2>&1 | grep -q -- "--bogus"
check "the message names the unknown option" $?

# what the user typed is shown escaped and shortened, never as raw control bytes or a whole
# megabyte of text
esc=$(printf '\033')
"$bin" --seed "$(printf '4\033[31m2')" >"$tmp/out" 2>"$tmp/err"
test $? -eq 2
check "a seed with control bytes exits 2" $?
grep -q 'bad value for --seed: "4\\x1b\[31m2"' "$tmp/err"
check "the bad seed is shown escaped" $?
! grep -q "$esc" "$tmp/err"
check "no raw control byte reaches the terminal" $?
long=$(head -c 100000 /dev/zero | tr '\0' 'x')
"$bin" --headless --data-dir "$tmp/data" --box "$long" >"$tmp/out" 2>"$tmp/err"
test $? -eq 2
check "a 100 kB box name exits 2" $?
test "$(wc -c <"$tmp/err")" -lt 2000
check "its message is short ($(wc -c <"$tmp/err") bytes)" $?

# input files that are no timeline, and outputs that cannot be written, stop the run before it flies
mkdir -p "$tmp/folder"
for input in "$tmp/folder" /dev/zero; do
    "$bin" --headless --data-dir "$tmp/data" --seed 1 --input "$input" --seconds 5 >"$tmp/out" 2>"$tmp/err"
    rc=$?
    test "$rc" -eq 2
    check "--input $input exits 2 (got $rc)" $?
    grep -q "^$input:0: " "$tmp/err"
    check "--input $input says why: $(head -c 120 "$tmp/err" | head -n 1)" $?
done
for out in "--report $tmp/none/report.json --trace $tmp/other.csv" \
    "--trace $tmp/none/trace.csv --report $tmp/other.json" "--report $tmp/folder --trace $tmp/other.csv"; do
    rm -f "$tmp/other.json" "$tmp/other.csv"
    # shellcheck disable=SC2086
    "$bin" --headless --data-dir "$tmp/data" --seed 1 --seconds 5 $out >"$tmp/out" 2>"$tmp/err"
    rc=$?
    test "$rc" -eq 1
    check "$out exits 1 (got $rc)" $?
    grep -q "cannot write the" "$tmp/err"
    check "$out says it cannot be written" $?
    test ! -e "$tmp/other.json" && test ! -e "$tmp/other.csv"
    check "$out: nothing flown, no other output left" $?
done

# the process ends right after the flight: what it wrote is complete when it has gone (the
# report's last brace, a trace row per physics step, the log's last line and the store)
printf '0 throttle 0.6\n' >"$tmp/cruise.txt"
"$bin" --headless --data-dir "$tmp/end" --seed 3 --box 0125 --aircraft F18 --seconds 2 --input "$tmp/cruise.txt" \
    --report "$tmp/end.json" --trace "$tmp/end.csv" >"$tmp/out" 2>"$tmp/err"
check "a 2 s flight exits 0" $?
test "$(tail -c 2 "$tmp/end.json" | head -c 1)" = "}"
check "its report ends with its closing brace" $?
rows=$(($(wc -l <"$tmp/end.csv") - 1))
test "$rows" -ge 100 && test "$rows" -le 101
check "its trace has a row for each of the 100 physics steps of 2 s (got $rows)" $?
tail -n 1 "$tmp/end/skydeck.log" | grep -q "headless flight: PLAYING after 2"
check "the log's last line is the flight's end" $?
grep -a -q "FlyPlan" "$tmp/end/prefs.db"
check "the store file holds what the run wrote" $?

"$bin" --help >"$tmp/out" 2>&1
check "--help exits 0" $?
for opt in --data-dir --seed --headless; do
    grep -q -- "$opt" "$tmp/out"
    check "--help lists $opt" $?
done

# without --box a headless run starts at the intro and is on the home screen after it
"$bin" --headless --data-dir "$tmp/data" --seed 1 --seconds 5 --report "$tmp/menu.json" >/dev/null 2>&1
check "headless run without --box exits 0" $?
grep -q '"screen": "Home"' "$tmp/menu.json" && grep -q '"scene": "menu"' "$tmp/menu.json"
check "it is on the menu's home screen after the intro" $?

if [ "$fail" -eq 0 ]; then echo "skydeck_cli: all checks passed"; else echo "skydeck_cli: $fail checks failed"; fi
[ "$fail" -eq 0 ]
