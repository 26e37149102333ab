"""What a file of the build folder was made from.

A header copied or written into a library's build folder and included by a name of its own stands in
for the file it was made from: an object that includes the copy of a higher layer's header uses that
header. Two records name the origins:

- Ninja's, for a file a build step makes (add_custom_command): the inputs of the step, followed back
  through the steps that made them (`ninja -t inputs`), and the files of the tree the step's command
  names by their paths (a copy made without DEPENDS names its source only there).
- CMake's file API, for a file CMake wrote while it configured (configure_file): its "cmakeFiles"
  reply lists every file CMake read, but not what it wrote from each; a configured file is matched to
  the file whose text, with its @VAR@ and ${VAR} references and #cmakedefine lines taken as any text,
  is the configured file's text.

A file of the build folder that neither made (CMake's own files of a target, such as the unity
sources and the precompiled-header stubs) keeps the place of its folder.
"""

import os
import re
import shlex

# CMake's own files of a target: the sources of a unity build and the precompiled header's stubs.
CMAKE_OWN = re.compile(r"(^|/)CMakeFiles/[^/]+\.dir/(Unity/unity_[0-9]+_[a-z]+\.[a-z]+|cmake_pch\.[a-z.]+)$")
# References a configured file fills in.
REFERENCE = re.compile(r"@[A-Za-z0-9_]+@|\$\{[A-Za-z0-9_]+\}|^[ \t]*#[ \t]*cmakedefine01?\b[^\n]*$", re.M)
# A template must hold this many characters of its own text to be matched by pattern: one made of
# references alone would match any file.
LEAST_LITERAL = 16
LARGEST = 1 << 20


def template_pattern(text):
    """The pattern of the files configure_file makes from `text`, or None for a text without
    references (only its own copy matches it) or with too little text of its own."""
    pieces = REFERENCE.split(text)
    if len(pieces) == 1 or sum(len(piece.strip()) for piece in pieces) < LEAST_LITERAL:
        return None
    return re.compile(r"[\s\S]*?".join(re.escape(piece) for piece in pieces))


def read_text(path):
    try:
        if os.path.getsize(path) > LARGEST:
            return None
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return None


class Origins:
    """The origins of the build folder's files. `made` maps what Ninja builds (paths relative to the
    build folder) to its rule; `configure_inputs` are the files CMake read while it configured,
    relative to the top of the tree or absolute; `run_ninja(arguments)` gives a Ninja tool's output."""

    def __init__(self, root, build, made, configure_inputs, run_ninja):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.made = made
        self.run_ninja = run_ninja
        self.cache = {}
        self.written = {}
        self.templates = []
        self.patterns = {}
        for path in configure_inputs:
            full = os.path.realpath(os.path.join(self.root, path))
            name = os.path.basename(full)
            if name == "CMakeLists.txt" or name.endswith(".cmake") or not self.in_tree(full):
                continue
            self.templates.append((self.tree_path(full), full))

    def in_build(self, full):
        return full == self.build or full.startswith(self.build + os.sep)

    def in_tree(self, full):
        return (full.startswith(self.root + os.sep) and not self.in_build(full))

    def tree_path(self, full):
        return os.path.relpath(full, self.root).replace(os.sep, "/")

    def of(self, path):
        """The files of the tree (paths from its top) that a file of the build folder, as a record
        writes it (relative to the build folder or absolute), was made from; None for a file of the
        build folder that no step and no configure_file made, and for a file outside it."""
        if path not in self.written:
            self.written[path] = self.origins(os.path.realpath(os.path.join(self.build, path)))
        return self.written[path]

    def origins(self, full):
        if not self.in_build(full):
            return None
        rel = os.path.relpath(full, self.build).replace(os.sep, "/")
        if rel not in self.cache:
            self.cache[rel] = None
            rule = self.made.get(rel)
            if rule is not None:
                if rule != "phony" and "_COMPILER__" not in rule and "_LINKER__" not in rule:
                    self.cache[rel] = self.made_by_step(rel)
            elif not CMAKE_OWN.search(rel):
                self.cache[rel] = self.configured(full)
        return self.cache[rel]

    def made_by_step(self, rel):
        origins = []
        for line in self.run_ninja(["-t", "inputs", rel]).splitlines():
            full = os.path.realpath(os.path.join(self.build, line.strip()))
            if self.in_tree(full):
                origins.append(self.tree_path(full))
            elif self.in_build(full) and os.path.relpath(full, self.build).replace(os.sep, "/") not in self.made:
                origins += self.origins(full) or []
        commands = self.run_ninja(["-t", "commands", rel]).splitlines()
        if commands:
            try:
                words = shlex.split(commands[-1])
            except ValueError:
                words = commands[-1].split()
            for word in words:
                if os.path.isabs(word):
                    full = os.path.realpath(word)
                    if self.in_tree(full) and os.path.isfile(full):
                        origins.append(self.tree_path(full))
        return sorted(set(origins))

    def configured(self, full):
        text = read_text(full)
        if text is None:
            return None
        origins = []
        for path, source in self.templates:
            if source not in self.patterns:
                template = read_text(source)
                self.patterns[source] = (template, template_pattern(template) if template is not None else None)
            template, pattern = self.patterns[source]
            if template == text or (pattern is not None and pattern.fullmatch(text)):
                origins.append(path)
        return origins or None
