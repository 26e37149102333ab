#!/usr/bin/env bash
# Checks the format and the layering of the library graph (tools/check-layers.py: a quick look at the
# tree's text before the build, the verdict from the build's own records after it), builds everything
# and runs the whole test suite. The suite runs inside Xvfb so that the tests that draw have a
# display, and OpenAL Soft uses its null back end. Xvfb runs with -noreset: by default it resets
# whenever its last client disconnects, and drops a test program that connects during that reset.
# Before the suite, the path finder's tests run under ThreadSanitizer (tools/tsan.sh, its own build
# in build-tsan/) and the game's tear-down tests under AddressSanitizer (tools/asan.sh, its own
# build in build-asan/); the exit status fails when any run fails.
set -euo pipefail
cd "$(dirname "$0")"
# Runs a part and says how long it took, so that a slow run shows where its time went.
timed() {
    local part=$1
    shift
    local start=$SECONDS
    local part_status=0
    "$@" || part_status=$?
    echo "test.sh: $part took $((SECONDS - start)) s (exit $part_status)"
    return "$part_status"
}
timed "installing the packages" ./tools/install-deps.sh
timed "the format check" ./tools/format.sh --check
timed "the layer check of the sources" ./tools/check-layers.py
timed "the build" ./tools/build.sh
timed "the layer check of the build" ./tools/check-layers.py --build "${BUILD_DIR:-build}"
export ALSOFT_DRIVERS=null
JOBS=${TEST_JOBS:-$(nproc)}
tsan_status=0
timed "the ThreadSanitizer build and run" ./tools/tsan.sh || tsan_status=$?
asan_status=0
timed "the AddressSanitizer build and run" ./tools/asan.sh || asan_status=$?
status=0
timed "the tests" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$JOBS" --label-exclude smoke "$@" ||
    status=$?
# The smoke tests each start the game on an X server of their own and wait for what a player would
# see; a few at a time, so that the software renderer keeps their pace.
SMOKE_JOBS=${SMOKE_JOBS:-$((JOBS < 3 ? JOBS : 3))}
timed "the smoke tests" xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" \
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$SMOKE_JOBS" --label-regex smoke "$@" ||
    status=$?
if [ "$tsan_status" -ne 0 ]; then
    echo "test.sh: the ThreadSanitizer run failed (exit $tsan_status)" >&2
fi
if [ "$asan_status" -ne 0 ]; then
    echo "test.sh: the AddressSanitizer run failed (exit $asan_status)" >&2
fi
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
if [ "$tsan_status" -ne 0 ]; then
    exit "$tsan_status"
fi
exit "$asan_status"
