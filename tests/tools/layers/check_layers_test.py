#!/usr/bin/env python3
"""Runs tools/check-layers.py on small trees written for each case: a planted cycle, a link up the
layers, a library built from parts, the known-list that lets an existing one pass, and the shipped
tree itself."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers.py")


def run(root, known=None):
    command = [sys.executable, SCRIPT, "--root", root, "--known", known or "none"]
    return subprocess.run(command, capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def tree(self, libraries, known=None):
        """libraries: {folder: CMake text}; returns the root of a scratch tree."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        for folder, text in libraries.items():
            os.makedirs(os.path.join(scratch.name, folder), exist_ok=True)
            with open(os.path.join(scratch.name, folder, "CMakeLists.txt"), "w") as f:
                f.write(text)
        known_path = None
        if known is not None:
            known_path = os.path.join(scratch.name, "known.txt")
            with open(known_path, "w") as f:
                f.write(known)
        return scratch.name, known_path

    def test_graphs(self):
        cases = [
            # (name, libraries, expected exit status, text the output must hold)
            ("acyclic and layered",
             {"engine/base": "vh_library(engine_base)",
              "game/world": "vh_library(game_world DEPS engine_base PkgConfig::ZLIB)",
              "ui/hud": "vh_library(ui_hud DEPS game_world engine)"},
             0, ""),
            ("cycle inside one layer",
             {"game/world": "vh_library(game_world DEPS game_eco)",
              "game/eco": "vh_library(game_eco\n    DEPS framework_core # comment game_x\n    game_instance)",
              "game/instance": "vh_library(game_instance DEPS game_world)",
              "framework/core": "vh_library(framework_core)"},
             1, "cycle: game_eco -> game_instance -> game_world -> game_eco"),
            ("cycle through target_link_libraries and an umbrella",
             {"platform/files": "vh_library(platform_files)",
              "platform/app": "vh_library(platform_app DEPS platform_files)\n"
                              "target_link_libraries(platform_files PUBLIC platform)"},
             1, "cycle: platform_app -> platform_files -> platform_app"),
            ("link up the layers",
             {"game/quests": "vh_library(game_quests DEPS ui_hud_stockyard)",
              "ui/hud/stockyard": "vh_library(ui_hud_stockyard)"},
             1, "game_quests (game/quests, layer model) links ui_hud_stockyard"),
            ("drawables below the ui, above the model",
             {"game/world": "vh_library(game_world DEPS game_drawables)",
              "game/drawables": "vh_library(game_drawables)"},
             1, "links game_drawables (game/drawables, layer drawables-audio)"),
            ("parts of one library use each other freely",
             {"game/world": "vh_library(game_world PART_OF game_model DEPS game_instance engine_base)",
              "game/instance": "vh_library(game_instance PART_OF game_model DEPS game_world)",
              "engine/base": "vh_library(engine_base)",
              "ui/hud": "vh_library(ui_hud DEPS game_world)"},
             0, ""),
            ("a part's link closes a cycle through the whole library",
             {"game/world": "vh_library(game_world PART_OF game_model DEPS game_drawables)",
              "game/instance": "vh_library(game_instance PART_OF game_model)",
              "game/drawables": "vh_library(game_drawables DEPS game_instance)"},
             1, "cycle: game_drawables -> game_model -> game_drawables"),
            ("parts in two layers",
             {"game/world": "vh_library(game_world PART_OF game_model)",
              "ui/hud": "vh_library(ui_hud PART_OF game_model)"},
             1, "game_model: its parts lie in different layers"),
        ]
        for name, libraries, status, text in cases:
            with self.subTest(name):
                root, _ = self.tree(libraries)
                result = run(root)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(text, result.stdout + result.stderr)

    def test_known_entries_pass_but_a_grown_cycle_fails(self):
        libraries = {"game/world": "vh_library(game_world DEPS game_eco)",
                     "game/eco": "vh_library(game_eco DEPS game_world ui_hud)",
                     "ui/hud": "vh_library(ui_hud DEPS game_eco)"}
        root, known = self.tree(libraries, "cycle: game_world game_eco ui_hud\nlink: game_eco -> ui_hud\n")
        self.assertEqual(run(root, known).returncode, 0)
        root, known = self.tree(libraries, "cycle: game_world game_eco\nlink: game_eco -> ui_hud\n")
        result = run(root, known)
        self.assertEqual(result.returncode, 1)
        self.assertIn("libraries in the cycle: game_eco game_world ui_hud", result.stderr)

    def test_stale_known_entry_is_named(self):
        root, known = self.tree({"game/world": "vh_library(game_world)"}, "link: game_world -> ui_hud\n")
        result = run(root, known)
        self.assertEqual(result.returncode, 0)
        self.assertIn("no longer occurs", result.stdout)

    def test_shipped_tree_keeps_the_rule(self):
        result = subprocess.run([sys.executable, SCRIPT, "--root", ROOT], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
