#!/bin/sh
# One-step set-up for a fresh Debian 12 machine.
#   ./setup.sh play   install what is missing, build, start the game
#   ./setup.sh test   install what is missing, build, run every test
# Options after the verb go to the game (play) or to ctest (test).
set -eu
cd "$(dirname "$0")"
verb=${1:-play}
[ $# -gt 0 ] && shift

sh tools/install-deps.sh

BUILD=${SKYDECK_BUILD:-build}
JOBS=$(nproc 2>/dev/null || echo 4)
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo ${SKYDECK_CMAKE_ARGS:-}
cmake --build "$BUILD" -j "$JOBS"

case "$verb" in
  play) exec "$BUILD/app/skydeck" "$@" ;;
  test) cd "$BUILD" && exec ctest --output-on-failure -j "$JOBS" "$@" ;;
  build) ;;
  *) echo "usage: $0 play|test|build [args]" >&2; exit 2 ;;
esac
