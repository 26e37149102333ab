#!/usr/bin/env python3
"""The real game inside tools/run-in-xvfb.sh, as run.sh starts it without a display: continued from
a save the headless runner writes, through the intro and the main menu by keys (xdotool on the
script's virtual display, each key once the game's start-up trace says its prompt shows) to the
playable map; then Ctrl-C, SIGINT to the script's whole process group as a terminal sends it. The
game saves, and its stderr holds one line naming SIGINT, the town and the autosave's folder; the
script and the game end with status 0.
Then the data folder stops answering under the map, as a network drive can: a FUSE mount whose
server never answers, laid over it in the game's own user and mount namespaces. SIGTERM starts the
save, which waits there; a second SIGTERM three seconds later ends the game at once although its
main thread still waits (skipped where the machine gives no such namespace or no /dev/fuse).
Usage: run_in_xvfb_game_test.py GAME HEADLESS"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# Run inside the game's namespaces: mounts a FUSE file system over the folder it is given and never
# reads a request, so that every access below the folder waits; holds the device open until its
# standard input closes.
STALLED_MOUNT = """
import ctypes, os, sys
libc = ctypes.CDLL(None, use_errno=True)
device = os.open("/dev/fuse", os.O_RDWR)
options = "fd=%d,rootmode=40000,user_id=0,group_id=0" % device
if libc.mount(b"stalled", sys.argv[1].encode(), b"fuse.stalled", 0, options.encode()) != 0:
    print("no mount: " + os.strerror(ctypes.get_errno()), flush=True)
    sys.exit(1)
print("mounted", flush=True)
sys.stdin.read()
"""

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "run-in-xvfb.sh")
GAME = ""
HEADLESS = ""


class RunInXvfbGameTest(unittest.TestCase):
    def setUp(self):
        if shutil.which("xdotool") is None:
            self.fail("xdotool is missing (tools/install-deps.sh installs it)")
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.scratch = scratch.name
        self.data = os.path.join(self.scratch, "data")
        self.game_root = os.path.join(self.data, "Quellfield", "com.qv.varnholt.renewed")
        self.trace = os.path.join(self.scratch, "trace.tsv")
        self.errors = os.path.join(self.scratch, "stderr.txt")

    def read(self, path):
        try:
            with open(path, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def wait_for(self, what, check, seconds):
        """Polls until check() holds; fails, with the game's output, when the script ended first or
        the time ran out."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = check()
            if found:
                return found
            if self.script.poll() is not None:
                break
            time.sleep(0.05)
        self.fail("no %s; the game said:\n%s" % (what, self.read(self.errors)[-3000:]))

    def key(self, name):
        env = dict(os.environ, DISPLAY=self.display)
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env,
                                 capture_output=True, text=True).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0]], env=env, capture_output=True)
        subprocess.run(["xdotool", "key", name], env=env, check=True)

    def answer(self, phase, key, seconds=120):
        """Waits for the phase's line in the start-up trace, then taps the key."""
        self.wait_for("\"%s\" in the start-up trace" % phase, lambda: phase in self.read(self.trace), seconds)
        self.key(key)

    def start_in_map(self, program):
        """Starts the program through the script, continued from a save, and waits for the map."""
        prepared = subprocess.run([HEADLESS, "--scenario", "starter", "--seconds", "2", "--slots", self.game_root],
                                  capture_output=True, text=True)
        self.assertEqual(prepared.returncode, 0, prepared.stdout + prepared.stderr)

        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(XDG_DATA_HOME=self.data, VH_STARTUP_TRACE=self.trace, ALSOFT_DRIVERS="null")
        with open(self.errors, "w") as errors:
            self.script = subprocess.Popen([SCRIPT] + program, env=env, start_new_session=True,
                                           stdin=subprocess.DEVNULL, stdout=errors, stderr=errors)
        self.addCleanup(lambda: self.script.poll() is None and os.killpg(self.script.pid, signal.SIGKILL))
        self.display = self.wait_for(
            "virtual display", lambda: (re.findall(r"virtual display is (:\d+)", self.read(self.errors)) or [""])[0],
            60)

        # Continue is the menu's first button once there is a save.
        self.answer("# begin disclaimer: prompt", "Return")
        self.answer("# begin main menu: landscape intro", "Return")
        self.answer("# begin main menu: choice", "Return")
        self.answer("# begin game: loading prompt", "Return", 240)
        self.wait_for("playable map", lambda: "map: HUD takes input" in self.read(self.trace), 120)

    def game_pid(self):
        """The game among the script's children (the server is the other)."""
        children = self.read("/proc/%d/task/%d/children" % (self.script.pid, self.script.pid)).split()
        for child in children:
            if self.read("/proc/%s/comm" % child).strip() == "varnholt":
                return int(child)
        self.fail("no game among the script's children %s" % children)

    def test_ctrl_c_over_a_map_saves_and_names_sigint_once(self):
        self.start_in_map([GAME])

        os.killpg(self.script.pid, signal.SIGINT)
        status = self.script.wait(timeout=120)
        said = self.read(self.errors)
        self.assertEqual(status, 0, said)
        ended = [line for line in said.splitlines() if line.startswith("Varnholt ended on")]
        self.assertEqual(len(ended), 1, said)
        autosave = os.path.join(self.game_root, "savegames")
        self.assertRegex(ended[0], r'^Varnholt ended on SIGINT after saving ".+" into ' + re.escape(autosave) +
                         r"/[^/]+/autosave00$")

    def test_a_second_sigterm_ends_a_game_whose_data_folder_stopped_answering(self):
        if not os.path.exists("/dev/fuse") or shutil.which("nsenter") is None or \
                subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
            self.skipTest("no user and mount namespace of its own, or no /dev/fuse, for the game")
        self.start_in_map(["unshare", "-rm", GAME])
        game = self.game_pid()
        stalled = subprocess.Popen(["nsenter", "-t", str(game), "-U", "-m", sys.executable, "-c", STALLED_MOUNT,
                                    self.game_root], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.addCleanup(stalled.stdout.close)
        self.addCleanup(stalled.wait)
        self.addCleanup(stalled.stdin.close)

        def end_a_game_left_waiting():
            # Only SIGKILL ends it then; the script ends after it and takes its server along.
            if self.script.poll() is None:
                os.kill(game, signal.SIGKILL)
                self.script.wait(timeout=60)
        self.addCleanup(end_a_game_left_waiting)
        mounted = stalled.stdout.readline().strip()
        if mounted != "mounted":
            self.skipTest("the data folder could not be stalled: %s" % (mounted or "nsenter failed"))

        os.kill(self.script.pid, signal.SIGTERM)

        def main_thread_waits_on_the_folder():
            state = self.read("/proc/%d/stat" % game).rpartition(")")[2].split()
            wchan = self.read("/proc/%d/wchan" % game)
            return state[:1] == ["D"] and (wchan in ("", "0") or "fuse" in wchan or "request" in wchan)
        self.wait_for("main thread waiting on the data folder", main_thread_waits_on_the_folder, 120)
        # The game took the first signal before its main thread came to wait; a second one within
        # three seconds of it would be the same request.
        time.sleep(3.1)
        os.kill(self.script.pid, signal.SIGTERM)
        second = time.monotonic()
        try:
            status = self.script.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.fail("the game outlived the second SIGTERM by a minute; it said:\n" + self.read(self.errors)[-3000:])
        sys.stderr.write("The game ended %.0f ms after the second SIGTERM.\n" % ((time.monotonic() - second) * 1000))
        said = self.read(self.errors)
        self.assertEqual(status, 128 + signal.SIGTERM, said)
        self.assertNotIn("Varnholt ended on", said)


if __name__ == "__main__":
    GAME, HEADLESS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
