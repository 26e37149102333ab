#!/usr/bin/env bash
# Builds the tests that need the whole tree under AddressSanitizer and LeakSanitizer (the game's
# tear-down, hostile quest databases, the research cards and the quest pages of the menus, the map's
# browsing views and the jumps of the event list and the buildings page, the building context
# menu's lifetime, the map's frames through thunderstorms and a season change) with
# VH_SANITIZE=address into ${ASAN_BUILD_DIR:-build-asan}, the build tools/soak.sh uses too, and runs
# them. Any report, a leak at the end or a failed test fails the run. Only these tests and the
# libraries they link are built.
set -euo pipefail
cd "$(dirname "$0")/.."
ASSETGEN=$(./tools/plain-assetgen.sh)
BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
# The build runs the map generator, which is instrumented too (the drawn assets come from the plain
# build's generator); its leaks do not matter.
export ASAN_OPTIONS=detect_leaks=0
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_SANITIZE=address \
        -DVH_BUILD_BENCHMARKS=OFF -DVH_ASSETGEN="$ASSETGEN" >/dev/null
elif ! grep -qxF "VH_ASSETGEN:FILEPATH=$ASSETGEN" "$BUILD_DIR/CMakeCache.txt"; then
    cmake -S . -B "$BUILD_DIR" -DVH_ASSETGEN="$ASSETGEN" >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${BUILD_JOBS:-$(nproc)}" --target test_game_instance_asan test_ui_menus_asan \
    test_scenes_mapscene_asan test_ui_buildmenu_asan
echo "AddressSanitizer: the build took $SECONDS s"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=66 ${ASAN_EXTRA_OPTIONS:-}"
export ALSOFT_DRIVERS=null
export XDG_DATA_HOME="$PWD/$BUILD_DIR/test-xdg/asan"
mkdir -p "$XDG_DATA_HOME"
"$BUILD_DIR/bin/test_game_instance_asan" --gtest_brief=1
"$BUILD_DIR/bin/test_ui_menus_asan" --gtest_brief=1
# The map's browsing views draw: they run in a virtual display of their own. The GL driver keeps
# a few blocks to the end, which LeakSanitizer cannot trace; use after free is what this run is for.
# Each test runs in a process of its own, as under CTest: the engine's singletons (the director, the
# controller manager) outlive a test's scene within one process.
for test in $("$BUILD_DIR/bin/test_scenes_mapscene_asan" --gtest_list_tests | awk '/^[A-Za-z]/ {suite = $1} /^  / {print suite $1}'); do
    ASAN_OPTIONS="detect_leaks=0:halt_on_error=1:exitcode=66 ${ASAN_EXTRA_OPTIONS:-}" \
        xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
        "$BUILD_DIR/bin/test_scenes_mapscene_asan" --gtest_filter="$test" --gtest_brief=1
done
"$BUILD_DIR/bin/test_ui_buildmenu_asan" --gtest_brief=1
echo "AddressSanitizer: the tear-down tests passed without a report."
