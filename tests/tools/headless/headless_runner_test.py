#!/usr/bin/env python3
"""The headless runner's command line and save roots: its usage on --help, the arguments it refuses and the save roots
it cannot make or write, each with a message naming it; and the runs that only read a player's saves
(--newest, --load without --save), which leave every file and folder below the root as it was; named
pipes where the runner's files belong, which no run waits on; and a construction site saved while a
builder carries its coins, which the loaded game does not pay again.

Usage: headless_runner_test.py RUNNER SCRATCH [unittest arguments]"""

import hashlib
import os
import re
import resource
import shutil
import subprocess
import sys
import unittest

RUNNER = ""
SCRATCH = ""


def run(*args, tmp=None, file_limit=None, timeout=240):
    env = dict(os.environ)
    if tmp:
        env["TMPDIR"] = tmp

    def limit():
        if file_limit:
            resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))

    return subprocess.run([RUNNER, *map(str, args)], capture_output=True, text=True, env=env, timeout=timeout,
                          preexec_fn=limit)


def fresh(name):
    path = os.path.join(SCRATCH, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def snapshot(root):
    """Every file and folder below root: its kind, its time, and the checksum of a file."""
    entries = {}
    for dirpath, dirnames, filenames in os.walk(root):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            info = os.lstat(path)
            digest = None
            if name in filenames:
                digest = hashlib.sha256()
                with open(path, "rb") as f:
                    for block in iter(lambda: f.read(1 << 20), b""):
                        digest.update(block)
                digest = digest.hexdigest()
            entries[os.path.relpath(path, root)] = (name in dirnames, info.st_mtime_ns, digest)
    return entries


class RefusedArgumentsTest(unittest.TestCase):
    def test_refused_with_a_reason(self):
        work = fresh("refused")
        file = os.path.join(work, "FILE")
        with open(file, "w") as f:
            f.write("not a folder")
        quick = ["--scenario", "starter", "--seconds", "0"]
        cases = [
            # arguments, exit status, what the error output must say
            (quick + ["--slots", file], 1, f"cannot make the save root {file}: {file} is a file"),
            (["--newest", "--slots", file], 1, f"no save below {file} opens"),
            (quick + ["--save", file + "/x"], 1, f"cannot make the save root {file}: {file} is a file"),
            (["--load", file + "/x"], 1, f"cannot load the game: {file}/x is no folder"),
            (quick + ["--slots", "/proc/nope"], 1, "cannot make the save root /proc/nope:"),
            (["--newest", "--slots", "/proc/nope"], 1, "no save below /proc/nope opens"),
            (["--scenario", ""], 2, "--scenario needs a value"),
            (["--load", ""], 2, "--load needs a value"),
            (quick + ["--save", ""], 2, "--save needs a value"),
            (["--seconds"], 2, "--seconds needs a value"),
            (["--seconds", "soon"], 2, '--seconds: "soon" is not a value it takes'),
            (["--bogus"], 2, 'unknown argument "--bogus"'),
            (quick + ["--newest"], 2, "give one of --scenario, --load and --newest"),
            (quick + ["--play", "--speed", "5"], 2, "--speed goes with a plain run, without --play or --slots"),
        ]
        for args, status, message in cases:
            with self.subTest(" ".join(args)):
                result = run(*args)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(message, result.stderr)
        with open(file) as f:
            self.assertEqual(f.read(), "not a folder")

    def test_help_prints_the_usage(self):
        for option in ("--help", "-h"):
            with self.subTest(option):
                result = run(option)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("usage: varnholt-headless "), result.stdout)
                self.assertEqual(result.stderr, "")

    def test_a_save_root_that_takes_no_save_ends_the_run_saying_why(self):
        # Folders that are there but take no file: the save fails with its reason, and the run
        # ends with exit code 1 instead of an abort.
        for root in ["/proc", "/proc/self"]:
            with self.subTest(root):
                result = run("--scenario", "starter", "--seconds", 0, "--slots", root)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("The game could not be saved: ", result.stderr)
                self.assertIn("autosave 1 failed", result.stderr)


class ReadOnlyRunsTest(unittest.TestCase):
    def test_reading_a_save_root_writes_nothing_below_it(self):
        work = fresh("read-only")
        made = os.path.join(work, "made")
        # Slot saves of a map's group, a save folder beside the groups, and the profile.
        result = run("--scenario", "starter", "--seconds", 20, "--slots", made)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        result = run("--scenario", "starter", "--seconds", 2, "--save", os.path.join(made, "game"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        groups = [name for name in os.listdir(os.path.join(made, "savegames")) if name.count("-") == 4]
        self.assertEqual(len(groups), 1, os.listdir(os.path.join(made, "savegames")))
        # An interrupted save's leftover, which the game clears from a root it plays on.
        os.makedirs(os.path.join(made, "savegames", groups[0], "tmp", "save00"))
        # A copy of the root, as a player's save root would be tried.
        root = os.path.join(work, "root")
        shutil.copytree(made, root, symlinks=True)
        before = snapshot(root)
        self.assertIn(os.path.join("savegames", "profile"), before)
        tmp = fresh("read-only-tmp")

        for args, says in [
                (["--newest", "--slots", root, "--seconds", 4], "reloaded: same summary"),
                (["--load", os.path.join(root, "game"), "--seconds", 4], "map: "),
                (["--load", os.path.join(root, "savegames", groups[0], "autosave00"), "--seconds", 4], "map: ")]:
            with self.subTest(" ".join(map(str, args))):
                result = run(*args, tmp=tmp)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn(says, result.stdout)
                after = snapshot(root)
                changed = sorted(path for path in set(before) | set(after) if before.get(path) != after.get(path))
                self.assertEqual(changed, [], "the run changed files below the root it read")
                self.assertEqual(os.listdir(tmp), [], "the run left its copy behind")

    def test_a_linked_save_folder_is_read_and_a_padded_file_is_not_copied(self):
        work = fresh("linked")
        made = os.path.join(work, "made")
        result = run("--scenario", "starter", "--seconds", 20, "--slots", made)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        tmp = fresh("linked-tmp")

        # A save root whose save folder is a link to the folder on another disk.
        linked = os.path.join(work, "linked")
        os.makedirs(linked)
        os.symlink(os.path.join(made, "savegames"), os.path.join(linked, "savegames"))
        before = snapshot(made)
        result = run("--newest", "--slots", linked, "--seconds", 2, tmp=tmp)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("reloaded: same summary", result.stdout)
        self.assertEqual(snapshot(made), before, "the run changed the saves it read through the link")

        # The newest save's data padded far past the longest chunk file the game reads: the game
        # refuses it at once, so the copy holds none of its padding (a run allowed no file of 64 MB
        # still runs) and the run falls back to the next newest save. Nor is a thumbnail padded
        # past the longest the game shows copied, though it is shorter than any chunk file.
        savegames = os.path.join(made, "savegames")
        group = [name for name in os.listdir(savegames) if name.count("-") == 4][0]
        with open(os.path.join(savegames, group, "last")) as f:
            newest = os.path.join(savegames, group, f.read().strip())
        os.truncate(os.path.join(newest, "data"), 300 << 20)
        with open(os.path.join(savegames, group, "autosave00", "thumbnail.jpg"), "wb") as f:
            f.truncate(100 << 20)
        before = snapshot(made)
        result = run("--newest", "--slots", made, "--seconds", 2, tmp=tmp, file_limit=64 << 20)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, f"skipped .*{os.path.basename(newest)}/data: damaged")
        self.assertIn("reloaded: same summary", result.stdout)
        self.assertEqual(snapshot(made), before)
        self.assertEqual(os.listdir(tmp), [], "the run left its copy behind")


class NamedPipesTest(unittest.TestCase):
    def test_named_pipes_where_files_belong_are_damaged_files_no_run_waits_on(self):
        # Pipes in the places of the profile, both "last" files, the newest save's header and a
        # thumbnail: a run from the newest save starts from the next newest (its copy of the saves
        # holds no pipe), and a run that saves into the root ends with its saves reloaded.
        work = fresh("pipes")
        root = os.path.join(work, "root")
        result = run("--scenario", "starter", "--seconds", 2, "--slots", root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        savegames = os.path.join(root, "savegames")
        group = os.path.join(savegames, [name for name in os.listdir(savegames) if name.count("-") == 4][0])
        with open(os.path.join(group, "last")) as f:
            newest = f.read().strip()
        for pipe in [os.path.join(savegames, "last"), os.path.join(savegames, "profile"), os.path.join(group, "last"),
                     os.path.join(group, newest, "save"), os.path.join(group, "autosave00", "thumbnail.jpg")]:
            if os.path.lexists(pipe):
                os.remove(pipe)
            os.mkfifo(pipe)
        tmp = fresh("pipes-tmp")

        result = run("--newest", "--slots", root, "--seconds", 2, tmp=tmp, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertNotEqual(newest, "autosave00")
        self.assertIn(f"newest save: savegames/{os.path.basename(group)}/autosave00\nautosave 1\n", result.stdout)
        self.assertIn("reloaded: same summary", result.stdout)

        result = run("--scenario", "starter", "--seconds", 2, "--slots", root, timeout=120)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("reloaded: same summary", result.stdout)


def amounts(output, prefix, part=0):
    """The amounts by resource name on the output's line that starts with prefix, from the part of it
    between semicolons (the sites line lists what is lacking, then what is carried)."""
    for line in output.splitlines():
        if line.startswith(prefix):
            section = line[len(prefix):].split(";")[part]
            return {name: int(value) for name, value in re.findall(r"(\w+):(-?\d+)", section)}
    return {}


class SiteReloadTest(unittest.TestCase):
    def test_coins_carried_to_a_site_at_the_save_are_not_paid_again(self):
        work = fresh("site-reload")
        game = os.path.join(work, "root", "game")
        # The starter scenario's player places two townhouse sites at about 155 s; their builders
        # carry the coins to them within the next half minute. The first save that holds coins on
        # their way is the one played on (the play is cut short: its exit status does not count).
        for seconds in range(156, 200):
            shutil.rmtree(os.path.join(work, "root"), ignore_errors=True)
            saved = run("--scenario", "starter", "--play", "--seconds", seconds, "--save", game)
            self.assertIn("reloaded: same summary", saved.stdout, saved.stdout + saved.stderr)
            if amounts(saved.stdout, "sites:", 1).get("Coins", 0) > 0:
                break
        else:
            self.fail("no save between 156 and 199 s held coins on their way to a site")
        coins = amounts(saved.stdout, "stocks:").get("Coins", 0)
        owed = amounts(saved.stdout, "sites:", 0)["Coins"] - amounts(saved.stdout, "sites:", 1)["Coins"]
        # The sites are finished within the next minute; nothing else of the town spends coins
        # meanwhile, and taxes only add to them.
        loaded = run("--load", game, "--seconds", 60)
        self.assertEqual(loaded.returncode, 0, loaded.stdout + loaded.stderr)
        after = amounts(loaded.stdout, "stocks:").get("Coins", 0)
        self.assertGreaterEqual(after, coins - owed,
                                f"saved with {coins} coins and sites owing {owed}:\n{saved.stdout}\n"
                                f"{loaded.stdout}")


if __name__ == "__main__":
    RUNNER, SCRATCH = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
