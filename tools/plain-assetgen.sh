#!/usr/bin/env bash
# Brings the plain build's asset generator up to date and prints its path, for the sanitizer builds
# to draw their resources with (see cmake/Resources.cmake); prints nothing when there is no plain
# build (${BUILD_DIR:-build}) to take it from.
set -euo pipefail
cd "$(dirname "$0")/.."
PLAIN_DIR=${BUILD_DIR:-build}
if [ -f "$PLAIN_DIR/build.ninja" ]; then
    cmake --build "$PLAIN_DIR" --parallel "${BUILD_JOBS:-$(nproc)}" --target vh_assetgen >/dev/null
    echo "$(cd "$PLAIN_DIR" && pwd)/tools/vh_assetgen"
fi
