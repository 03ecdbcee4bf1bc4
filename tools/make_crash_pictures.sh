#!/bin/sh
# Makes the crash pictures of docs/screenshots/ offscreen with the headless flight: a second after
# the aircraft hits the sea (F-18 on the carrier final) and the ground (F-18 off the runway box).
# usage: tools/make_crash_pictures.sh [build dir]   (run from the repository's top folder)
set -eu
build=${1:-build}
app="$build/app/skydeck"
out=docs/screenshots
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

shot() {  # name box seconds timeline
    name=$1 box=$2 at=$3
    "$app" --headless --data-dir "$tmp/data_$name" --box "$box" --aircraft F18 --seed 1 --seconds "$at" \
        --input "$4" --screenshot "$out/crash_${name}_box${box}_${at}s.png" >/dev/null
}
# The sea: a dive from the final that meets the water at 18.0 s; the camera swung to the side.
printf '0 throttle 0.8\n0.5 pitch -1\n17 look 1 0.2\n' > "$tmp/sea.txt"
shot sea 0125 19.05 "$tmp/sea.txt"
# The ground: off the runway, a short climb and a dive into the field at 25.2 s.
printf '0 throttle 1\n10 pitch 0.4\n13 pitch -1\n24 look 1 0.2\n' > "$tmp/ground.txt"
shot ground 0129 26.2 "$tmp/ground.txt"
