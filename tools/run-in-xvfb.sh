#!/usr/bin/env bash
# Runs a program (the game) inside an Xvfb of its own with a 1920x1080 screen and ends the server
# after it. Unlike xvfb-run, whose shell dies on SIGTERM without passing it on (the game ran on,
# unseen) and whose server a terminal's Ctrl-C ends under the game while it saves: the server runs
# in a session of its own, and SIGTERM, SIGINT and SIGHUP sent to this script reach the program
# once each, as the signal that was sent (the game saves and ends on any of them, and its last line
# names the signal). Exits with the program's status.
# Usage: tools/run-in-xvfb.sh PROGRAM [ARGUMENTS...]
set -euo pipefail
if [ $# -lt 1 ]; then
    echo "usage: $0 PROGRAM [ARGUMENTS...]" >&2
    exit 2
fi
work=$(mktemp -d -t varnholt-xvfb.XXXXXX)
server=
program=
cleanup() {
    if [ -n "$server" ]; then
        kill "$server" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display"
# -displayfd: the server picks a free display and writes its number once it takes connections.
setsid Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
server=$!
display=
read -r -t 30 display <"$work/display" || true
if [ -z "$display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
echo "The virtual display is :$display (to watch and play: x11vnc -display :$display -localhost, then a VNC viewer)." >&2
pass_on() {
    if [ -n "$program" ]; then
        kill -"$1" "$program" 2>/dev/null || true
    fi
}
trap 'pass_on TERM' TERM
trap 'pass_on INT' INT
trap 'pass_on HUP' HUP
# In the background so that this shell can take the signals meanwhile. The program runs in a
# session of its own, so that a terminal's Ctrl-C or hang-up, which goes to the terminal's whole
# process group, reaches it once, through pass_on; and with SIGINT and SIGQUIT at their default
# actions, which a background program of a shell would start with ignored (and the game keeps a
# signal ignored that it started with ignored).
DISPLAY=":$display" setsid env --default-signal=INT,QUIT "$@" &
program=$!
status=0
while :; do
    wait "$program" && status=0 || status=$?
    # A signal taken by pass_on ends the wait early; the program then still runs.
    if ! kill -0 "$program" 2>/dev/null; then
        break
    fi
done
exit "$status"
