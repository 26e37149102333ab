#!/usr/bin/env bash
# Builds everything and runs the whole test suite. The suite runs inside Xvfb so that the tests
# that draw have a display, and OpenAL Soft uses its null back end. Then the path finder's tests
# run again under ThreadSanitizer (tools/tsan.sh, its own build in build-tsan/); the exit status
# fails when either run fails.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
./tools/format.sh --check
./tools/build.sh
export ALSOFT_DRIVERS=null
JOBS=${TEST_JOBS:-$(nproc)}
status=0
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure --parallel "$JOBS" "$@" || status=$?
tsan_status=0
./tools/tsan.sh || tsan_status=$?
if [ "$status" -ne 0 ]; then
    exit "$status"
fi
exit "$tsan_status"
