#!/bin/sh
# Makes the weather pictures of docs/screenshots/ offscreen with the headless flight.
# usage: tools/make_weather_pictures.sh [build dir]   (run from the repository's top folder)
set -eu
build=${1:-build}
app="$build/app/skydeck"
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cruise=data/examples/cruise.txt

shot() {  # name box seconds [extra options...]
    name=$1 box=$2 at=$3
    shift 3
    "$app" --headless --data-dir "${data:-$tmp/data_$name}" --box "$box" --seed 1 --seconds "$at" \
        --screenshot "$out/weather_${name}_box${box}_${at}s.png" "$@" >/dev/null
}
# a free flight takes its hour from the settings: prefs DIR HOUR sets it (UTC) with few clouds
prefs() {
    "$app" --headless --data-dir "$1" --box 0125 --seconds 0.1 >/dev/null
    python3 - "$1/prefs.db" "$2" <<'EOF'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
for key, value in (("weathertime", float(sys.argv[2]) / 24.0), ("weatherclouds", 0.2)):
    db.execute("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?, 1, ?)", (key, value))
db.commit()
EOF
}

# one box (the carrier final of scene 1) at noon, at dusk (the sun 1 degree up) and at night
for t in noon:12 dusk:18.9 night:1.2; do
    data="$tmp/data_${t%%:*}"
    prefs "$data" "${t#*:}"
    shot "${t%%:*}" 0125 6
done
# the carrier's lights at night: the catapult start of a free flight at 01:12
data="$tmp/data_night"
shot carrier_night 0126 4
# the carrier mirrored in the sea: the catapult start at noon, the view swung back to the ship
printf '0 throttle 1\n3 launch 1\n3.5 pitch -0.2\n5 pitch 0\n6 look 1 0.2\n7 gear 1\n7.7 look 0 0\n' > "$tmp/lookback.txt"
data="$tmp/data_noon"
shot carrier_reflection 0126 11 --input "$tmp/lookback.txt"
unset data

shot overcast_above 0114 6 --input "$cruise"
shot overcast_below_storm_rain 0203 6 --input "$cruise"
shot storm_flash 0203 12.3 --input "$cruise"   # the first flash of seed 1 runs from 12.0 to 12.7 s
shot snow 0302 6 --input "$cruise"
shot forest 0129 4   # the camera has glided down behind the aircraft by then
# fog: the box starts above its layer; a dive takes it under the base, where the fog fades in
printf '0 throttle 0.6\n0 pitch 0.4\n2.5 pitch -0.6\n3.9 pitch 0\n' > "$tmp/descend.txt"
shot fog 0301 18 --input "$tmp/descend.txt"
# under a low overcast: the box starts above its 1000 m base; a dive takes it under, into the rain
printf '0 throttle 0.5\n0 pitch 0.3\n2.0 pitch -0.5\n3.0 pitch 0\n' > "$tmp/under.txt"
shot overcast_low_below_rain 0114 12 --input "$tmp/under.txt"
