"""The pass before the build: the library graph and the includes read from the tree's text.

The links come from every CMake file of the tree (each CMakeLists.txt and .cmake file outside the
build folders, and any other file a literal include() reads), wherever they are written: vh_library
calls (DEPS and PRIVATE_DEPS), target_link_libraries, the link properties set through set_property
and set_target_properties. The libraries of the layers are those defined below the source roots.
A link to an umbrella target (engine, platform, framework, ...) counts as a link to every library
below that folder. A link of a layer library must name a library of the tree or an imported target
of a package the tree finds (pkg_check_modules' PkgConfig::NAME, find_package's NAME::...); a
variable, a generator expression, any other name, a target that stands beside the layers (tools,
tests), a link call whose target is a variable that may name a layer library, link_libraries and
cmake_language fail the check, naming the file and line.

A link to an imported target or a package's target counts as a link to whatever the tree makes that
target link (its INTERFACE_LINK_LIBRARIES and the like, wherever they are set). The files a layer
library compiles (vh_library's SOURCES, add_library, target_sources) and the folders it looks for
headers in (target_include_directories, include_directories, the include properties, those of the
imported targets it links) must lie in its own layer or a lower one, never beside the layers.

The includes come from every file below the source roots but the CMake, data and documentation
files, whatever its name, from every file a layer library compiles and from every tree file those
include: "path" and <path> looked up where the compiler looks (a quoted one beside the file, then in
the include folders of the file's libraries, then from the top of the tree), and a macro the tree
defines, object-like or function-like, that makes a path. An include that names a macro the tree
defines but whose path the check cannot work out, a header the check cannot place while the tree
holds a file of that name, or a header outside the tree named by its path (absolute, or climbing
out with "../"), fails.

This pass reads text and guesses what the compiler and CMake make of it; the verdict is the one
the pass after the build gives (tools/layercheck/build_record.py), from what the build did.
"""

import fnmatch
import os
import re
import sys

from layercheck.layers import (RANK, SOURCE_ROOTS, in_source_root, judge_cycles, layer_of,
                               report_stale_entries)

VH_LIBRARY_KEYWORDS = {"DEPS", "PRIVATE_DEPS", "SOURCES", "PART_OF", "NO_UNITY", "NO_UNITY_BUILD"}
LINK_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "LINK_PUBLIC", "LINK_PRIVATE", "LINK_INTERFACE_LIBRARIES",
                 "debug", "optimized", "general"}
LINK_PROPERTIES = {"LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES", "INTERFACE_LINK_LIBRARIES_DIRECT",
                   "LINK_INTERFACE_LIBRARIES", "IMPORTED_LINK_INTERFACE_LIBRARIES"}
# The build helpers whose links the check takes from their calls (vh_library's DEPS and PART_OF,
# the composites and umbrellas built from them): the links inside their bodies are theirs.
MODELLED_HELPERS = {"vh_library", "vh_define_composites", "vh_define_umbrellas"}
INCLUDE_PROPERTIES = {"INCLUDE_DIRECTORIES", "INTERFACE_INCLUDE_DIRECTORIES", "INTERFACE_SYSTEM_INCLUDE_DIRECTORIES"}
INCLUDE_KEYWORDS = {"SYSTEM", "AFTER", "BEFORE", "PUBLIC", "PRIVATE", "INTERFACE"}
SOURCE_KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "FILE_SET", "TYPE", "BASE_DIRS", "FILES", "HEADERS",
                   "CXX_MODULES"}
ADD_LIBRARY_KEYWORDS = {"STATIC", "SHARED", "MODULE", "OBJECT", "INTERFACE", "UNKNOWN", "EXCLUDE_FROM_ALL",
                        "GLOBAL", "IMPORTED", "ALIAS"}
# Files below the source roots that hold no C or C++ (every other file is read for its includes).
NOT_SOURCE_SUFFIXES = (".txt", ".cmake", ".md", ".py", ".sh", ".json", ".xml", ".png", ".jpg", ".ogg", ".wav",
                       ".ttf", ".otf", ".glsl", ".vert", ".frag", ".strings", ".csv", ".in")
# Variables that name the tree's own top and those that name the build folder (outside the tree).
ROOT_VARIABLES = ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR", "CMAKE_HOME_DIRECTORY")
BUILD_VARIABLES = ("PROJECT_BINARY_DIR", "CMAKE_BINARY_DIR", "CMAKE_CURRENT_BINARY_DIR")


# ---- CMake files

class Command:
    def __init__(self, name, args, line, path, scope):
        self.name = name      # lower case
        self.args = args      # [(text, line)]
        self.line = line
        self.path = path      # relative to the root
        self.scope = scope    # the function or macro whose body holds it, else None

    def where(self, line=None):
        return f"{self.path}:{line or self.line}"


IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
BRACKET_OPEN = re.compile(r"\[(=*)\[")


def skip_comment(text, i, line):
    """i at '#': returns the position after the comment and the line there."""
    bracket = BRACKET_OPEN.match(text, i + 1)
    if bracket:
        end = text.find("]" + bracket.group(1) + "]", bracket.end())
        end = len(text) if end < 0 else end + len(bracket.group(1)) + 2
    else:
        end = text.find("\n", i)
        end = len(text) if end < 0 else end
    return end, line + text.count("\n", i, end)


def scan(text):
    """The tokens of a CMake file, comments and white space left out: ("(", "(", line, start, end),
    (")", ")", ...), ("word", text, ...) for an unquoted argument or a command's name, ("quoted", text,
    ...) for a quoted or bracket argument; line is the token's first line, start and end its place in
    the text."""
    i = 0
    line = 1
    n = len(text)
    while i < n:
        c = text[i]
        start = i
        if c == "\n":
            line += 1
            i += 1
        elif c in " \t\r":
            i += 1
        elif c == "#":
            i, line = skip_comment(text, i, line)
        elif c in "()":
            i += 1
            yield c, c, line, start, i
        elif c == '"':
            start_line = line
            value = []
            i += 1
            while i < n and text[i] != '"':
                if text[i] == "\\" and i + 1 < n:
                    i += 1
                    if text[i] == "\n":
                        line += 1
                        i += 1
                        continue
                if text[i] == "\n":
                    line += 1
                value.append(text[i])
                i += 1
            i += 1
            yield "quoted", "".join(value), start_line, start, i
        elif BRACKET_OPEN.match(text, i):
            bracket = BRACKET_OPEN.match(text, i)
            close = "]" + bracket.group(1) + "]"
            end = text.find(close, bracket.end())
            end = n if end < 0 else end
            start_line = line
            line += text.count("\n", i, end)
            i = end + len(close)
            yield "quoted", text[bracket.end():end], start_line, start, i
        else:
            while i < n and text[i] not in ' \t\r\n()#"':
                i += 2 if text[i] == "\\" else 1
            yield "word", text[start:i], line, start, i


def parse_cmake(text):
    """The commands of a CMake file as (lower-case name, [(argument, line)], line): a name followed on
    its line by "(", then its arguments up to the matching ")" (the parentheses inside are not
    arguments)."""
    commands = []
    tokens = scan(text)
    previous = None
    for kind, value, line, start, end in tokens:
        if (kind == "(" and previous and previous[0] == "word" and IDENTIFIER.fullmatch(previous[1])
                and not text[previous[4]:start].strip(" \t")):
            args = []
            depth = 1
            for inner, argument, at, _, _ in tokens:
                if inner == "(":
                    depth += 1
                elif inner == ")":
                    depth -= 1
                    if depth == 0:
                        break
                else:
                    args.append((argument, at))
            commands.append((previous[1].lower(), args, previous[2]))
            previous = None
            continue
        previous = (kind, value, line, start, end)
    return commands


def cmake_files(root):
    """Every CMakeLists.txt and .cmake file below root, outside hidden and build folders."""
    for dirpath, dirnames, filenames in os.walk(root):
        top = os.path.samefile(dirpath, root)
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith(".") and not (top and d.startswith("build"))
                             and not os.path.exists(os.path.join(dirpath, d, "CMakeCache.txt")))
        for name in sorted(filenames):
            if name == "CMakeLists.txt" or name.endswith(".cmake"):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def included_file(root, path, argument):
    """The tree file a literal include() argument names, '' for a CMake module, None when unknown."""
    folder = os.path.dirname(path)
    for variable in ("CMAKE_CURRENT_LIST_DIR", "CMAKE_CURRENT_SOURCE_DIR"):
        argument = argument.replace("${" + variable + "}", os.path.join(root, folder))
    for variable in ("PROJECT_SOURCE_DIR", "CMAKE_SOURCE_DIR", "CMAKE_HOME_DIRECTORY"):
        argument = argument.replace("${" + variable + "}", root)
    if "$" in argument:
        return None
    if "/" not in argument and "." not in argument:
        candidates = [os.path.join(root, folder, argument + ".cmake"), os.path.join(root, "cmake", argument + ".cmake")]
    else:
        candidates = [os.path.join(root, folder, argument), os.path.join(root, argument)]
    for candidate in candidates:
        if os.path.isfile(candidate):
            rel = os.path.relpath(os.path.realpath(candidate), os.path.realpath(root)).replace(os.sep, "/")
            return "" if rel.startswith("../") else rel
    return ""


def read_commands(root, problems):
    """Every command of the tree's CMake files, with the file and the body that hold it."""
    commands = []
    queue = list(cmake_files(root))
    seen = set(queue)
    while queue:
        path = queue.pop(0)
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                parsed = parse_cmake(f.read())
        except OSError as error:
            problems.append(f"{path}: cannot read it: {error}")
            continue
        scopes = []
        for name, args, line in parsed:
            if name in ("function", "macro") and args:
                scopes.append(args[0][0])
            elif name in ("endfunction", "endmacro") and scopes:
                scopes.pop()
            command = Command(name, args, line, path, scopes[-1] if scopes else None)
            commands.append(command)
            if name == "include" and args:
                target = included_file(root, path, args[0][0])
                if target is None:
                    problems.append(f"{command.where()}: include({args[0][0]}) reads a file the check cannot tell")
                elif target and target not in seen:
                    seen.add(target)
                    queue.append(target)
    return commands


def variables_of(commands):
    """{(file, variable): values} from set(), foreach() and list(APPEND) of each file; '*' joins the
    values of a variable that another command writes (string(), get_filename_component(), ...)."""
    values = {}
    mentioned = set()
    for command in commands:
        words = [text for text, _ in command.args]
        if not words:
            continue
        if command.name == "set":
            items = [w for w in words[1:] if w not in ("PARENT_SCOPE", "CACHE", "FORCE")]
            values.setdefault((command.path, words[0]), set()).update(items)
        elif command.name == "foreach":
            items = words[1:]
            if items[:2] == ["IN", "ITEMS"]:
                items = items[2:]
            elif items[:2] == ["IN", "LISTS"]:
                items = ["${" + w + "}" for w in items[2:] if w != "ITEMS"]
            elif items[:1] in (["IN"], ["RANGE"]):
                items = ["*"]
            values.setdefault((command.path, words[0]), set()).update(items)
        elif command.name == "list" and words[0] in ("APPEND", "PREPEND", "INSERT") and len(words) > 1:
            values.setdefault((command.path, words[1]), set()).update(words[2:])
        else:
            mentioned.update((command.path, w) for w in words if IDENTIFIER.fullmatch(w))
    for key in mentioned:
        if key in values:
            values[key].add("*")
    return values


VARIABLE = re.compile(r"\$\{([^${}]*)\}")


def name_patterns(text, path, variables, depth=0):
    """The names a target argument may stand for, as shell patterns ('*' for what is unknown)."""
    match = VARIABLE.search(text)
    if not match:
        return {"*"} if "$" in text else {text}
    known = variables.get((path, match.group(1)))
    if not known or depth > 4:
        return name_patterns(text[:match.start()] + "*" + text[match.end():], path, variables, depth + 1)
    result = set()
    for value in known:
        result |= name_patterns(text[:match.start()] + value + text[match.end():], path, variables, depth + 1)
        if len(result) > 64:
            return {"*"}
    return result


def resolve_path(text, command, root, variables, depth=0):
    """The places a path argument of a CMake call may name: ("tree", folder or file relative to the
    root), ("outside", None) for the build folder, a package's folder or anything outside the tree,
    ("unknown", text) when it hangs on something the check cannot read. A variable that no set() of
    the tree writes is a package's result (find_path, pkg_check_modules) and lies outside."""
    interface = re.fullmatch(r"\$<(BUILD_INTERFACE|INSTALL_INTERFACE|BUILD_LOCAL_INTERFACE):(.*)>", text)
    if interface:
        if interface.group(1) == "INSTALL_INTERFACE":
            return [("outside", None)]
        text = interface.group(2)
    if "$<" in text:
        return [("unknown", text)]
    folder = os.path.join(root, os.path.dirname(command.path))
    for variable in ("CMAKE_CURRENT_SOURCE_DIR", "CMAKE_CURRENT_LIST_DIR"):
        text = text.replace("${" + variable + "}", folder)
    for variable in ROOT_VARIABLES:
        text = text.replace("${" + variable + "}", root)
    if any("${" + variable + "}" in text for variable in BUILD_VARIABLES):
        return [("outside", None)]
    match = VARIABLE.search(text)
    if match:
        values = variables.get(match.group(1))
        if not values:
            return [("outside", None)]
        if "*" in values or depth > 4 or len(values) > 64:
            return [("unknown", text)]
        result = []
        for value in sorted(values):
            for piece in value.split(";") or [""]:
                result += resolve_path(text[:match.start()] + piece + text[match.end():], command, root, variables,
                                       depth + 1)
        return result
    if "$" in text:
        return [("unknown", text)]
    path = os.path.normpath(text if os.path.isabs(text) else os.path.join(folder, text))
    rel = os.path.relpath(path, root).replace(os.sep, "/")
    if rel == ".":
        return [("tree", "")]
    if rel.startswith("../"):
        return [("outside", None)]
    return [("tree", rel)]


class Tree:
    """The libraries of the tree and their links, as written."""

    def __init__(self):
        self.folders = {}         # layer library -> its folder
        self.beside = {}          # target defined outside the source roots -> its folder
        self.aliases = {}
        self.imported = set()
        self.namespaces = set()
        self.part_of = {}
        self.links = {}           # layer library -> [(item, where)]
        self.foreign_links = {}   # imported or package target -> [(item, where)] the tree adds to it
        self.foreign = set()      # imported or package targets the tree gives include folders
        self.include_dirs = {}    # layer library -> [(folder relative to the root, where)]
        self.folder_include_dirs = []  # (folder, include folder, where) of include_directories()
        self.sources = {}         # layer library -> [(file relative to the root, where)]


def read_tree(root, problems):
    commands = read_commands(root, problems)
    variables = variables_of(commands)
    all_variables = {}
    for (_, name), values in variables.items():
        all_variables.setdefault(name, set()).update(values)
    tree = Tree()
    executables = set()       # (file, body, name text) of add_executable calls

    for command in commands:
        args = [text for text, _ in command.args]
        if command.name in ("vh_library", "add_library", "add_executable") and args:
            folder = os.path.dirname(command.path)
            name = args[0]
            if command.name == "add_executable":
                executables.add((command.path, command.scope, name))
            if "$" in name:
                if command.scope not in MODELLED_HELPERS and in_source_root(folder):
                    problems.append(f"{command.where()}: {command.name}({name} ...) names its target through a "
                                    "variable the check cannot resolve")
                continue
            if command.name == "add_library" and "ALIAS" in args[1:2]:
                tree.aliases[name] = args[2] if len(args) > 2 else ""
            elif command.name == "add_library" and "IMPORTED" in args:
                tree.imported.add(name)
            elif in_source_root(folder):
                tree.folders[name] = folder
                tree.links.setdefault(name, [])
                if command.name == "vh_library" and "PART_OF" in args[1:-1]:
                    tree.part_of[name] = args[args.index("PART_OF") + 1]
                    if "$" in tree.part_of[name]:
                        problems.append(f"{command.where()}: {name} is part of {tree.part_of[name]}, a library "
                                        "the check cannot resolve")
                    # vh_library compiles a part's files into an object library of this name.
                    tree.aliases[name + "_objects"] = name
            else:
                tree.beside[name] = folder
        elif command.name in ("pkg_check_modules", "pkg_search_module") and "IMPORTED_TARGET" in args:
            tree.imported.add("PkgConfig::" + args[0])
        elif command.name == "find_package" and args:
            tree.namespaces.add(args[0])

    composites = set(tree.part_of.values())
    umbrellas = umbrella_names(tree) - set(tree.folders) - composites

    def link_targets(command, texts, foreign=None):
        """The layer libraries a link call of these target arguments adds links to; the imported and
        package targets among them go to `foreign`, whose links a layer library inherits when it links
        them."""
        result = []
        for text in texts:
            if "$" not in text:
                name = tree.aliases.get(text, text)
                if name in tree.folders or name in composites:
                    tree.links.setdefault(name, [])
                    result.append(name)
                elif foreign is not None and (name in tree.imported or "::" in name):
                    foreign.append(name)
                elif name in umbrellas and command.scope not in MODELLED_HELPERS:
                    problems.append(f"{command.where()}: {command.name}({text} ...) links the umbrella target of "
                                    f"{text}/, which stands for every library below it: link each library's own "
                                    "libraries")
                continue
            if command.scope in MODELLED_HELPERS or (command.path, command.scope, text) in executables:
                continue
            names = sorted(set(tree.folders) | composites | umbrella_names(tree))
            may = sorted({name for pattern in name_patterns(text, command.path, variables)
                          for name in fnmatch.filter(names, pattern)})
            if may:
                problems.append(f"{command.where()}: {command.name}({text} ...) may link {', '.join(may[:3])}"
                                f"{' ...' if len(may) > 3 else ''}, a library of the layers, through a variable "
                                "the check cannot resolve: name the library")
        return result

    def add_include_dirs(command, targets, items):
        """Records the include folders a call adds to these targets; a layer library's folder of a
        higher layer, or one the check cannot resolve, is a problem named later or here."""
        names = []
        for text in targets:
            if "$" in text:
                if command.scope in MODELLED_HELPERS or (command.path, command.scope, text) in executables:
                    continue
                names.append(None)
            else:
                name = tree.aliases.get(text, text)
                if name in tree.folders or name in composites:
                    names.append(name)
                elif name in tree.imported or "::" in name:
                    names.append(name)
                    tree.foreign.add(name)
        if not names:
            return
        for text, line in items:
            for kind, place in resolve_path(text, command, root, all_variables):
                if kind == "outside" or (kind == "tree" and place == ""):
                    continue
                if kind == "unknown" or None in names:
                    problems.append(f"{command.where(line)}: {command.name} adds {text} to a library of the layers, "
                                    "a folder or target the check cannot resolve: name both")
                    continue
                for name in names:
                    tree.include_dirs.setdefault(name, []).append((place, command.where(line)))

    def add_sources(command, targets, items):
        """Records the files a call compiles into these layer libraries."""
        names = []
        for text in targets:
            name = tree.aliases.get(text, text)
            if name in tree.folders or name in composites:
                names.append(name)
        if not names:
            return
        for text, line in items:
            for kind, place in resolve_path(text, command, root, all_variables):
                if kind == "unknown" and command.scope not in MODELLED_HELPERS:
                    problems.append(f"{command.where(line)}: {command.name} compiles {text} into "
                                    f"{', '.join(names)}, a file the check cannot resolve: name it")
                elif kind == "tree":
                    for name in names:
                        tree.sources.setdefault(name, []).append((place, command.where(line)))

    for command in commands:
        args = command.args
        words = [text for text, _ in args]
        if command.name == "vh_library" and words and "$" not in words[0] and words[0] in tree.folders:
            name = words[0]
            section = None
            sources = []
            for text, line in args[1:]:
                if text in VH_LIBRARY_KEYWORDS:
                    section = text
                elif section in ("DEPS", "PRIVATE_DEPS"):
                    tree.links[name].append((text, command.where(line)))
                elif section == "SOURCES":
                    sources.append((text, line))
                elif section == "PART_OF":
                    section = None
            add_sources(command, [name], sources)
        elif command.name == "target_link_libraries" and words:
            foreign = []
            for name in link_targets(command, words[:1], foreign):
                tree.links[name].extend((text, command.where(line)) for text, line in args[1:])
            for name in foreign:
                tree.foreign_links.setdefault(name, []).extend((text, command.where(line)) for text, line in args[1:])
        elif command.name == "set_property" and "TARGET" in words[:1] and "PROPERTY" in words:
            at = words.index("PROPERTY")
            targets = [w for w in words[1:at] if w not in ("APPEND", "APPEND_STRING")]
            if at + 1 < len(words) and words[at + 1] in LINK_PROPERTIES:
                foreign = []
                for name in link_targets(command, targets, foreign):
                    tree.links[name].extend((text, command.where(line)) for text, line in args[at + 2:])
                for name in foreign:
                    tree.foreign_links.setdefault(name, []).extend(
                        (text, command.where(line)) for text, line in args[at + 2:])
            elif at + 1 < len(words) and words[at + 1] in INCLUDE_PROPERTIES:
                add_include_dirs(command, targets, args[at + 2:])
        elif command.name == "set_target_properties" and "PROPERTIES" in words:
            at = words.index("PROPERTIES")
            pairs = args[at + 1:]
            for i in range(0, len(pairs) - 1, 2):
                if pairs[i][0] in LINK_PROPERTIES:
                    foreign = []
                    for name in link_targets(command, words[:at], foreign):
                        tree.links[name].append((pairs[i + 1][0], command.where(pairs[i + 1][1])))
                    for name in foreign:
                        tree.foreign_links.setdefault(name, []).append(
                            (pairs[i + 1][0], command.where(pairs[i + 1][1])))
                elif pairs[i][0] in INCLUDE_PROPERTIES:
                    add_include_dirs(command, words[:at], [pairs[i + 1]])
        elif command.name == "target_include_directories" and words:
            add_include_dirs(command, words[:1], [a for a in args[1:] if a[0] not in INCLUDE_KEYWORDS])
        elif command.name == "include_directories" and command.scope not in MODELLED_HELPERS:
            folder = os.path.dirname(command.path)
            for text, line in args:
                if text in INCLUDE_KEYWORDS:
                    continue
                for kind, place in resolve_path(text, command, root, all_variables):
                    if kind == "tree":
                        tree.folder_include_dirs.append((folder, place, command.where(line)))
                    elif kind == "unknown":
                        problems.append(f"{command.where(line)}: include_directories({text}) names a folder the "
                                        "check cannot resolve")
        elif command.name == "target_sources" and words:
            add_sources(command, words[:1], [a for a in args[1:] if a[0] not in SOURCE_KEYWORDS])
        elif command.name == "add_library" and words and "$" not in words[0] and words[0] in tree.folders:
            add_sources(command, words[:1], [a for a in args[1:] if a[0] not in ADD_LIBRARY_KEYWORDS])
        elif command.name == "link_libraries" and command.scope not in MODELLED_HELPERS:
            problems.append(f"{command.where()}: link_libraries links every later target of its folder, "
                            "the check cannot tell which: link each library's own libraries")
        elif command.name == "cmake_language" and words[:1] in (["CALL"], ["EVAL"]):
            problems.append(f"{command.where()}: cmake_language({words[0]} ...) runs commands the check cannot read")
    return tree


def umbrella_names(tree):
    return {folder.split("/")[0].replace("-", "_") for folder in tree.folders.values()}


def build_graph(tree, problems):
    """({library: folder}, {library: {linked library: where}}) with the parts of a library built
    from parts (vh_library's PART_OF) standing for it: it links what its parts link, and it sits in
    the layer of its parts' folders."""
    folders = dict(tree.folders)
    links = {name: list(items) for name, items in tree.links.items()}
    for part, composite in sorted(tree.part_of.items()):
        folder = folders.pop(part)
        layers = {layer_of(folder), layer_of(folders.setdefault(composite, folder))}
        if len(layers) > 1:
            problems.append(f"{composite}: its parts lie in different layers ({' '.join(sorted(map(str, layers)))})")
            return None, None
        links.setdefault(composite, []).extend(links.pop(part, []))
    umbrellas = {}
    for name, folder in folders.items():
        umbrellas.setdefault(folder.split("/")[0].replace("-", "_"), set()).add(name)

    graph = {}
    for name in folders:
        edges = {}
        # An imported or package target brings the links the tree gives it: they count as the
        # library's own, named where the library links the target and where the target's link is.
        work = [(item, where, "") for item, where in links.get(name, ())]
        followed = set()
        while work:
            item, where, via = work.pop(0)
            if item in LINK_KEYWORDS:
                continue
            if "$" in item:
                problems.append(f"{where}: {name} links {item}{via}, a variable or generator expression the check "
                                "cannot resolve: name the library")
                continue
            for piece in filter(None, item.split(";")):
                piece = tree.aliases.get(piece, piece)
                piece = tree.part_of.get(piece, piece)
                if piece in folders:
                    targets = {piece}
                elif piece in umbrellas:
                    targets = umbrellas[piece]
                elif piece in tree.imported or ("::" in piece and piece.split("::")[0] in tree.namespaces):
                    if piece not in followed:
                        followed.add(piece)
                        work += [(text, where, f"{via} through {piece} ({at})")
                                 for text, at in tree.foreign_links.get(piece, ())]
                    continue
                elif piece in tree.beside:
                    problems.append(f"{where}: {name} links {piece} ({tree.beside[piece]}){via}, which stands beside "
                                    "the layers")
                    continue
                elif via:
                    # An imported target may name the system's libraries.
                    continue
                else:
                    problems.append(f"{where}: {name} links {piece}, which is neither a library of the tree nor "
                                    "an imported target of a package the tree finds")
                    continue
                for target in targets:
                    if target != name:
                        edges.setdefault(target, where + via)
        graph[name] = edges
    return folders, graph


# ---- includes

INCLUDE = re.compile(r"^[ \t]*#[ \t]*include(?!\w)[ \t]*([^\n]*)", re.M)
DEFINE = re.compile(r"^[ \t]*#[ \t]*define[ \t]+(\w+)(\([^)\n]*\))?[ \t]*([^\n]*)", re.M)
STRINGIZE = re.compile(r"(?<!#)#[ \t]*(\w+)")


def library_of_file(path, libraries_by_folder, part_of):
    """The libraries of the nearest folder above the file that defines one, with the library built
    from a part."""
    folder = os.path.dirname(path)
    while folder:
        if folder in libraries_by_folder:
            names = libraries_by_folder[folder]
            return names + [part_of[name] for name in names if name in part_of]
        parent = os.path.dirname(folder)
        if parent == folder:
            break
        folder = parent
    return []


class Macros:
    """The macros the tree's sources define, object-like and function-like, for the includes that
    name their header through one."""

    def __init__(self):
        self.bodies = {}      # name -> [(parameters or None, body)]

    def read(self, text):
        text = text.replace("\\\n", " ")
        for match in DEFINE.finditer(text):
            parameters = None
            if match.group(2) is not None:
                parameters = [p.strip() for p in match.group(2)[1:-1].split(",") if p.strip()]
            body = re.sub(r"/\*.*?\*/|//.*", "", match.group(3)).strip()
            self.bodies.setdefault(match.group(1), []).append((parameters, body))

    def expand(self, operand, depth=0):
        """The "path" and <path> operands a written include may stand for; None when it names a macro
        the tree does not define (a package's, such as FreeType's FT_FREETYPE_H); [] when the tree
        defines it but the check cannot work out the path."""
        operand = operand.strip()
        if operand[:1] in ('"', "<"):
            closing = '"' if operand[0] == '"' else ">"
            end = operand.find(closing, 1)
            return [operand[:end + 1]] if end > 0 else []
        name = IDENTIFIER.match(operand)
        if not name:
            return []
        if name.group(0) not in self.bodies:
            return None
        if depth > 8:
            return []
        rest = operand[name.end():].strip()
        arguments = None
        if rest.startswith("("):
            close = rest.find(")")
            if close < 0:
                return []
            arguments = [a.strip() for a in rest[1:close].split(",")]
        result = []
        for parameters, body in self.bodies[name.group(0)]:
            if (parameters is None) != (arguments is None):
                return []
            if parameters is not None:
                if len(parameters) != len(arguments):
                    return []
                values = dict(zip(parameters, arguments))
                body = STRINGIZE.sub(lambda m: '"' + values[m.group(1)] + '"' if m.group(1) in values else m.group(0),
                                     body)
                body = re.sub(r"\w+", lambda m: values.get(m.group(0), m.group(0)), body)
                body = re.sub(r"[ \t]*##[ \t]*", "", body)
            # Adjacent string literals join.
            if body.startswith('"'):
                pieces = re.fullmatch(r'(\s*"[^"\n]*"\s*)+', body)
                if pieces:
                    body = '"' + "".join(re.findall(r'"([^"\n]*)"', body)) + '"'
            expanded = self.expand(body, depth + 1)
            if not expanded:
                return []
            result += expanded
        return result


def read_includes(root, tree, problems):
    """[(file, line, written, header path relative to the root, how)] of every source file below
    the source roots and of every file a library of the layers compiles, whatever its name, and of
    every tree file they include. A header is looked up where the compiler looks: a quoted one beside
    the file first, then in the include folders of the file's libraries (the tree's top is one of
    every library), then below the top. An include the check can place nowhere, while the tree holds
    a file of that name, is a problem."""
    libraries_by_folder = {}
    for name, folder in tree.folders.items():
        libraries_by_folder.setdefault(folder, []).append(name)
    listed = {}
    for name, sources in tree.sources.items():
        for path, _ in sources:
            listed.setdefault(path, set()).add(name)

    texts = {}

    def text_of(path):
        if path not in texts:
            texts[path] = None
            try:
                with open(os.path.join(root, path), "rb") as f:
                    data = f.read()
            except OSError:
                return None
            if b"\0" not in data[:8192]:
                texts[path] = data.decode("utf-8", errors="replace")
        return texts[path]

    queue = []
    tree_files = {}       # base name -> [paths]
    for source_root in SOURCE_ROOTS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, source_root)):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith("."))
            for name in sorted(filenames):
                path = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                tree_files.setdefault(name, []).append(path)
                if name != "CMakeLists.txt" and not name.endswith(NOT_SOURCE_SUFFIXES):
                    queue.append(path)
    queue += sorted(set(listed) - set(queue))

    macros = Macros()
    for path in queue:
        text = text_of(path)
        if text and "define" in text:
            macros.read(text)

    def libraries_of(path):
        names = set(library_of_file(path, libraries_by_folder, tree.part_of))
        for name in listed.get(path, ()):
            names.add(name)
            if name in tree.part_of:
                names.add(tree.part_of[name])
        return names

    def include_folders(names):
        folders = []
        for name in sorted(names):
            folders += [place for place, _ in tree.include_dirs.get(name, ())]
            own = tree.folders.get(name)
            if own is not None:
                folders += [place for folder, place, _ in tree.folder_include_dirs
                            if own == folder or own.startswith(folder + "/") or folder == ""]
        return folders

    def exists(path):
        return os.path.isfile(os.path.join(root, path))

    result = []
    done = set()
    while queue:
        path = queue.pop(0)
        if path in done:
            continue
        done.add(path)
        text = text_of(path)
        if not text or "include" not in text:
            continue
        folder = os.path.dirname(path)
        folders = include_folders(libraries_of(path))
        for match in INCLUDE.finditer(text):
            written = match.group(1).strip()
            written = re.sub(r"\s*(//.*|/\*.*)$", "", written)
            line = text.count("\n", 0, match.start()) + 1
            operands = macros.expand(written) if written else []
            if operands is None:
                continue
            if not operands:
                problems.append(f"{path}:{line}: includes {written}, a header the check cannot work out: write its "
                                "path")
                continue
            for operand in operands:
                quoted = operand[0] == '"'
                header = operand[1:-1]
                resolved = None
                how = None
                if os.path.isabs(header):
                    inside = os.path.relpath(os.path.realpath(header), os.path.realpath(root)).replace(os.sep, "/")
                    if inside == ".." or inside.startswith("../"):
                        problems.append(f"{path}:{line}: includes {written}, a header outside the tree named by "
                                        "its absolute path, which the check cannot place: include it by its path "
                                        "from the top of the tree or through an include folder")
                        continue
                    header = inside
                if quoted and (header.startswith(("./", "../")) or exists(os.path.join(folder, header))):
                    resolved = os.path.normpath(os.path.join(folder, header))
                if resolved is None:
                    for place in folders:
                        if exists(os.path.join(place, header)):
                            resolved = os.path.normpath(os.path.join(place, header))
                            how = place
                            break
                if resolved is None and (in_source_root(header) or exists(header)):
                    resolved = os.path.normpath(header)
                if resolved is None:
                    name = os.path.basename(header)
                    same = [p for p in tree_files.get(name, ()) if p == header or p.endswith("/" + header)]
                    if same:
                        problems.append(f"{path}:{line}: includes {written}, which the check cannot place through "
                                        f"the include folders the build gives it; the tree holds {same[0]}: write "
                                        "its path from the top of the tree")
                        continue
                    if not quoted:
                        continue
                    resolved = os.path.normpath(os.path.join(folder, header))
                resolved = resolved.replace(os.sep, "/")
                if resolved == ".." or resolved.startswith("../"):
                    if os.path.exists(os.path.join(root, resolved)):
                        problems.append(f"{path}:{line}: includes {written}, a header outside the tree, which the "
                                        "check cannot place: include it by its path from the top of the tree or "
                                        "through an include folder")
                    continue
                if not in_source_root(resolved):
                    if exists(resolved) and resolved not in done:
                        queue.append(resolved)
                    continue
                if exists(resolved) and resolved not in done and resolved not in queue:
                    queue.append(resolved)
                result.append((path, line, written, resolved, how))
    return result, libraries_of


# ---- the verdict

def check(root, known_cycles, known_links, show_graph):
    """Exit status of the pass: 0 when the tree keeps the rule, 1 when it does not, 2 when it holds
    no library."""
    problems = []
    tree = read_tree(root, problems)
    folders, graph = build_graph(tree, problems)
    if folders is None:
        for problem in problems:
            print(f"check-layers: {problem}", file=sys.stderr)
        return 1
    if not folders:
        print(f"check-layers: no libraries below {root}", file=sys.stderr)
        return 2
    if show_graph:
        for name in sorted(folders):
            print(f"{name} [{layer_of(folders[name])}] -> {' '.join(sorted(graph[name]))}")

    seen_cycles = judge_cycles(graph, known_cycles, problems)

    seen_links = set()
    for name in sorted(graph):
        own = layer_of(folders[name])
        for target in sorted(graph[name]):
            other = layer_of(folders[target])
            if RANK[other] <= RANK[own]:
                continue
            if (name, target) in known_links:
                print(f"check-layers: known upward link: {name} ({own}) -> {target} ({other})")
                seen_links.add((name, target))
            else:
                problems.append(f"{graph[name][target]}: {name} ({folders[name]}, layer {own}) links {target} "
                                f"({folders[target]}, layer {other}), a higher layer")

    libraries_by_folder = {}
    for name, folder in tree.folders.items():
        libraries_by_folder.setdefault(folder, []).append(name)

    # A library looks for headers in the include folders of the imported targets it links, too.
    for name in sorted(tree.links):
        work = [item for item, _ in tree.links[name]]
        seen = set()
        while work:
            for piece in filter(None, work.pop(0).split(";")):
                piece = tree.aliases.get(piece, piece)
                if piece in seen or not (piece in tree.imported or "::" in piece):
                    continue
                seen.add(piece)
                work += [item for item, _ in tree.foreign_links.get(piece, ())]
                for place, where in tree.include_dirs.get(piece, ()):
                    tree.include_dirs.setdefault(name, []).append((place, f"{where} (through {piece})"))
    for piece in tree.foreign:
        tree.include_dirs.pop(piece, None)

    def excused(names, others):
        pairs = {(a, b) for a in names for b in others} & known_links
        seen_links.update(pairs)
        return bool(pairs)

    def library_layer(name):
        return layer_of(folders.get(name) or tree.folders.get(name))

    # What a library compiles and where it looks for headers stay in its layer or below.
    def check_place(name, place, where, what):
        own = library_layer(name)
        if own is None:
            return
        if not in_source_root(place):
            problems.append(f"{where}: {name} ({own}) {what} {place}, which stands beside the layers")
            return
        other = layer_of(place if what != "compiles" else os.path.dirname(place))
        if other is None or RANK[other] <= RANK[own]:
            return
        if excused({name, tree.part_of.get(name, name)}, library_of_file(place if what == "compiles" else place + "/x",
                                                                        libraries_by_folder, tree.part_of)):
            return
        problems.append(f"{where}: {name} ({own}) {what} {place} (layer {other}), a higher layer")

    for name, sources in sorted(tree.sources.items()):
        for place, where in sources:
            check_place(name, place, where, "compiles")
    for name, places in sorted(tree.include_dirs.items()):
        for place, where in places:
            check_place(name, place, where, "adds to its include folders")
    for folder, place, where in tree.folder_include_dirs:
        for name, own_folder in sorted(tree.folders.items()):
            if folder == "" or own_folder == folder or own_folder.startswith(folder + "/"):
                check_place(name, place, where, "adds to its include folders")

    includes, libraries_of = read_includes(root, tree, problems)
    for path, line, written, header, how in includes:
        names = libraries_of(path)
        layers = [library_layer(name) for name in names if library_layer(name)] or [layer_of(os.path.dirname(path))]
        layers = [layer for layer in layers if layer is not None]
        own = min(layers, key=RANK.get) if layers else None
        other = layer_of(os.path.dirname(header))
        if own is None or other is None or RANK[other] <= RANK[own]:
            continue
        if excused(names, library_of_file(header, libraries_by_folder, tree.part_of)):
            continue
        through = f" through the include folder {how}" if how else ""
        problems.append(f"{path}:{line}: includes {written} ({os.path.dirname(header)}, layer {other}){through} "
                        f"from layer {own}, a higher layer")

    report_stale_entries(known_cycles, seen_cycles, known_links, seen_links)

    if problems:
        for problem in problems:
            print(f"check-layers: {problem}", file=sys.stderr)
        print("check-layers: the tree breaks the layering (see the README's layout section)", file=sys.stderr)
        return 1
    return 0

