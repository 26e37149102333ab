#!/usr/bin/env bash
# Builds the path finder's tests with ThreadSanitizer into ${TSAN_BUILD_DIR:-build-tsan} and runs
# them, the stress test of the game thread changing the map while the worker searches included, and
# the generated town with its tax collectors and residences playing while the worker searches. Any
# report fails the run. Only these three test programs and the libraries they link are built.
set -euo pipefail
cd "$(dirname "$0")/.."
ASSETGEN=$(./tools/plain-assetgen.sh)
BUILD_DIR=${TSAN_BUILD_DIR:-build-tsan}
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_ASSETGEN="$ASSETGEN" \
        -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
        -DCMAKE_C_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
elif ! grep -qxF "VH_ASSETGEN:FILEPATH=$ASSETGEN" "$BUILD_DIR/CMakeCache.txt"; then
    cmake -S . -B "$BUILD_DIR" -DVH_ASSETGEN="$ASSETGEN" >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${BUILD_JOBS:-$(nproc)}" --target test_pathfinder test_pathfinder_threads \
    test_town_threads
echo "ThreadSanitizer: the build took $SECONDS s"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
export XDG_DATA_HOME="$PWD/$BUILD_DIR/test-xdg/tsan"
mkdir -p "$XDG_DATA_HOME"
# The death test forks a threaded process, which ThreadSanitizer does not follow.
"$BUILD_DIR/bin/test_pathfinder" --gtest_filter='-*ShutdownUnderTheMapMutex*' --gtest_brief=1
"$BUILD_DIR/bin/test_pathfinder_threads" --gtest_brief=1
"$BUILD_DIR/bin/test_town_threads" --gtest_brief=1
echo "ThreadSanitizer: the path finder's and the town's tests passed without a report."
