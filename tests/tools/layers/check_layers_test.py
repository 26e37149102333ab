#!/usr/bin/env python3
"""Runs the pass of tools/check-layers.py before the build on small trees written for each case: a
planted cycle, a link up the layers, a library built from parts, the known-list that lets an existing
one pass, the ways round the check (a link it cannot resolve, a link written elsewhere than the
library's folder or through an imported target, an include of a higher layer's header, directly,
through an include folder or a macro or from a file of any name, a higher layer's source compiled
in, a header outside the tree), and the shipped tree itself. The pass after the build has its own
test, check_layers_build_test.py."""

import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers.py")


def run(root, known=None):
    command = [sys.executable, SCRIPT, "--root", root, "--known", known or "none"]
    return subprocess.run(command, capture_output=True, text=True, timeout=120)


class CheckLayersTest(unittest.TestCase):
    def tree(self, libraries, known=None):
        """libraries: {folder: its CMakeLists.txt, or file path: its text}; returns the root of a
        scratch tree."""
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        for name, text in libraries.items():
            path = os.path.join(scratch.name, name)
            if "." not in os.path.basename(name):
                path = os.path.join(path, "CMakeLists.txt")
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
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
              "game/world": "vh_library(game_world DEPS engine_base PkgConfig::ZLIB Threads::Threads)",
              "ui/hud": "vh_library(ui_hud DEPS game_world engine)",
              "cmake/Dependencies.cmake": "find_package(Threads)\npkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)"},
             0, ""),
            ("targets beside the layers link anything, through variables too",
             {"game/world": "vh_library(game_world)",
              "ui/hud": "vh_library(ui_hud DEPS game_world)",
              "fuzz/CMakeLists.txt":
                  "foreach(source a.cpp b.cpp)\n"
                  "    get_filename_component(name \"${source}\" NAME_WE)\n"
                  "    set(target fuzz_${name})\n"
                  "    add_executable(${target} \"${source}\")\n"
                  "    target_link_libraries(${target} PRIVATE ui_hud ${EXTRA})\n"
                  "    target_link_libraries(fuzz_${name} PRIVATE \"$<LINK_GROUP:RESCAN,ui_hud,game_world>\")\n"
                  "endforeach()",
              "cmake/Helpers.cmake":
                  "function(vh_gtest name)\n"
                  "    cmake_parse_arguments(ARG \"\" \"\" \"DEPS\" ${ARGN})\n"
                  "    add_executable(${name} test.cpp)\n"
                  "    target_link_libraries(${name} PRIVATE ${ARG_DEPS})\n"
                  "endfunction()\n"
                  "function(vh_library name) # its links come from its calls\n"
                  "    target_link_libraries(${name} PUBLIC ${ARG_DEPS})\n"
                  "endfunction()",
              "tools/town/CMakeLists.txt": "add_library(vh_town STATIC t.cpp)\n"
                                           "target_link_libraries(vh_town PUBLIC ui_hud game_world)"},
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
            ("the engine's additions and the framework share the layer above the platform",
             {"platform/files": "vh_library(platform_files DEPS engine_base)",
              "engine/base": "vh_library(engine_base)",
              "engine-ext/text": "vh_library(engine_ext_text DEPS platform_files framework_core)",
              "framework/core": "vh_library(framework_core DEPS engine_ext_xml platform_files)",
              "engine-ext/xml": "vh_library(engine_ext_xml DEPS engine_base)"},
             0, ""),
            ("the platform below the engine's additions",
             {"engine-ext/app": "vh_library(engine_ext_app)",
              "platform/runloop": "vh_library(platform_runloop DEPS engine_ext_app)"},
             1, "platform_runloop (platform/runloop, layer platform) links engine_ext_app (engine-ext/app, layer "
                "engine-ext-framework), a higher layer"),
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

    def test_links_the_check_cannot_read_or_that_are_written_elsewhere_fail(self):
        layered = {"game/world": "vh_library(game_world)", "ui/hud": "vh_library(ui_hud DEPS game_world)"}
        cases = [
            # (name, files over the two libraries, text the error output must hold)
            ("a variable in DEPS",
             {"game/world": "set(EXTRA ui_hud)\nvh_library(game_world DEPS framework_core\n    ${EXTRA})"},
             "game/world/CMakeLists.txt:3: game_world links ${EXTRA}, a variable or generator expression"),
            ("a generator expression in DEPS",
             {"game/world": "vh_library(game_world DEPS $<$<BOOL:1>:ui_hud>)"},
             "game/world/CMakeLists.txt:1: game_world links $<$<BOOL:1>:ui_hud>, a variable or generator"),
            ("a generator expression in target_link_libraries",
             {"game/world": "vh_library(game_world)\n"
                            "target_link_libraries(game_world PUBLIC \"$<LINK_GROUP:RESCAN,ui_hud>\")"},
             "game/world/CMakeLists.txt:2: game_world links $<LINK_GROUP:RESCAN,ui_hud>"),
            ("a link in an included .cmake file",
             {"game/world": "vh_library(game_world)\ninclude(links.cmake)",
              "game/world/links.cmake": "# the links\ntarget_link_libraries(game_world PUBLIC ui_hud)"},
             "game/world/links.cmake:2: game_world (game/world, layer model) links ui_hud (ui/hud, layer ui)"),
            ("a link in an included file of another name",
             {"game/world": "vh_library(game_world)\ninclude(${CMAKE_CURRENT_LIST_DIR}/links.txt)",
              "game/world/links.txt": "target_link_libraries(game_world PUBLIC ui_hud)"},
             "game/world/links.txt:1: game_world (game/world, layer model) links ui_hud"),
            ("target_link_libraries of a library written in another folder",
             {"tools/extra": "add_executable(extra main.cpp)\ntarget_link_libraries(game_world PUBLIC ui_hud)"},
             "tools/extra/CMakeLists.txt:2: game_world (game/world, layer model) links ui_hud"),
            ("a link property set in another folder",
             {"ui/hud": "vh_library(ui_hud DEPS game_world)\n"
                        "set_property(TARGET game_world APPEND PROPERTY INTERFACE_LINK_LIBRARIES ui_hud)"},
             "ui/hud/CMakeLists.txt:2: game_world (game/world, layer model) links ui_hud"),
            ("a link through a function of the tree",
             {"cmake/Links.cmake": "function(vh_link a b)\n    target_link_libraries(${a} PUBLIC ${b})\nendfunction()",
              "game/world": "vh_library(game_world)\nvh_link(game_world ui_hud)"},
             "cmake/Links.cmake:2: target_link_libraries(${a} ...) may link game, game_world"),
            ("a link of a part's object library",
             {"game/world": "vh_library(game_world PART_OF game_model)",
              "tools/extra": "target_link_libraries(game_world_objects PUBLIC ui_hud)"},
             "tools/extra/CMakeLists.txt:1: game_model (game/world, layer model) links ui_hud"),
            ("a link of a library built from parts",
             {"game/world": "vh_library(game_world PART_OF game_model)",
              "tools/extra": "target_link_libraries(game_model PUBLIC ui_hud)"},
             "tools/extra/CMakeLists.txt:1: game_model (game/world, layer model) links ui_hud"),
            ("a link of an umbrella target",
             {"tools/extra": "target_link_libraries(game INTERFACE ui_hud)"},
             "tools/extra/CMakeLists.txt:1: target_link_libraries(game ...) links the umbrella target of game/"),
            ("a name that is no library",
             {"game/world": "vh_library(game_world DEPS ui_hud_typo)"},
             "game_world links ui_hud_typo, which is neither a library of the tree nor an imported target"),
            ("a target beside the layers",
             {"game/world": "vh_library(game_world DEPS vh_town)",
              "tools/town": "add_library(vh_town STATIC t.cpp)\ntarget_link_libraries(vh_town PUBLIC ui_hud)"},
             "game_world links vh_town (tools/town), which stands beside the layers"),
            ("link_libraries",
             {"CMakeLists.txt": "link_libraries(ui_hud)"},
             "CMakeLists.txt:1: link_libraries links every later target of its folder"),
        ]
        for name, files, text in cases:
            with self.subTest(name):
                root, _ = self.tree({**layered, **files})
                result = run(root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(text, result.stderr)

    def test_includes_of_a_higher_layer_fail(self):
        libraries = {folder: f"vh_library({folder.replace('/', '_')})" for folder in
                     ["engine/base", "platform/files", "engine-ext/text", "framework/core", "game/world",
                      "content/buildings",
                      "audio", "ui/hud", "scenes/core", "app"]}
        cases = [
            # (file, its text, the include's line when it is forbidden, else 0)
            ("game/world/Tile.cpp", '#include "game/world/Tile.h"\n#include "ui/hud/Hud.h"', 2),
            ("game/world/Tile.h", "#pragma once\n#include <scenes/core/Scene.h>", 2),
            ("content/buildings/Mill.cpp", '#include "app/AppDelegate.h"', 1),
            ("engine/base/Node.h", '#include "ui/hud/Hud.h"', 1),
            ("platform/files/Path.cpp", '#  include "scenes/core/Scene.h"', 1),
            ("framework/core/Props.cpp", '#include "app/AppDelegate.h"', 1),
            ("platform/files/Path.cpp", '#include "game/world/Tile.h"', 1),
            ("platform/files/Path.h", '#include "engine-ext/text/Font.h"', 1),
            ("engine-ext/text/Font.h", '#include "platform/files/Path.h"\n#include "framework/core/Props.h"', 0),
            ("framework/core/Props.h", "#include <content/buildings/Mill.h>", 1),
            ("framework/core/Props.h", '#include "audio/Sound.h"', 1),
            ("game/world/Tile.cpp", '#include "../../ui/hud/Hud.h"', 1),
            ("game/world/Tile.cpp", '#define HUD_HEADER "ui/hud/Hud.h"\n#include HUD_HEADER', 2),
            ("ui/hud/Hud.cpp", '#include "game/world/Tile.h"\n#include "Hud.h"\n#include "app/Start.h"', 3),
            ("ui/hud/Hud.cpp", '#include "game/world/Tile.h"\n#include "Hud.h"\n#include "scenes/core/X.h"', 3),
            ("ui/hud/Hud.cpp", '#include "game/world/Tile.h"\n#include "Hud.h"', 0),
            ("game/world/Tile.cpp",
             '#include "framework/core/Props.h"\n#include <vector>\n#include FT_FREETYPE_H\n// #include "ui/x.h"', 0),
        ]
        for path, text, line in cases:
            with self.subTest(f"{path}: {text}"):
                root, _ = self.tree({**libraries, path: text})
                result = run(root)
                if line:
                    self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                    self.assertIn(f"{path}:{line}: includes ", result.stderr)
                else:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

        # A listed link lets the library's files include the other's headers.
        files = {**libraries, "platform/files/Path.cpp": '#include "framework/core/Props.h"'}
        root, known = self.tree(files, "link: platform_files -> framework_core\n")
        self.assertEqual(run(root, known).returncode, 0)
        self.assertEqual(run(root).returncode, 1)

    def test_ways_round_through_targets_folders_macros_and_sources_fail(self):
        layered = {"engine/base": "vh_library(engine_base)",
                   "game/world": "vh_library(game_world)",
                   "ui/hud": "vh_library(ui_hud DEPS game_world)",
                   "ui/hud/AchievementPopups.h": "#pragma once",
                   "cmake/Dependencies.cmake": "pkg_check_modules(ZLIB REQUIRED IMPORTED_TARGET zlib)"}
        cases = [
            # (name, files over the layered tree, text the error output must hold)
            ("an imported target that links a higher layer",
             {"game/world": "vh_library(game_world DEPS hud_bridge)\nadd_library(hud_bridge INTERFACE IMPORTED)\n"
                            "set_target_properties(hud_bridge PROPERTIES INTERFACE_LINK_LIBRARIES ui_hud)"},
             "game/world/CMakeLists.txt:1 through hud_bridge (game/world/CMakeLists.txt:3): game_world "
             "(game/world, layer model) links ui_hud"),
            ("a package's target given a higher layer's link elsewhere",
             {"game/world": "vh_library(game_world DEPS PkgConfig::ZLIB)",
              "tools/extra": "set_property(TARGET PkgConfig::ZLIB APPEND PROPERTY INTERFACE_LINK_LIBRARIES ui_hud)"},
             "game_world (game/world, layer model) links ui_hud"),
            ("an include folder of a higher layer and a bare include through it",
             {"game/world": "vh_library(game_world)\n"
                            "target_include_directories(game_world PRIVATE ${PROJECT_SOURCE_DIR}/ui/hud)",
              "game/world/Tile.cpp": '#include "AchievementPopups.h"'},
             'game/world/Tile.cpp:1: includes "AchievementPopups.h" (ui/hud, layer ui) through the include '
             "folder ui/hud"),
            ("an include folder given as a relative path",
             {"game/world": "vh_library(game_world)\ntarget_include_directories(game_world PUBLIC ../../ui/hud)"},
             "game/world/CMakeLists.txt:2: game_world (model) adds to its include folders ui/hud (layer ui)"),
            ("an include folder of the directory",
             {"game": "include_directories(${CMAKE_CURRENT_SOURCE_DIR}/../ui)"},
             "game/CMakeLists.txt:1: game_world (model) adds to its include folders ui (layer ui)"),
            ("an imported target's include folder",
             {"game/world": "vh_library(game_world DEPS hud_headers)\nadd_library(hud_headers INTERFACE IMPORTED)\n"
                            "target_include_directories(hud_headers INTERFACE ${PROJECT_SOURCE_DIR}/ui/hud)"},
             "game_world (model) adds to its include folders ui/hud (layer ui)"),
            ("a bare include the check cannot place",
             {"game/world/Tile.cpp": '#include "AchievementPopups.h"'},
             'game/world/Tile.cpp:1: includes "AchievementPopups.h", which the check cannot place'),
            ("a function-like macro",
             {"game/world/Tile.cpp": "#define VH_UI(x) <ui/hud/x>\n#include VH_UI(AchievementPopups.h)"},
             "game/world/Tile.cpp:2: includes VH_UI(AchievementPopups.h) (ui/hud, layer ui)"),
            ("a function-like macro that makes a string",
             {"game/world/Names.h": '#define VH_UI(x) "ui/hud/" #x',
              "game/world/Tile.cpp": "#include VH_UI(AchievementPopups.h)"},
             "game/world/Tile.cpp:1: includes VH_UI(AchievementPopups.h) (ui/hud, layer ui)"),
            ("a macro the check cannot work out",
             {"game/world/Tile.cpp": "#define VH_PICK(x) VH_##x\n#include VH_PICK(HUD)"},
             "game/world/Tile.cpp:2: includes VH_PICK(HUD), a header the check cannot work out"),
            ("a higher layer's source compiled in",
             {"game/world": "vh_library(game_world)\n"
                            "target_sources(game_world PRIVATE ${PROJECT_SOURCE_DIR}/ui/hud/AchievementPopups.cpp)"},
             "game/world/CMakeLists.txt:2: game_world (model) compiles ui/hud/AchievementPopups.cpp (layer ui)"),
            ("a higher layer's source among a library's sources",
             {"game/world": "vh_library(game_world SOURCES Tile.cpp ../../ui/hud/Hud.cpp)"},
             "game/world/CMakeLists.txt:1: game_world (model) compiles ui/hud/Hud.cpp (layer ui)"),
            ("a source beside the layers compiled in",
             {"game/world": "add_library(game_world STATIC Tile.cpp ${PROJECT_SOURCE_DIR}/tools/town/Town.cpp)"},
             "game_world (model) compiles tools/town/Town.cpp, which stands beside the layers"),
            ("an include in a .inc file",
             {"game/world/Tile.inc": '#include "ui/hud/Hud.h"'},
             'game/world/Tile.inc:1: includes "ui/hud/Hud.h" (ui/hud, layer ui)'),
            ("an include in a file of any name that a source includes",
             {"game/world/Tile.cpp": '#include "Tile.parts"', "game/world/Tile.parts": '#include "ui/hud/Hud.h"'},
             'game/world/Tile.parts:1: includes "ui/hud/Hud.h" (ui/hud, layer ui)'),
        ]
        for name, files, text in cases:
            with self.subTest(name):
                root, _ = self.tree({**layered, **files})
                result = run(root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(text, result.stderr)

        # What stays in its layer or outside the tree passes.
        fine = {"game/world": "vh_library(game_world DEPS sys_libs PkgConfig::ZLIB)\n"
                              "add_library(sys_libs INTERFACE IMPORTED)\n"
                              "set_property(TARGET sys_libs PROPERTY INTERFACE_LINK_LIBRARIES m dl engine_base)\n"
                              "target_include_directories(game_world PRIVATE detail ${STB_INCLUDE_DIRS} "
                              "${CMAKE_CURRENT_BINARY_DIR}/generated)\n"
                              "target_sources(game_world PRIVATE Tile.cpp ${CMAKE_CURRENT_BINARY_DIR}/Gen.cpp)",
                "game/world/detail/Cell.h": "#pragma once",
                "game/world/Tile.cpp": '#include "Cell.h"\n#define VH_BASE(x) <engine/base/x>\n'
                                       "#include VH_BASE(Node.h)\n#include <vector>\n#include FT_FREETYPE_H",
                "ui/hud/Hud.cpp": '#include "AchievementPopups.h"\n#include "game/world/Tile.h"'}
        root, _ = self.tree({**layered, **fine})
        result = run(root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_header_outside_the_tree_fails_without_hanging(self):
        elsewhere = tempfile.TemporaryDirectory()
        self.addCleanup(elsewhere.cleanup)
        os.makedirs(os.path.join(elsewhere.name, "ui", "hud"))
        outside = os.path.join(elsewhere.name, "ui", "hud", "Hud.h")
        with open(outside, "w") as f:
            f.write("#pragma once\n#include <string>\n")
        libraries = {"game/world": "vh_library(game_world)", "ui/hud": "vh_library(ui_hud DEPS game_world)",
                     "ui/hud/Hud.h": "#pragma once"}
        root, _ = self.tree(libraries)
        climb = os.path.relpath(outside, os.path.join(root, "game", "world"))
        cases = [
            (f'#include "{outside}"', "a header outside the tree named by its absolute path"),
            (f"#include <{outside}>", "a header outside the tree named by its absolute path"),
            (f'#include "{climb}"', "a header outside the tree, which the check cannot place"),
        ]
        for text, message in cases:
            with self.subTest(text):
                with open(os.path.join(root, "game", "world", "Tile.cpp"), "w") as f:
                    f.write(text + "\n")
                result = run(root)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(f"game/world/Tile.cpp:1: includes {text[9:]}, {message}", result.stderr)

        # An absolute path inside the tree is judged as the header it names.
        with open(os.path.join(root, "game", "world", "Tile.cpp"), "w") as f:
            f.write(f'#include "{os.path.join(root, "ui", "hud", "Hud.h")}"\n')
        result = run(root)
        self.assertEqual(result.returncode, 1)
        self.assertIn("(ui/hud, layer ui) from layer model, a higher layer", result.stderr)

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
