#!/usr/bin/env bash
# The long run of the generated town under AddressSanitizer and LeakSanitizer: builds the soak
# test with VH_SANITIZE=address into ${SOAK_BUILD_DIR:-build-asan} and runs TownSoak for
# ${SOAK_HOURS:-6} game hours (VH_SOAK_SECONDS, when set, gives the length in game seconds
# instead). Any sanitizer report, a leak at the end or a failed check fails the run; the wall
# time is reported.
#
#   tools/soak.sh [gtest options...]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${SOAK_BUILD_DIR:-build-asan}
# The build runs the resource generators, which are instrumented too; their leaks do not matter.
export ASAN_OPTIONS=detect_leaks=0
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVH_SANITIZE=address \
        -DVH_BUILD_BENCHMARKS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" --parallel "${BUILD_JOBS:-6}" --target test_soak vh_resources

export VH_SOAK_SECONDS=${VH_SOAK_SECONDS:-$((${SOAK_HOURS:-6} * 3600))}
# A small quarantine fills within the first game hour, so that what it holds back does not pass
# for memory the game keeps.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=66:quarantine_size_mb=16 ${SOAK_ASAN_OPTIONS:-}"
export LSAN_OPTIONS="exitcode=67 ${LSAN_OPTIONS:-}"
export ALSOFT_DRIVERS=null
export XDG_DATA_HOME="$PWD/$BUILD_DIR/test-xdg/soak"
mkdir -p "$XDG_DATA_HOME"
echo "soak.sh: $VH_SOAK_SECONDS game seconds under AddressSanitizer and LeakSanitizer"
start=$(date +%s)
status=0
"$BUILD_DIR/bin/test_soak" --gtest_filter='TownSoak.*' "$@" || status=$?
wall=$(($(date +%s) - start))
if [ "$status" -eq 0 ]; then
    echo "soak.sh: passed in ${wall} s of wall time"
else
    echo "soak.sh: failed (exit $status) after ${wall} s of wall time" >&2
fi
exit "$status"
