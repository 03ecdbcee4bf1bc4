#!/bin/sh
# Flies a table of headless flights with two builds of the game and compares their reports and
# traces byte for byte: a speed change must leave every flight as it was.
#   tools/compare_flights.sh OLD_SKYDECK NEW_SKYDECK [WORK_DIR]
# Exit status 0 when every report and trace matches.
set -u
old=$1
new=$2
work=${3:-$(mktemp -d)}
ex=$(cd "$(dirname "$0")/../data/examples" && pwd)
# box aircraft seed seconds input
table="0101 F18 7 60 cruise.txt
0101 F18 11 60 cruise.txt
0125 F18 3 60 cruise.txt
0125 F14 8 60 cruise.txt
0126 F18 5 60 catapult_takeoff.txt
0126 F14 2 60 catapult_takeoff.txt
0129 F18 3 40 runway_takeoff.txt
0129 C130 5 40 runway_takeoff.txt
0601 F18 4 60 cruise.txt
0127 F18 3 300 cruise.txt
0127 F18 7 300 bench.txt"
fly() {  # exe tag box aircraft seed seconds input
    d=$work/$2/$3_$4_$5
    rm -rf "$d" && mkdir -p "$d"
    "$1" --headless --data-dir "$d/data" --box "$3" --aircraft "$4" --seed "$5" --seconds "$6" \
        --input "$(if [ "$7" = bench.txt ]; then echo "$work/bench.txt"; else echo "$ex/$7"; fi)" --report "$d/report.json" --trace "$d/trace.csv" >"$d/out.txt" 2>&1
    echo $? >"$d/status"
}
mkdir -p "$work"
# the flight of bench_flight_process (bench/flight_process.cpp)
printf '0 throttle 0.6\n0 pitch -0.03\n' >"$work/bench.txt"
status=0
echo "$table" | while read -r box ac seed secs input; do
    fly "$old" old "$box" "$ac" "$seed" "$secs" "$input" &
    fly "$new" new "$box" "$ac" "$seed" "$secs" "$input"
    wait
    for f in status report.json trace.csv; do
        if ! cmp -s "$work/old/${box}_${ac}_${seed}/$f" "$work/new/${box}_${ac}_${seed}/$f"; then
            echo "DIFFERENT: box $box $ac seed $seed: $f"
            exit 1
        fi
    done
    echo "same: box $box $ac seed $seed ($(wc -l <"$work/new/${box}_${ac}_${seed}/trace.csv") trace lines)"
done || status=1
[ $status -eq 0 ] && echo "all flights the same" || echo "flights differ (outputs in $work)"
exit $status
