#!/usr/bin/env python3
"""Runs tools/run-in-xvfb.sh with a stand-in for the game that writes down the signals it gets and
whether its X server still takes connections when they come: SIGTERM or SIGINT to the script, and
Ctrl-C or a hang-up of a terminal (the signal to the script's whole process group), each reach the
program once, as the signal that was sent, with its server still up; the script ends with the
program's status and takes the server along."""

import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "run-in-xvfb.sh")

# The stand-in: reports "ready" with its display, then waits for as many signals as the test expects
# (however long a busy machine takes to pass them on), then a moment more for any further one; it
# writes what came, whether the server answered then, and exits with 7.
PROGRAM = r"""
import os, signal, socket, sys, time
out = sys.argv[1]
expected = int(sys.argv[2])
display = os.environ.get("DISPLAY", "")
def server_up():
    s = socket.socket(socket.AF_UNIX)
    try:
        s.connect("/tmp/.X11-unix/X" + display.lstrip(":").split(".")[0])
        return True
    except OSError:
        return False
    finally:
        s.close()
got = []
def take(number, frame):
    got.append((signal.Signals(number).name, server_up()))
for number in (signal.SIGTERM, signal.SIGHUP):
    signal.signal(number, take)
if signal.getsignal(signal.SIGINT) != signal.SIG_IGN:
    signal.signal(signal.SIGINT, take)
with open(out + ".ready", "w") as f:
    f.write(display)
deadline = time.monotonic() + 60
while len(got) < expected and time.monotonic() < deadline:
    time.sleep(0.02)
# A signal more than expected fails the test; one that comes later still is not looked for.
time.sleep(0.5)
with open(out, "w") as f:
    f.write(" ".join(name + ("+server" if up else "-server") for name, up in got))
sys.exit(7)
"""


class RunInXvfbTest(unittest.TestCase):
    def run_until_signalled(self, send, expected=1):
        """Starts the script in a session of its own, waits for the program, calls send(pid) and
        returns (what the program wrote once `expected` signals came, the script's status, the
        display)."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        out = os.path.join(scratch.name, "signals")
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        script = subprocess.Popen([SCRIPT, sys.executable, "-c", PROGRAM, out, str(expected)], env=env,
                                  start_new_session=True, stdin=subprocess.DEVNULL)
        self.addCleanup(lambda: script.poll() is None and os.killpg(script.pid, signal.SIGKILL))
        deadline = time.monotonic() + 30
        while not os.path.exists(out + ".ready") and time.monotonic() < deadline:
            self.assertIsNone(script.poll(), "the script ended before the program was ready")
            time.sleep(0.05)
        time.sleep(0.2)
        with open(out + ".ready") as f:
            display = f.read()
        self.assertTrue(display.startswith(":"), display)
        send(script.pid)
        status = script.wait(timeout=90)
        with open(out) as f:
            return f.read(), status, display

    def assert_server_gone(self, display):
        socket_path = "/tmp/.X11-unix/X" + display.lstrip(":")
        deadline = time.monotonic() + 10
        while os.path.exists(socket_path) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(os.path.exists(socket_path), "the X server outlives the script")

    def test_each_signal_reaches_the_program_once_as_sent_while_its_server_runs(self):
        cases = [
            ("SIGTERM to the script", lambda pid: os.kill(pid, signal.SIGTERM), "SIGTERM+server"),
            ("SIGINT to the script", lambda pid: os.kill(pid, signal.SIGINT), "SIGINT+server"),
            ("Ctrl-C in the terminal", lambda pid: os.killpg(pid, signal.SIGINT), "SIGINT+server"),
            ("a hang-up of the terminal", lambda pid: os.killpg(pid, signal.SIGHUP), "SIGHUP+server"),
        ]
        for name, send, expected in cases:
            with self.subTest(name):
                got, status, display = self.run_until_signalled(send)
                self.assertEqual(got, expected)
                self.assertEqual(status, 7)
                self.assert_server_gone(display)

if __name__ == "__main__":
    unittest.main()
