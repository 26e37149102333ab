#!/usr/bin/env python3
"""The real game inside tools/run-in-xvfb.sh, as run.sh starts it without a display: continued from
a save the headless runner writes, through the intro and the main menu by keys (xdotool on the
script's virtual display, each key once the game's start-up trace says its prompt shows) to the
playable map; then Ctrl-C, SIGINT to the script's whole process group as a terminal sends it. The
game saves, and its stderr holds one line naming SIGINT, the town and the autosave's folder; the
script and the game end with status 0.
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

    def test_ctrl_c_over_a_map_saves_and_names_sigint_once(self):
        prepared = subprocess.run([HEADLESS, "--scenario", "starter", "--seconds", "2", "--slots", self.game_root],
                                  capture_output=True, text=True)
        self.assertEqual(prepared.returncode, 0, prepared.stdout + prepared.stderr)

        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env.update(XDG_DATA_HOME=self.data, VH_STARTUP_TRACE=self.trace, ALSOFT_DRIVERS="null")
        with open(self.errors, "w") as errors:
            self.script = subprocess.Popen([SCRIPT, GAME], env=env, start_new_session=True,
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

        os.killpg(self.script.pid, signal.SIGINT)
        status = self.script.wait(timeout=120)
        said = self.read(self.errors)
        self.assertEqual(status, 0, said)
        ended = [line for line in said.splitlines() if line.startswith("Varnholt ended on")]
        self.assertEqual(len(ended), 1, said)
        autosave = os.path.join(self.game_root, "savegames")
        self.assertRegex(ended[0], r'^Varnholt ended on SIGINT after saving ".+" into ' + re.escape(autosave) +
                         r"/[^/]+/autosave00$")


if __name__ == "__main__":
    GAME, HEADLESS = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1])
