#!/usr/bin/env python3
"""Runs tools/check-layers.py --build on a small tree configured and built with CMake and Ninja by the
tree's own tools/build.sh and cmake/Varnholt.cmake: a library of the layers per way up the layers
(each in its own folder below game/, against the headers and library of ui/hud), libraries that
keep the rule, a program and a tool beside the layers; then the verdict, the known list, and the
build folders the check cannot read. The tree is built once for the whole class."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "check-layers.py")

TOP = """cmake_minimum_required(VERSION 3.20)
project(layered LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
include(cmake/Varnholt.cmake)
foreach(root engine platform framework engine-ext game ui app)
    vh_add_subdirectories(${root})
endforeach()
vh_define_composites()
vh_define_umbrellas()
add_subdirectory(tools)
add_subdirectory(tests)
"""

# The libraries that keep the rule: each includes and links only its own layer and those below.
LAYERED = {
    "engine/base/CMakeLists.txt": "vh_library(engine_base)",
    "engine/base/Node.h": "#pragma once\nstruct Node { int id = 0; };",
    "engine/base/Node.cpp": '#include "engine/base/Node.h"\nint nodeId(const Node& n) { return n.id; }',
    "platform/files/CMakeLists.txt": "vh_library(platform_files DEPS engine_base)",
    "platform/files/Path.h": '#pragma once\n#include "engine/base/Node.h"\n#include <string>',
    "platform/files/Path.cpp": '#include "platform/files/Path.h"\nstd::string pathOf() { return "p"; }',
    "framework/format/CMakeLists.txt": "vh_library(framework_format DEPS platform_files)",
    "framework/format/Format.h": "#pragma once\ninline int formatted() { return 0; }",
    "framework/format/Format.cpp": '#include "framework/format/Format.h"\nint format() { return formatted(); }',
    "framework/core/CMakeLists.txt": "vh_library(framework_core DEPS platform_files framework_format)",
    "framework/core/Props.h": '#pragma once\n#include "platform/files/Path.h"\n#include "framework/format/Format.h"\n'
                              "struct Props { int n = 0; };",
    "framework/core/Props.cpp": '#include "framework/core/Props.h"\nint propsCount(const Props& p) { return p.n; }',
    "game/world/CMakeLists.txt": "vh_library(game_world DEPS framework_core)\n"
                                 "target_precompile_headers(game_world PRIVATE <vector>)",
    "game/world/Tile.h": '#pragma once\n#include "framework/core/Props.h"\n#include <vector>',
    "game/world/Tile.cpp": '#include "game/world/Tile.h"\nint tiles() { return int(std::vector<int>(3).size()); }',
    "ui/hud/CMakeLists.txt": "vh_library(ui_hud DEPS game_world)\ntarget_precompile_headers(ui_hud PRIVATE Hud.h)",
    "ui/hud/Hud.h": '#pragma once\n#include "game/world/Tile.h"\ninline int hud() { return 1; }',
    "ui/hud/Hud.cpp": '#include "ui/hud/Hud.h"\nint hudValue() { return hud(); }',
    "ui/hud/AchievementPopups.h": "#pragma once\ninline int popups() { return 2; }",
    "ui/hud/AchievementPopups.cpp": '#include "ui/hud/AchievementPopups.h"\nint popupCount() { return popups(); }',
    "app/CMakeLists.txt": "vh_library(app_start SOURCES Start.cpp DEPS ui_hud)\nadd_executable(layered main.cpp)\n"
                          "target_link_libraries(layered PRIVATE app_start)",
    "app/Start.cpp": '#include "ui/hud/Hud.h"\nint start() { return hud(); }',
    "app/main.cpp": "int start();\nint main() { return start() - 1; }",
    # Beside the layers: a tool and a program that may use any library.
    "tools/CMakeLists.txt": "add_library(vh_town STATIC town/Town.cpp)\n"
                            "target_link_libraries(vh_town PUBLIC ui_hud app_start)\n"
                            "target_include_directories(vh_town PUBLIC ${PROJECT_SOURCE_DIR})",
    "tools/town/Town.cpp": '#include "ui/hud/Hud.h"\nint town() { return hud(); }',
    "tools/hudbridge/Bridge.h": '#pragma once\n#include "ui/hud/Hud.h"',
    "tests/CMakeLists.txt": "add_executable(layered_test main.cpp)\n"
                            "target_link_libraries(layered_test PRIVATE vh_town)\n"
                            "target_link_libraries(layered_test PRIVATE game_linkoption)\n"
                            "target_link_libraries(layered_test PRIVATE game_cyclea engine_ext_hidden)\n"
                            "target_link_libraries(layered_test PRIVATE game_handcall)",
    "tests/main.cpp": '#include "tools/hudbridge/Bridge.h"\nint main() { return hud() - 1; }',
    # Kept apart by the known list: the profile's link to the framework, and a cycle.
    "platform/profile/CMakeLists.txt": "vh_library(platform_profile DEPS platform_files framework_core)",
    "platform/profile/Profile.h": '#pragma once\n#include "framework/core/Props.h"',
    "platform/profile/Profile.cpp": '#include "platform/profile/Profile.h"\nint profile() { return Props().n; }',
    # What comes with a listed link: the profile reaches what the property store links; a library
    # that links the profile gets nothing from the entry.
    "platform/settings/CMakeLists.txt": "vh_library(platform_settings DEPS platform_profile)",
    "platform/settings/Settings.cpp": '#include "platform/profile/Profile.h"\nint settings() { return Props().n; }',
    "game/cyclea/CMakeLists.txt": "vh_library(game_cyclea DEPS game_cycleb)",
    "game/cyclea/A.cpp": "int cycleA() { return 1; }",
    "game/cycleb/CMakeLists.txt": "vh_library(game_cycleb DEPS game_cyclea)",
    "game/cycleb/B.cpp": "int cycleB() { return 2; }",
    # A link up the layers inside a cycle: CMake drops one link of a cycle from its record of
    # dependencies (here the platform's, whose folders come first), and repeats the libraries of the
    # cycle on the link line of a program.
    "engine-ext/hidden/CMakeLists.txt": "vh_library(engine_ext_hidden DEPS platform_hidden)",
    "engine-ext/hidden/Hidden.cpp": "int hidden() { return 1; }",
    "platform/hidden/CMakeLists.txt": "vh_library(platform_hidden DEPS engine_ext_hidden)",
    "platform/hidden/Hidden.cpp": "int hiddenPlatform() { return 2; }",
}
KNOWN = "link: platform_profile -> framework_core  # the profile's settings\ncycle: game_cyclea game_cycleb\n"


def planted(name, source, cmake=""):
    """A model library game_<name> in game/<name> with one source file and its CMake lines."""
    files = {f"game/{name}/CMakeLists.txt": f"vh_library(game_{name} DEPS framework_core)\n{cmake}"}
    files.update({f"game/{name}/{path}": text for path, text in source.items()})
    return files


# Each way up the layers, planted alone in a model library of its own: (library, its files, a
# text the error output must hold about it). The absolute path's folder is filled in per run.
WAYS = [
    ("game_digraph", planted("digraph", {"Tile.cpp": '%:include "ui/hud/Hud.h"\nint t() { return hud(); }'}),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_comment", planted("comment", {"Tile.cpp": '#/* */include "ui/hud/Hud.h"\nint t() { return hud(); }'}),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_splice", planted("splice", {"Tile.cpp": '#inc\\\nlude "ui/hud/Hud.h"\nint t() { return hud(); }'}),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_import", planted("import", {"Tile.cpp": '#import "ui/hud/Hud.h"\nint t() { return hud(); }'}),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_next", planted("next", {"Tile.cpp": '#include_next "ui/hud/Hud.h"\nint t() { return hud(); }'}),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_define", planted("define", {"Tile.cpp": "#include VH_HUD_HEADER\nint t() { return hud(); }"},
                            'target_compile_definitions(game_define PRIVATE VH_HUD_HEADER="ui/hud/Hud.h")'),
     "included ui/hud/Hud.h (layer ui)"),
    ("game_forced", planted("forced", {"Tile.cpp": "int t() { return hud(); }"},
                            'target_compile_options(game_forced PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/ui/'
                            'hud/Hud.h")'),
     "names in its compile options (-include) ui/hud/Hud.h (layer ui)"),
    ("game_pch", planted("pch", {"Tile.cpp": "int t() { return hud(); }"},
                         "target_precompile_headers(game_pch PRIVATE ${PROJECT_SOURCE_DIR}/ui/hud/Hud.h)"),
     "precompiles ui/hud/Hud.h (layer ui)"),
    # (The library it reuses from must exist when the call is made: the call follows the folders.)
    ("game_pchreuse", {**planted("pchreuse", {"Tile.cpp": "int t() { return hud(); }"}),
                       "CMakeLists.txt": "target_precompile_headers(game_pchreuse REUSE_FROM ui_hud)"},
     "(-include) ui/hud/CMakeFiles/ui_hud.dir/cmake_pch.hxx (in ui_hud's build folder) (layer ui)"),
    ("game_linkoption", planted("linkoption", {"Tile.cpp": "int t() { return 3; }"},
                                "target_link_options(game_linkoption INTERFACE $<TARGET_FILE:ui_hud>)"),
     "layered_test's link line names ui_hud"),
    ("game_toolsinclude", planted("toolsinclude", {"Tile.cpp": '#include "tools/hudbridge/Bridge.h"\n'
                                                               "int t() { return hud(); }"}),
     "included tools/hudbridge/Bridge.h, which stands beside the layers"),
    # The five of the last review of the pass before the build.
    ("game_imported", planted("imported", {"Tile.cpp": "int t() { return 4; }"},
                              "add_library(hud_bridge INTERFACE IMPORTED)\n"
                              "set_target_properties(hud_bridge PROPERTIES INTERFACE_LINK_LIBRARIES ui_hud)\n"
                              "target_link_libraries(game_imported PRIVATE hud_bridge)"),
     "links ui_hud (ui/hud, layer ui), a higher layer"),
    ("game_includedir", planted("includedir", {"Tile.cpp": '#include "AchievementPopups.h"\n'
                                                           "int t() { return popups(); }"},
                                "target_include_directories(game_includedir PRIVATE ${PROJECT_SOURCE_DIR}/ui/hud)"),
     "included ui/hud/AchievementPopups.h (layer ui)"),
    ("game_macro", planted("macro", {"Tile.cpp": "#define VH_UI(x) <ui/hud/x>\n#include VH_UI(AchievementPopups.h)\n"
                                                 "int t() { return popups(); }"}),
     "included ui/hud/AchievementPopups.h (layer ui)"),
    ("game_sources", planted("sources", {"Tile.cpp": "int t() { return 5; }"},
                             "target_sources(game_sources PRIVATE ${PROJECT_SOURCE_DIR}/ui/hud/AchievementPopups.cpp)"),
     "compiles ui/hud/AchievementPopups.cpp (layer ui)"),
    ("game_inc", planted("inc", {"Tile.cpp": '#include "Tile.inc"\nint t() { return hud(); }',
                                 "Tile.inc": '#include "ui/hud/Hud.h"'}),
     "included ui/hud/Hud.h (layer ui), a higher layer, named in game/inc/Tile.inc"),
    # A header outside the tree named by its absolute path (another checkout's, say).
    ("game_absolute", planted("absolute", {"Tile.cpp": '#include "OUTSIDE/ui/hud/Hud.h"\nint t() { return 6; }'}),
     "a file outside the tree and outside every include folder the build names"),
    # A ui header copied into the library's build folder by a build step, and by CMake while it
    # configures, each included by its new name; a ui function declared by hand and called.
    ("game_copied", planted("copied", {"Tile.cpp": '#include "Copied.h"\nint t() { return hud(); }'},
                            "add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/Copied.h\n"
                            "    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/ui/hud/Hud.h Copied.h\n"
                            "    DEPENDS ${PROJECT_SOURCE_DIR}/ui/hud/Hud.h)\n"
                            "target_sources(game_copied PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/Copied.h)\n"
                            "target_include_directories(game_copied PRIVATE ${CMAKE_CURRENT_BINARY_DIR})"),
     "included game/copied/Copied.h, made from ui/hud/Hud.h (layer ui), a higher layer"),
    ("game_configured", planted("configured", {"Tile.cpp": '#include "Configured.h"\nint t() { return popups(); }'},
                                "configure_file(${PROJECT_SOURCE_DIR}/ui/hud/AchievementPopups.h Configured.h COPYONLY)\n"
                                "target_include_directories(game_configured PRIVATE ${CMAKE_CURRENT_BINARY_DIR})"),
     "included game/configured/Configured.h, made from ui/hud/AchievementPopups.h (layer ui), a higher layer"),
    ("game_handcall", planted("handcall", {"Tile.cpp": "int hudValue();\nint t() { return hudValue(); }"}),
     "references hudValue(), which only ui_hud (layer ui) define: a call up the layers"),
]


def write_tree(root, files, outside):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text.replace("OUTSIDE", outside) + "\n")


def run(root, *arguments, known=None):
    command = [sys.executable, SCRIPT, "--root", root, "--known", known or "none"] + list(arguments)
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


def problems_by_library(stderr):
    """{library: [problem lines]} for every library of the fixture a problem names."""
    named = {}
    for line in stderr.splitlines():
        for library in re.findall(r"\b((?:game|platform|framework|engine|engine_ext|ui|app)_[a-z_]+)\b", line):
            named.setdefault(library, []).append(line)
    return named


class CheckLayersBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.scratch.name, "tree")
        cls.outside = os.path.join(cls.scratch.name, "elsewhere")
        files = {**LAYERED, "CMakeLists.txt": TOP}
        for _, way, _ in WAYS:
            files.update({path: text for path, text in way.items() if path != "CMakeLists.txt"})
            files["CMakeLists.txt"] += way.get("CMakeLists.txt", "")
        write_tree(cls.root, files, cls.outside)
        write_tree(cls.outside, {"ui/hud/Hud.h": "#pragma once\n#include <string>"}, cls.outside)
        for path in ("cmake/Varnholt.cmake", "tools/build.sh"):
            os.makedirs(os.path.join(cls.root, os.path.dirname(path)), exist_ok=True)
            shutil.copy2(os.path.join(ROOT, path), os.path.join(cls.root, path))
        cls.build = os.path.join(cls.root, "build")
        environment = dict(os.environ, BUILD_JOBS="3")
        environment.pop("BUILD_TARGETS", None)
        environment.pop("BUILD_DIR", None)
        result = subprocess.run([os.path.join(cls.root, "tools", "build.sh")], capture_output=True, text=True,
                                env=environment, timeout=600)
        if result.returncode != 0:
            cls.scratch.cleanup()
            raise AssertionError(f"the fixture tree did not build:\n{result.stdout[-4000:]}\n{result.stderr[-4000:]}")

    @classmethod
    def tearDownClass(cls):
        cls.scratch.cleanup()

    def test_every_way_up_fails_and_nothing_else(self):
        result = run(self.root, "--build", self.build)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        named = problems_by_library(result.stderr)
        for library, _, text in WAYS:
            with self.subTest(library):
                self.assertTrue(any(text in line for line in named.get(library, ())),
                                f"{library}: no problem holding {text!r}:\n" + "\n".join(named.get(library, ())))
        # Without the known list, the profile's link and the cycle fail too; nothing that keeps the
        # rule is named.
        self.assertIn("platform_profile (platform/profile, layer platform) links framework_core", result.stderr)
        self.assertIn("platform_settings", named)
        self.assertIn("platform/profile/CMakeFiles/platform_profile.dir", named["platform_profile"][-1])
        self.assertIn("cycle: the link line of layered_test repeats game_cyclea game_cycleb", result.stderr)
        self.assertIn("repeats engine_ext_hidden platform_hidden where no library between needs them: CMake does so "
                      "for libraries that link one another (layers platform, engine-ext-framework, so one of their "
                      "links runs up the layers)", result.stderr)
        expected = {library for library, _, _ in WAYS} | {"platform_profile", "platform_settings", "game_cyclea",
                                                           "game_cycleb", "engine_ext_hidden", "platform_hidden",
                                                           "framework_core", "framework_format", "ui_hud"}
        self.assertEqual(set(named) - expected, set(), result.stderr)
        for keeps in ("engine_base", "platform_files", "game_world", "app_start"):
            self.assertNotIn(keeps, named, result.stderr)

    def test_the_known_list_lets_its_entries_pass_and_names_them(self):
        with open(os.path.join(self.scratch.name, "known.txt"), "w") as f:
            f.write(KNOWN)
        result = run(self.root, "--build", self.build, "--graph", known=os.path.join(self.scratch.name, "known.txt"))
        self.assertEqual(result.returncode, 1)
        named = problems_by_library(result.stderr)
        self.assertNotIn("platform_profile", named, result.stderr)
        self.assertNotIn("game_cyclea", named, result.stderr)
        self.assertIn("known upward link: platform_profile (platform) -> framework_core (engine-ext-framework)",
                      result.stdout)
        self.assertIn("known cycle of 2 libraries (game_cyclea game_cycleb)", result.stdout)
        # The profile's entry is the profile's: a library that links the profile and uses the property
        # store's headers through it still breaks the rule.
        self.assertTrue(any("links framework_core" in line for line in named.get("platform_settings", ())),
                        result.stderr)
        self.assertTrue(any("included framework/core/Props.h" in line for line in named.get("platform_settings", ())),
                        result.stderr)
        self.assertIn("game_world [model] -> engine_base framework_core framework_format platform_files", result.stdout)

    def test_a_build_folder_the_check_cannot_read_is_named(self):
        empty = os.path.join(self.scratch.name, "unconfigured")
        os.makedirs(empty, exist_ok=True)
        result = run(self.root, "--build", empty)
        self.assertEqual(result.returncode, 2)
        self.assertIn("holds no reply of CMake's file API: configure it with tools/build.sh", result.stderr)

        # A source changed since the build: its object's record may be out of date.
        source = os.path.join(self.root, "game", "world", "Tile.cpp")
        before = os.stat(source)
        try:
            os.utime(source, (before.st_atime, before.st_mtime + 3600))
            result = run(self.root, "--build", self.build)
            self.assertEqual(result.returncode, 2, result.stdout + result.stderr)
            self.assertIn("is not up to date", result.stderr)
        finally:
            os.utime(source, ns=(before.st_atime_ns, before.st_mtime_ns))


if __name__ == "__main__":
    unittest.main()
