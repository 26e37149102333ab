#!/usr/bin/env bash
# Builds one fuzz target with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (VARNHOLT_FUZZ=ON, in ${FUZZ_BUILD_DIR:-build-fuzz}) and runs it for a while.
#
#   tools/fuzz.sh TARGET [--minutes N] [libFuzzer options...]
#
# TARGET is a file name of fuzz/targets/ without ".cpp" (e.g. "ogg"). The run is seeded from the
# target's corpus in fuzz/seeds/ (which holds the inputs that once broke its loader) and the
# matching files of the game's own resources. What the fuzzer finds is kept outside
# the repository, in ${VARNHOLT_FUZZ_CORPUS:-$XDG_CACHE_HOME/varnholt-fuzz}/TARGET/ (the growing
# corpus) and TARGET-artifacts/ (crashing, hanging or leaking inputs).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ $# -lt 1 ]; then
    echo "usage: $0 TARGET [--minutes N] [libFuzzer options...]" >&2
    exit 2
fi
target=$1
shift
minutes=10
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
    --minutes)
        minutes=$2
        shift 2
        ;;
    *)
        extra+=("$1")
        shift
        ;;
    esac
done
if [ ! -f "fuzz/targets/$target.cpp" ]; then
    echo "no fuzz target '$target'; known: $(cd fuzz/targets && ls *.cpp | sed 's/\.cpp$//' | tr '\n' ' ')" >&2
    exit 2
fi

build=${FUZZ_BUILD_DIR:-build-fuzz}
# The build runs the resource generators, which are instrumented too; their leaks do not matter.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
# Several fuzzers may start at once; they build one after the other.
mkdir -p "$build"
(
    flock 9
    # The resource tree draws its icons from the Game Icons set, which this build keeps in its own
    # deps/: a copy of the default build's when that has one, else fetched.
    if [ ! -f "$build/deps/game-icons/icons.json" ]; then
        if [ -f build/deps/game-icons/icons.json ]; then
            mkdir -p "$build/deps"
            cp -R build/deps/game-icons "$build/deps/"
        else
            BUILD_DIR="$build" ./tools/fetch-icons.sh
        fi
    fi
    if [ ! -f "$build/build.ninja" ]; then
        CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_FUZZ=ON \
            -DVH_BUILD_TESTS=OFF -DVH_BUILD_BENCHMARKS=OFF
    fi
    cmake --build "$build" --parallel "${BUILD_JOBS:-6}" --target "fuzz_$target" vh_resources
) 9>"$build/.fuzz-build.lock"

corpusRoot=${VARNHOLT_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/varnholt-fuzz}
corpus="$corpusRoot/$target"
seeds="$corpusRoot/$target-seeds"
artifacts="$corpusRoot/$target-artifacts"
mkdir -p "$corpus" "$seeds" "$artifacts"

# Files of the game's own resources that the target's loader reads.
case "$target" in
strings) patterns=("*.strings") ;;
fnt) patterns=("*.fnt") ;;
line_brk) patterns=("*.brk") ;;
sprite_atlas | skeleton_atlas) patterns=("*.atlas") ;;
sprite_xml | keymap | sax_xml) patterns=("*.xml") ;;
animation_script) patterns=("*.animation") ;;
environment_list) patterns=("environmentlist.csv") ;;
sound_list) patterns=("soundlist.csv") ;;
skeleton_json) patterns=("*.json") ;;
plist) patterns=("*.plist") ;;
properties) patterns=("*.txt") ;;
image) patterns=("*.png" "*.jpg") ;;
ogg) patterns=("*.ogg") ;;
*) patterns=() ;;
esac
for pattern in "${patterns[@]}"; do
    find "$build/bin/resources" -name "$pattern" -type f -size -256k -exec cp {} "$seeds/" \;
done
seedDirs=("$root/fuzz/seeds/$target" "$seeds")

# The language files are read entry by entry: a few kilobytes reach every path of the reader,
# while the shipped files (100 KB each) made libFuzzer take their length as its limit, so that
# every input was parsed into a table of two thousand texts.
limits=()
case "$target" in
strings) limits=(-max_len=4096) ;;
esac
for option in "${extra[@]}"; do
    case "$option" in
    -max_len=*) limits=() ;;
    esac
done

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
exec "$build/bin/fuzz_$target" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "${limits[@]}" "${extra[@]}" "$corpus" "${seedDirs[@]}"
