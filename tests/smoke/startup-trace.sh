#!/usr/bin/env bash
# Runs the real game from its start to a playable map under Xvfb (Mesa's software renderer) with
# its start-up trace on, answers every prompt as soon as the trace says it shows (Return for the
# disclaimer, Return on the menu's landscape, Return for "New game", E for the scenarios, Return,
# Return, then Return for the loading prompt), and prints the trace as a table: each phase with its
# kind (machine work, a length the game fixes, or a wait for the player), start, end, length and
# processor time, then the two start-up figures and the resident memory at the map. With
# --rest-seconds it also measures the resting game: the processor time the whole process takes
# (in cores), the frames it draws per second, the processor time per drawn frame (all threads,
# the software renderer's included) and the page faults per frame, on the main menu and on the
# map; with --syscalls also the allocator's calls to the system per frame (brk, mmap, munmap,
# madvise, counted by strace in a window of their own, since tracing slows the game); with
# --pictures a picture of the screen after the map's rest (map.png in each round's folder).
#
# Not a test: it asserts no time. It measures, e.g.:
#   tests/smoke/startup-trace.sh                      # 1920 x 1080, build/bin/varnholt
#   tests/smoke/startup-trace.sh --size 1280x720 --runs 3
#   tests/smoke/startup-trace.sh --exe other/varnholt --exe build/bin/varnholt   # interleaved
#   tests/smoke/startup-trace.sh --size 1280x720 --rest-seconds 20 --runs 4 \
#       --exe before/bin/varnholt --exe build/bin/varnholt   # a resting frame's cost, before and after
# Options:
#   --exe PATH     the game to run (repeatable: several games run in turn, round by round)
#   --size WxH     the virtual screen (default 1920x1080)
#   --runs N       rounds (default 1); the summary gives the median of each figure
#   --map-seconds S  seconds on the map before the memory is read (default 5)
#   --detail       every preloaded sheet's decode, upload and sheet parsing on its own line
#   --rest-seconds S  seconds of resting measured on the menu and on the map (default 0: none)
#   --syscalls     with --rest-seconds, count the memory system calls per resting frame (strace)
#   --pictures     with --rest-seconds, keep a picture of the resting map (use with --keep)
#   --keep DIR     keep the traces in DIR (default: a temporary folder)
set -euo pipefail
cd "$(dirname "$0")/../.."

exes=()
size=1920x1080
runs=1
mapSeconds=5
detail=0
restSeconds=0
syscalls=0
pictures=0
keep=""
while [ $# -gt 0 ]; do
    case "$1" in
    --exe) exes+=("$2"); shift 2 ;;
    --size) size="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --map-seconds) mapSeconds="$2"; shift 2 ;;
    --detail) detail=1; shift ;;
    --rest-seconds) restSeconds="$2"; shift 2 ;;
    --syscalls) syscalls=1; shift ;;
    --pictures) pictures=1; shift ;;
    --keep) keep="$2"; shift 2 ;;
    -h | --help) sed -n '2,30p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done
[ ${#exes[@]} -gt 0 ] || exes=("${BUILD_DIR:-build}/bin/varnholt")
for exe in "${exes[@]}"; do
    [ -x "$exe" ] || { echo "no game at $exe" >&2; exit 2; }
done
command -v xdotool >/dev/null || { echo "xdotool is needed" >&2; exit 2; }
[ $syscalls = 0 ] || command -v strace >/dev/null || { echo "strace is needed for --syscalls" >&2; exit 2; }
[ $pictures = 0 ] || { command -v xwd >/dev/null && command -v convert >/dev/null; } ||
    { echo "xwd and convert are needed for --pictures" >&2; exit 2; }

work=${keep:-$(mktemp -d)}
mkdir -p "$work"
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT

# One virtual screen for all rounds, on the first free display from :70.
displayNumber=70
while [ -e "/tmp/.X${displayNumber}-lock" ] || [ -e "/tmp/.X11-unix/X${displayNumber}" ]; do
    displayNumber=$((displayNumber + 1))
done
Xvfb ":$displayNumber" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
xvfbPid=$!
trap 'kill $xvfbPid 2>/dev/null || true; [ -n "$keep" ] || rm -rf "$work"' EXIT
export DISPLAY=":$displayNumber"
for _ in $(seq 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done

# Waits until the trace holds a line beginning with $2 (or the game ended); false after $3 seconds.
waitFor() {
    local trace=$1 prefix=$2 limit=${3:-120} pid=$4
    local deadline=$((SECONDS + limit))
    while [ $SECONDS -lt $deadline ]; do
        grep -qF -- "$prefix" "$trace" 2>/dev/null && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.02
    done
    return 1
}

# A key pressed in the game's window (found by its process id).
key() {
    local window
    window=$(xdotool search --pid "$gamePid" 2>/dev/null | head -n 1)
    [ -n "$window" ] && xdotool windowfocus "$window" 2>/dev/null || true
    xdotool key "$1"
}

# A process's resident memory and its peak so far, in MB.
memory() {
    awk '/^VmRSS/ {rss=$2} /^VmHWM/ {hwm=$2} END {printf "%.1f %.1f", rss/1024, hwm/1024}' "/proc/$1/status"
}

# The process's processor time (user and system, in clock ticks), the frames in its frame log and
# its page faults (minor and major, all threads).
usage() {
    echo "$(awk '{print $14 + $15}' "/proc/$1/stat") $(wc -l <"$2") $(awk '{print $10 + $12}' "/proc/$1/stat")"
}

# Processor use (cores), frames per second and page faults per frame over $restSeconds, after a
# second to settle; with --syscalls then the memory system calls per frame over another such window.
rest() {
    local pid=$1 frames=$2 ticks
    sleep 1
    local before after calls="-"
    before=$(usage "$pid" "$frames")
    sleep "$restSeconds"
    after=$(usage "$pid" "$frames")
    if [ $syscalls = 1 ]; then
        local counted="$work/strace.$pid" first last
        first=$(wc -l <"$frames")
        timeout -s INT "$restSeconds" strace -f -c -e trace=brk,mmap,munmap,madvise -o "$counted" -p "$pid" \
            >/dev/null 2>&1 || true
        last=$(wc -l <"$frames")
        calls=$(awk -v f=$((last - first)) '$NF ~ /^(brk|mmap|munmap|madvise)$/ {n[$NF] = $4}
            END {printf "brk=%.2f,mmap=%.2f,munmap=%.2f,madvise=%.2f", n["brk"] / f, n["mmap"] / f,
                 n["munmap"] / f, n["madvise"] / f}' "$counted")
    fi
    ticks=$(getconf CLK_TCK)
    echo "$before $after" | awk -v s="$restSeconds" -v t="$ticks" -v c="$calls" \
        '{printf "%.3f %.1f %.1f %s", ($4 - $1) / t / s, ($5 - $2) / s, ($6 - $3) / ($5 - $2 > 0 ? $5 - $2 : 1), c}'
}

runOnce() {
    local exe=$1 out=$2
    local trace="$out/trace.tsv"
    mkdir -p "$out/data"
    rm -f "$trace"
    local frames="$out/frames.log"
    VH_STARTUP_TRACE="$trace" VH_FRAME_LOG="$frames" XDG_DATA_HOME="$out/data" ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 \
        "$exe" >"$out/game.log" 2>&1 &
    local pid=$!
    gamePid=$pid
    local ok=1
    {
        waitFor "$trace" "# begin disclaimer: prompt" 120 $pid && key Return &&
            waitFor "$trace" "# begin main menu: landscape intro" 60 $pid && key Return &&
            waitFor "$trace" "# begin main menu: choice" 30 $pid && echo "menu $(memory $pid)" >"$out/memory" &&
            { [ "$restSeconds" = 0 ] || echo "menu $(rest $pid "$frames")" >"$out/rest"; } &&
            key Return &&
            waitFor "$trace" "# begin new-game window: scenario choice" 30 $pid && sleep 0.2 && key e &&
            sleep 0.4 && key Return && sleep 0.4 && key Return &&
            waitFor "$trace" "# begin game: loading prompt" 120 $pid && key Return &&
            waitFor "$trace" "map: HUD takes input" 60 $pid
    } || ok=0
    # The peak while loading is the peak up to the playable map; the resident memory is read
    # after a few seconds on it.
    if [ $ok = 1 ]; then
        echo "loading $(memory $pid)" >>"$out/memory"
        sleep "$mapSeconds"
        echo "map $(memory $pid)" >>"$out/memory"
        if [ "$restSeconds" != 0 ]; then
            # The scenario's welcome conversation goes first (a line per Return): resting is the
            # map with no window over it.
            for _ in 1 2 3 4 5 6; do
                key Return
                sleep 0.6
            done
            echo "map $(rest $pid "$frames")" >>"$out/rest"
            [ $pictures = 0 ] || xwd -root -silent | convert xwd:- "$out/map.png" || true
        fi
        # Where the resident memory lies, by mapping.
        awk '/^[0-9a-f]+-[0-9a-f]+ / {name = $6 == "" ? "[anonymous]" : $6} /^Rss:/ {rss[name] += $2}
             END {for (n in rss) if (rss[n] > 1024) printf "%8.1f MB  %s\n", rss[n] / 1024, n}' \
            "/proc/$pid/smaps" | sort -rn >"$out/mappings" || true
    fi
    kill $pid 2>/dev/null || true
    wait $pid 2>/dev/null || true
    [ $ok = 1 ] || { echo "round in $out did not reach the map; see $out/game.log" >&2; return 1; }
}

for ((round = 1; round <= runs; ++round)); do
    for i in "${!exes[@]}"; do
        runOnce "${exes[$i]}" "$work/exe$i-run$round" || true
    done
done

python3 - "$work" "$runs" "$detail" "$size" "${exes[@]}" <<'PY'
import os, statistics, sys

work, runs, detail, size = sys.argv[1], int(sys.argv[2]), sys.argv[3] == "1", sys.argv[4]
exes = sys.argv[5:]

def read(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            p = line.rstrip("\n").split("\t")
            if len(p) >= 7:
                nominal = float(p[7]) if len(p) > 7 else 0.0
                rows.append((p[0], p[1], *map(float, p[2:7]), nominal))
    return rows

def union(intervals):
    total, end = 0.0, None
    for a, b in sorted(intervals):
        if end is None or a > end:
            total += b - a
            end = b
        elif b > end:
            total += b - end
            end = b
    return total

def at(rows, name):
    for r in rows:
        if r[0].startswith(name):
            return r
    return None

def figures(rows):
    f = {}
    menu = at(rows, "main menu: first interactive frame")
    press = at(rows, "game: start pressed")
    hud = at(rows, "map: HUD takes input")
    # A fixed phase counts with the length the game sets for it; what slow frames add to it is
    # machine work.
    waits = [(r[2], r[2] + r[7] if r[1] == "fixed" and r[7] > 0 else r[3]) for r in rows
             if r[1] in ("fixed", "input")]
    def split(a, b):
        fixed = union([(max(x, a), min(y, b)) for x, y in waits if y > a and x < b])
        return b - a, fixed, b - a - fixed
    if menu:
        f["start -> menu interactive"] = split(0.0, menu[2])
    if press and hud:
        f["start press -> playable map"] = split(press[2], hud[2])
    if hud:
        f["start -> playable map"] = split(0.0, hud[2])
    return f

def table(rows):
    groups = {}
    shown = []
    for r in rows:
        name = r[0]
        for kind in (": decode ", ": upload ", ": sheet "):
            if kind in name and not detail:
                key = name.split(kind)[0] + kind.rstrip() + "s (each sheet)"
                g = groups.setdefault(key, [key, "machine", r[2], r[3], 0.0, 0.0, 0.0, 0.0, 0])
                g[2], g[3] = min(g[2], r[2]), max(g[3], r[3])
                g[4] += r[4]; g[5] += r[5]; g[6] += r[6]; g[8] += 1
                break
        else:
            shown.append(list(r) + [1])
    shown += groups.values()
    shown.sort(key=lambda r: (r[2], -r[3]))
    print(f"{'phase':62} {'kind':8} {'start':>7} {'end':>7} {'length':>7} {'set':>5} {'cpu(thr)':>8} {'cpu(proc)':>9}")
    for r in shown:
        name = r[0] if r[8] == 1 else f"{r[0]} x{r[8]} (summed)"
        nominal = f"{r[7]:5.2f}" if r[7] > 0 else "    -"
        print(f"{name[:62]:62} {r[1]:8} {r[2]:7.3f} {r[3]:7.3f} {r[4]:7.3f} {nominal} {r[5]:8.3f} {r[6]:9.3f}")

for i, exe in enumerate(exes):
    print(f"=== {exe} at {size}, {runs} round(s)")
    collected = {}
    memories = {}
    rests = {}
    last = None
    for round in range(1, runs + 1):
        out = os.path.join(work, f"exe{i}-run{round}")
        path = os.path.join(out, "trace.tsv")
        if not os.path.exists(path):
            continue
        rows = read(path)
        if at(rows, "map: HUD takes input"):
            last = rows
        for k, v in figures(rows).items():
            collected.setdefault(k, []).append(v)
        mem = os.path.join(out, "memory")
        if os.path.exists(mem):
            for line in open(mem):
                name, rss, hwm = line.split()
                memories.setdefault(name, []).append((float(rss), float(hwm)))
        rest = os.path.join(out, "rest")
        if os.path.exists(rest):
            for line in open(rest):
                name, cores, fps, faults, calls = line.split()
                rests.setdefault(name, []).append((float(cores), float(fps), float(faults), calls))
    if last:
        print("(the last round that reached the map)")
        table(last)
    print(f"{'figure (median of rounds)':34} {'wall':>7} {'fixed+input':>11} {'machine':>8}")
    for k, v in collected.items():
        med = [statistics.median(x[j] for x in v) for j in range(3)]
        print(f"{k:34} {med[0]:7.2f} {med[1]:11.2f} {med[2]:8.2f}   (rounds: {', '.join(f'{x[2]:.2f}' for x in v)})")
    maps = os.path.join(work, f"exe{i}-run{runs}", "mappings")
    if os.path.exists(maps):
        print("resident memory at the map by mapping (last round):")
        for line in list(open(maps))[:6]:
            print("   ", line.rstrip())
    for k, v in memories.items():
        print(f"memory at {k:8} VmRSS {statistics.median(x[0] for x in v):7.1f} MB  VmHWM {statistics.median(x[1] for x in v):7.1f} MB")
    for k, v in rests.items():
        # Processor time per drawn frame, all threads: what a frame costs, whatever the frame rate.
        perFrame = [x[0] / x[1] * 1000.0 if x[1] > 0 else 0.0 for x in v]
        print(f"resting on the {k:5} {statistics.median(x[0] for x in v):6.3f} cores  {statistics.median(x[1] for x in v):6.1f} frames/s"
              f"  {statistics.median(perFrame):6.1f} ms/frame  {statistics.median(x[2] for x in v):7.1f} faults/frame"
              f"   (rounds: {', '.join(f'{x[0]:.2f} cores {x[1]:.1f}/s {m:.1f} ms' for x, m in zip(v, perFrame))})")
        for x in v:
            if x[3] != "-":
                print(f"    system calls per resting frame on the {k}: {x[3].replace(',', ' ')}")
PY
