#!/usr/bin/env bash
# Builds the game and its resource tree (not the tests and benchmarks: test.sh builds those) and
# starts it. Without an X display the game runs inside a virtual one (Xvfb, tools/run-in-xvfb.sh),
# whose number the script prints, so that a VNC server such as x11vnc can show it. Ctrl-C, a
# hang-up of the terminal or SIGTERM to this script make the game save and end, as closing its
# window does.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
BUILD_TARGETS="varnholt" ./tools/build.sh
GAME="${BUILD_DIR:-build}/bin/varnholt"
if [ -z "${DISPLAY:-}" ]; then
    echo "No display found: running the game inside Xvfb (virtual screen 1920x1080)."
    exec ./tools/run-in-xvfb.sh "$GAME" "$@"
fi
exec "$GAME" "$@"
