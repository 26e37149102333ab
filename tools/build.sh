#!/usr/bin/env bash
# Configures and builds into ${BUILD_DIR:-build}: the whole tree, or only the targets named in
# BUILD_TARGETS (run.sh builds the game and its resource tree only). Shared by run.sh and test.sh.
# Before CMake configures, it asks CMake's file API for the replies the layer check reads after the
# build (tools/check-layers.py --build); a build folder configured without them is configured again.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
BUILD_TYPE=${BUILD_TYPE:-Release}
query="$BUILD_DIR/.cmake/api/v1/query/client-check-layers"
mkdir -p "$query"
touch "$query/codemodel-v2" "$query/toolchains-v1" "$query/cmakeFiles-v1"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "$@"
elif ! grep -qs '"cmakeFiles-v1"' "$BUILD_DIR"/.cmake/api/v1/reply/index-*.json; then
    cmake -S . -B "$BUILD_DIR" "$@"
fi
targets=()
for target in ${BUILD_TARGETS:-}; do
    targets+=(--target "$target")
done
cmake --build "$BUILD_DIR" --parallel "${BUILD_JOBS:-$(nproc)}" "${targets[@]}"
