"""The pass after the build: the library graph and the includes as the build made them.

It reads three records of a configured and built build folder:

- CMake's file API (the "codemodel", "toolchains" and "cmakeFiles" replies that tools/build.sh asks
  for before it configures): every target with its folder, its sources, the targets it depends on,
  the include folders, compile options and precompiled headers of its compile groups, and for a
  program the fragments of its link line; the compiler's own include folders; and the files CMake
  read while it configured (among them what configure_file copied).
- Ninja's dependency record (`ninja -t deps`): every header each object file of the build included,
  as the compiler wrote it down, whatever the source wrote to include it (digraphs, comments or
  line splices inside the directive, #import, #include_next, macros from the build or the tree,
  forced includes, files of any name or folder). A precompiled header's own record lists what it
  holds; the objects that use one name it through their compile options. A header a build step or
  configure_file made in the build folder stands for the files of the tree it was made from (see
  tools/layercheck/generated.py).
- The symbol tables of the libraries' archives and objects (nm): a symbol an object of a library
  references that only libraries of higher layers define is a call up the layers that neither an
  include nor a link shows (see tools/layercheck/symbols.py).

Every file is mapped to its place: a file of the tree to the layer of its folder (a file beside the
layers, such as one in tools/, stands beside them); a file of the build folder to the target whose
CMakeFiles/<target>.dir it lies in, or else to the layer of the folder it mirrors; a file outside
both may only be one found in an include folder the compiler or the target's compile settings name
outside the tree (the system's and the packages' headers). A target takes the layer of its folder,
or, at the top of the tree, the layer its sources share.

A target of the layers fails the check when it links or depends on a library of a higher layer or
beside the layers (dependencies that only order the build, add_dependencies and programs run during
the build, are left out), compiles a source, looks for headers in a folder, names a path in its
compile options or precompiles a header of a higher layer or beside the layers, or when an object
file of it included such a header or one the check cannot place. A program's link line that names a
library of the tree in a link option (target_link_options, LINK_FLAGS, ...) or by its file rather
than as a target fails too: the check cannot place such a link. Cycles fail as well; CMake's record
keeps none among static libraries (it drops one link of the cycle to order them), but it repeats
their libraries on the link line of a program that links them, where no library between needs the
repeated one: that is read as the cycle it is. Every object file of the layers must have a record
that no file it names has changed since, and every archive must be newer than its objects, so that
the build is judged as the tree now stands.
"""

import glob
import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

from layercheck import symbols
from layercheck.generated import Origins
from layercheck.layers import RANK, judge_cycles, layer_of, report_stale_entries

QUERY_CLIENT = "client-check-layers"
QUERY_KINDS = ("codemodel-v2", "toolchains-v1", "cmakeFiles-v1")
LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
# Compiler options followed by a file or folder, written apart or joined to it.
PATH_OPTIONS = ("-include", "-imacros", "-isystem", "-iquote", "-idirafter", "-iprefix", "-isysroot",
                "--include-directory", "--include", "-I")


class BuildFolderError(Exception):
    """The build folder cannot be read as the check needs it."""


def query_folder(build):
    return os.path.join(build, ".cmake", "api", "v1", "query", QUERY_CLIENT)


# ---- the records

def read_replies(build):
    """(codemodel, [target objects], toolchains, cmakeFiles) of the newest reply to the check's
    query."""
    reply = os.path.join(build, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply, "index-*.json")))
    hint = ("configure it with tools/build.sh, which asks CMake for them (or create the empty files "
            f"{os.path.relpath(query_folder(build))}/{{{','.join(QUERY_KINDS)}}} and run cmake on it)")
    if not indexes:
        raise BuildFolderError(f"{build} holds no reply of CMake's file API: {hint}")
    with open(indexes[-1], encoding="utf-8") as f:
        index = json.load(f)
    answers = index.get("reply", {}).get(QUERY_CLIENT, {})
    files = {}
    for kind in QUERY_KINDS:
        answer = answers.get(kind)
        if not answer or "jsonFile" not in answer:
            raise BuildFolderError(f"{build} holds no {kind} reply for the layer check: {hint}")
        files[kind] = answer["jsonFile"]

    def load(name):
        with open(os.path.join(reply, name), encoding="utf-8") as f:
            return json.load(f)

    codemodel = load(files["codemodel-v2"])
    configurations = codemodel.get("configurations") or []
    if len(configurations) != 1:
        raise BuildFolderError(f"{build} has {len(configurations)} configurations; the check reads a build "
                               "folder of one (Ninja, one build type)")
    targets = [load(entry["jsonFile"]) for entry in configurations[0]["targets"]]
    return codemodel, targets, load(files["toolchains-v1"]), load(files["cmakeFiles-v1"])


def run_ninja(build, arguments):
    try:
        result = subprocess.run(["ninja", "-C", build] + arguments, capture_output=True, text=True)
    except OSError as error:
        raise BuildFolderError(f"cannot run ninja: {error}")
    if result.returncode != 0:
        raise BuildFolderError(f"ninja {' '.join(arguments[:2])} failed in {build}: {result.stderr.strip()}")
    return result.stdout


class Records(dict):
    def __init__(self):
        super().__init__()
        self.mtimes = {}


def read_deps(build, outputs):
    """{object file relative to the build folder: [files it depended on]} for the given outputs,
    with the time each record was taken in its `mtimes`."""
    records = Records()
    mtimes = records.mtimes
    current = None
    for line in run_ninja(build, ["-t", "deps"]).splitlines():
        if not line:
            current = None
        elif line[0] in " \t":
            if current is not None:
                current.append(line.strip())
        else:
            output, _, rest = line.partition(": #deps ")
            current = [] if output in outputs else None
            if current is not None:
                records[output] = current
                mtimes[output] = int(rest.split("deps mtime ", 1)[1].split()[0])
    return records


def stale_record(build, records):
    """(object, file) for the first record of an object compiled before a file it depended on last
    changed (or was removed), else None."""
    changed = {}
    for output, dependencies in sorted(records.items()):
        recorded = records.mtimes[output]
        for dependency in dependencies:
            if dependency not in changed:
                try:
                    changed[dependency] = os.stat(os.path.join(build, dependency)).st_mtime_ns
                except OSError:
                    changed[dependency] = None
            if changed[dependency] is None or changed[dependency] > recorded:
                return output, dependency
    return None


# ---- places

def backtrace_text(target, index):
    """Where a backtrace of the target's reply points: the innermost command, with its callers."""
    graph = target.get("backtraceGraph") or {}
    nodes = graph.get("nodes") or []
    frames = []
    while index is not None and 0 <= index < len(nodes):
        node = nodes[index]
        if "command" in node:
            frames.append(f"{graph['files'][node['file']]}:{node.get('line', 0)} {graph['commands'][node['command']]}")
        index = node.get("parent")
    return ", called from ".join(frames) or target["name"]


def backtrace_command(target, index):
    """The innermost command of a backtrace, None without one."""
    graph = target.get("backtraceGraph") or {}
    nodes = graph.get("nodes") or []
    if index is None or not 0 <= index < len(nodes) or "command" not in nodes[index]:
        return None
    return graph["commands"][nodes[index]["command"]]


class Place:
    """Where a file or folder the records name lies: kind "tree" (key: its path from the top of the
    tree, "" for the top), "target" (key: the target whose CMakeFiles/<target>.dir in the build
    folder holds it) or "outside" (key: its absolute path); `text` shows it, and `built` is whether
    it lies in the build folder."""

    __slots__ = ("kind", "key", "text", "built")

    def __init__(self, kind, key, text, built=False):
        self.kind = kind
        self.key = key
        self.text = text
        self.built = built


class Places:
    """Maps the files and folders the records name to their places, and targets to their layers."""

    def __init__(self, root, build, targets):
        self.root = os.path.realpath(root)
        self.build = os.path.realpath(build)
        self.targets = {target["name"]: target for target in targets}
        self.cache = {}
        self.layers = {}
        self.unplaceable = set()

    def place(self, path, base=None):
        """The place of a path as a record writes it: a relative one from `base`, by default the build
        folder (CMake's replies give sources from the top of the tree)."""
        found = self.cache.get((base, path))
        if found is None:
            full = os.path.realpath(os.path.join(base or self.build, path))
            found = Place("outside", full, full)
            for top in (self.build, self.root):
                if full == top or full.startswith(top + os.sep):
                    rel = "" if full == top else os.path.relpath(full, top).replace(os.sep, "/")
                    found = Place("tree", rel, rel, top == self.build)
                    if top == self.build:
                        # The build folder mirrors the tree's folders; CMake's own files of a target
                        # belong to the target.
                        parts = rel.split("/")
                        for i in range(len(parts) - 1):
                            name = parts[i + 1][:-len(".dir")]
                            if parts[i] == "CMakeFiles" and parts[i + 1].endswith(".dir") and name in self.targets:
                                found = Place("target", name, f"{rel} (in {name}'s build folder)", True)
                                break
                    break
            self.cache[(base, path)] = found
        return found

    def layer(self, place, folder=False):
        """The layer of a place (a file's folder, or the folder itself), None beside the layers."""
        if place.kind == "target":
            return self.target_layer(place.key)
        if place.kind == "tree":
            return layer_of(place.key if folder else os.path.dirname(place.key))
        return None

    def target_folder(self, name):
        folder = self.targets[name]["paths"]["source"]
        return "" if folder == "." else folder

    def target_layer(self, name):
        """The layer of the target's folder; at the top of the tree, the one layer its sources
        share; None beside the layers, or for a target at the top whose sources do not share one
        (which `unplaceable` then holds)."""
        if name not in self.layers:
            self.layers[name] = None
            folder = self.target_folder(name)
            if folder:
                self.layers[name] = layer_of(folder)
            else:
                layers = {self.layer(self.place(source["path"], self.root))
                          for source in self.targets[name].get("sources", ())}
                if len(layers) == 1:
                    self.layers[name] = layers.pop()
                elif len(layers - {None}) > 0:
                    self.unplaceable.add(name)
        return self.layers[name]

    def library_of(self, place, libraries_by_folder, folder=False):
        """The libraries a file (or a folder) belongs to: the target whose build folder holds it, or
        the libraries of the nearest folder at or above it that has some."""
        if place.kind == "target":
            return [place.key]
        if place.kind != "tree":
            return []
        current = place.key if folder else os.path.dirname(place.key)
        while current:
            if current in libraries_by_folder:
                return libraries_by_folder[current]
            current = os.path.dirname(current)
        return []


def under(path, folders):
    return any(path.startswith(folder + os.sep) for folder in folders)


def option_paths(fragments):
    """The files and folders compile options name: (option, path) for every path-taking option and
    every other absolute path."""
    tokens = []
    for fragment in fragments:
        try:
            tokens += shlex.split(fragment.get("fragment", ""))
        except ValueError:
            tokens += fragment.get("fragment", "").split()
    result = []
    i = 0
    while i < len(tokens):
        token = tokens[i]
        option = next((o for o in PATH_OPTIONS if token.startswith(o)), None)
        if option and token == option and i + 1 < len(tokens):
            result.append((option, tokens[i + 1]))
            i += 2
            continue
        if option:
            result.append((option, token[len(option):].lstrip("=")))
        elif os.path.isabs(token.split("=", 1)[-1]):
            result.append(("", token.split("=", 1)[-1]))
        i += 1
    return result


def link_tokens(fragment):
    """The words of a link fragment that may name a library, with the comma-separated parts of a
    -Wl, option."""
    if "'" in fragment or '"' in fragment or "\\" in fragment:
        try:
            words = shlex.split(fragment)
        except ValueError:
            words = fragment.split()
    else:
        words = fragment.split()
    result = []
    for word in words:
        result += [part for part in word[4:].split(",") if part] if word.startswith("-Wl,") else [word]
    return [word for word in result if word.startswith("-l") or not word.startswith("-")]


def included_through(places, dependencies, index):
    """", named in F" for the last file before the header in the object's record whose text names
    the header's file name, when one does."""
    base = os.path.basename(dependencies[index])
    for earlier in reversed(dependencies[:index]):
        place = places.place(earlier)
        path = os.path.join(places.build, earlier)
        try:
            if os.path.getsize(path) > (1 << 20):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                if base in f.read():
                    return f", named in {place.text}"
        except OSError:
            continue
    return ""


def symbol_files(build, layered, object_targets):
    """{target: [absolute paths]} of the files whose symbols make up each target of the layers: a
    static library's archive, and the objects of other targets that no archive of the layers holds
    (those of a library built from parts are in its archive)."""
    objects = {}
    for output, name in object_targets.items():
        objects.setdefault(name, []).append(os.path.realpath(os.path.join(build, output)))
    archived = set()
    files = {}
    for name, target in sorted(layered.items()):
        if target["type"] != "STATIC_LIBRARY":
            continue
        held = {os.path.realpath(os.path.join(build, source["path"])) for source in target.get("sources", ())
                if source["path"].endswith(".o")}
        archived |= held
        newest = max((os.stat(path).st_mtime_ns for path in objects.get(name, []) + sorted(held)
                      if os.path.exists(path)), default=0)
        for artifact in target.get("artifacts", ()):
            archive = os.path.realpath(os.path.join(build, artifact["path"]))
            if not os.path.exists(archive) or os.stat(archive).st_mtime_ns < newest:
                raise BuildFolderError(f"{build} is not up to date: {artifact['path']} is missing or older than an "
                                       "object it holds: build it first (tools/build.sh)")
            files.setdefault(name, []).append(archive)
    for name, paths in sorted(objects.items()):
        if layered[name]["type"] != "STATIC_LIBRARY":
            rest = [path for path in paths if path.endswith(".o") and path not in archived]
            if rest:
                files[name] = rest
    return files


# ---- the verdict

def check(root, build, known_cycles, known_links, show_graph):
    """Exit status of the pass: 0 when the build keeps the rule, 1 when it does not, 2 when the
    build folder cannot be read."""
    try:
        problems = judge(root, build, known_cycles, known_links, show_graph)
    except BuildFolderError as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2
    if problems:
        for problem in dict.fromkeys(problems):
            print(f"check-layers: {problem}", file=sys.stderr)
        print("check-layers: the build breaks the layering (see the README's layout section)", file=sys.stderr)
        return 1
    return 0


def judge(root, build, known_cycles, known_links, show_graph):
    """The problems of the build, each named once or more."""
    codemodel, targets, toolchains, cmake_files = read_replies(build)
    source = codemodel.get("paths", {}).get("source", "")
    if os.path.realpath(source) != os.path.realpath(root):
        raise BuildFolderError(f"{build} was configured from {source}, not from {root}")
    places = Places(root, build, targets)
    by_id = {target["id"]: target for target in targets}
    layered = {target["name"]: target for target in targets if places.target_layer(target["name"])}
    libraries_by_folder = {}
    for name, target in layered.items():
        if target["type"] in LIBRARY_TYPES:
            libraries_by_folder.setdefault(places.target_folder(name), []).append(name)
    problems = [f"{name}: a target at the top of the tree whose sources lie in different layers or beside them, "
                "which the check cannot place" for name in sorted(places.unplaceable)]

    def shown(name):
        return f"{name} ({places.target_folder(name) or 'the top'}, layer {places.target_layer(name)})"

    # The libraries each target of the layers links or depends on. A program run during the build
    # and an order given by add_dependencies are no link.
    graph = {name: {} for name in layered}
    for name, target in sorted(layered.items()):
        for dependency in target.get("dependencies", ()):
            other = by_id.get(dependency["id"])
            command = backtrace_command(target, dependency.get("backtrace"))
            if other is None or other["type"] not in LIBRARY_TYPES or command == "add_dependencies":
                continue
            verb = "links" if command and "link" in command or command in ("set_property", "set_target_properties",
                                                                            "vh_library") else "depends on"
            where = f"{backtrace_text(target, dependency.get('backtrace'))}: {shown(name)} {verb}"
            if other["name"] not in layered:
                problems.append(f"{where} {other['name']} ({places.target_folder(other['name']) or 'the top'}), "
                                "which stands beside the layers")
                continue
            graph[name].setdefault(other["name"], where)
    if show_graph:
        for name in sorted(graph):
            print(f"{name} [{places.target_layer(name)}] -> {' '.join(sorted(graph[name]))}")

    # CMake keeps no cycle among static libraries in its record of dependencies: it drops a link of
    # each to order them, and repeats the libraries of the cycle on the link line of a program that
    # links them. A library repeated on a link line while no library between needs it shows one.
    artifacts = {}
    for target in targets:
        if target["type"] in LIBRARY_TYPES:
            for artifact in target.get("artifacts", ()):
                artifacts[places.place(artifact["path"]).key] = target["name"]
            if target.get("nameOnDisk", "").startswith("lib"):
                artifacts["-l" + target["nameOnDisk"].split(".")[0][3:]] = target["name"]
    needs = {}
    for target in targets:
        needs[target["name"]] = {by_id[d["id"]]["name"] for d in target.get("dependencies", ())
                                 if d["id"] in by_id
                                 and backtrace_command(target, d.get("backtrace")) != "add_dependencies"}

    reach = {}

    def reached(name):
        """Every library the target needs, directly or through others."""
        if name not in reach:
            reach[name] = set()
            work = list(needs.get(name, ()))
            while work:
                other = work.pop()
                if other not in reach[name]:
                    reach[name].add(other)
                    work += needs.get(other, ())
        return reach[name]

    cycles = {}
    for target in sorted(targets, key=lambda t: t["name"]):
        line = []
        grouped = False
        for fragment in target.get("link", {}).get("commandFragments", ()):
            if fragment.get("role") != "libraries":
                continue
            # A group the program links on its own terms (LINK_GROUP) is repeated as a whole, and
            # shows no cycle of the libraries' own links.
            if fragment.get("fragment") in ("-Wl,--start-group", "-Wl,--end-group"):
                grouped = fragment.get("fragment") == "-Wl,--start-group"
                continue
            if not grouped:
                line += [artifacts.get(token if token.startswith("-l") else places.place(token).key)
                         for token in link_tokens(fragment.get("fragment", ""))]
        line = [name for name in line if name is not None]
        for j, name in enumerate(line):
            if name not in line[:j]:
                continue
            i = j - 1 - line[j - 1::-1].index(name)
            between = line[i + 1:j]
            if any(name in reached(other) for other in between):
                continue
            ahead = reached(name)
            component = tuple(sorted({name} | {other for other in between if other in ahead}))
            if len(component) > 1:
                cycles.setdefault(component, target["name"])
    seen_cycles = judge_cycles(graph, known_cycles, problems)
    for component, program in sorted(cycles.items()):
        if any(set(component) <= entry for entry in known_cycles):
            print(f"check-layers: known cycle of {len(component)} libraries ({' '.join(component)})")
            seen_cycles.append(set(component))
            continue
        layers = sorted({str(places.target_layer(name)) for name in component}, key=lambda l: RANK.get(l, -1))
        problems.append(f"cycle: the link line of {program} repeats {' '.join(component)} where no library between "
                        f"needs {'them' if len(component) > 1 else 'it'}: CMake does so for libraries that link one "
                        f"another (layers {', '.join(layers)}"
                        f"{', so one of their links runs up the layers' if len(layers) > 1 else ''})")

    seen_links = set()

    def excused(name, others):
        """Whether a listed link lets the library reach one of the others: a link from the library
        itself to the other or to a library that links the other. A library that links the listed
        one gets nothing from the entry."""
        for other in others:
            for source, target in sorted(known_links):
                if source == name and (target == other or other in graph.get(target, ())):
                    seen_links.add((source, target))
                    return True
        return False

    for name in sorted(graph):
        own = places.target_layer(name)
        for other in sorted(graph[name]):
            if RANK[places.target_layer(other)] <= RANK[own]:
                continue
            if excused(name, [other]):
                kind = ("known upward link" if (name, other) in known_links
                        else "upward link that comes with a listed one")
                print(f"check-layers: {kind}: {name} ({own}) -> {other} ({places.target_layer(other)})")
            else:
                problems.append(f"{graph[name][other]} {shown(other)}, a higher layer")

    # What each target compiles, where it looks for headers, the paths its compile options name and
    # the headers it precompiles. The folders outside the tree found here are where its objects may
    # take headers from.
    outside_folders = {name: set() for name in layered}
    for name, target in sorted(layered.items()):
        own = places.target_layer(name)

        def judge_place(path, what, where, folder=False, base=None):
            place = places.place(path, base)
            if place.kind == "outside" or (place.kind == "tree" and place.key == ""):
                return place
            other = places.layer(place, folder)
            if other is None:
                problems.append(f"{where}: {shown(name)} {what} {place.text}, which stands beside the layers")
            elif RANK[other] > RANK[own] and not excused(name, places.library_of(place, libraries_by_folder, folder)):
                problems.append(f"{where}: {shown(name)} {what} {place.text} (layer {other}), a higher layer")
            return place

        for item in target.get("sources", ()):
            judge_place(item["path"], "compiles", backtrace_text(target, item.get("backtrace")), base=places.root)
        for group in target.get("compileGroups", ()):
            for include in group.get("includes", ()):
                place = judge_place(include["path"], "looks for headers in",
                                    backtrace_text(target, include.get("backtrace")), folder=True)
                if place.kind == "outside":
                    outside_folders[name].add(place.key)
            for header in group.get("precompileHeaders", ()):
                # A header in angle brackets is the compiler's to find; the record of the
                # precompiled header names the file it found.
                if not header["header"].startswith("<"):
                    judge_place(header["header"], "precompiles", backtrace_text(target, header.get("backtrace")))
            for option, path in option_paths(group.get("compileCommandFragments", ())):
                is_folder = option not in ("-include", "-imacros", "--include", "")
                place = judge_place(path, f"names in its compile options ({option or 'a path'})",
                                    f"the compile options of {name}", folder=is_folder)
                if place.kind == "outside" and is_folder:
                    outside_folders[name].add(place.key)

    # What each object file of the layers included, as the compiler recorded it. Every object must
    # have been compiled as the tree now stands, so that its record is there and true.
    object_targets = {}
    made = {}
    for line in run_ninja(build, ["-t", "targets", "all"]).splitlines():
        output, _, rule = line.rpartition(": ")
        made[output] = rule
        place = places.place(output)
        if place.kind == "target" and place.key in layered and "_COMPILER__" in rule:
            object_targets[output] = place.key
    # nm reads the symbols while Ninja's record is read.
    background = ThreadPoolExecutor(max_workers=1)
    pending_symbols = background.submit(symbols.read_symbols, symbol_files(build, layered, object_targets))
    background.shutdown(wait=False)
    records = read_deps(build, object_targets)
    missing = sorted(set(object_targets) - set(records))
    if missing:
        raise BuildFolderError(f"{build} holds no record of what {missing[0]} included ({len(missing)} objects "
                               "without one): build it first (tools/build.sh)")
    stale = stale_record(build, records)
    if stale:
        raise BuildFolderError(f"{build} is not up to date: {stale[1]} changed after {stale[0]} was compiled: "
                               "build it first (tools/build.sh), so that every object's record is true")
    system_folders = {os.path.realpath(folder) for toolchain in toolchains.get("toolchains", ())
                      for folder in toolchain.get("compiler", {}).get("implicit", {}).get("includeDirectories", ())}
    in_system_folder = {}
    # A file of the build folder that a step or configure_file made from files of the tree stands for
    # those files.
    origins = Origins(root, build, made, [entry["path"] for entry in cmake_files.get("inputs", ())],
                      lambda arguments: run_ninja(build, arguments))
    for output, dependencies in sorted(records.items()):
        name = object_targets[output]
        own = places.target_layer(name)
        for index, dependency in enumerate(dependencies):
            place = places.place(dependency)
            made_from = origins.of(dependency) if place.built else None
            if made_from:
                for origin in made_from:
                    other = places.layer(places.place(origin, places.root))
                    if other is None:
                        problems.append(f"{output}: {shown(name)} included {place.text}, made from {origin}, which "
                                        "stands beside the layers")
                    elif RANK[other] > RANK[own] and not excused(
                            name, places.library_of(places.place(origin, places.root), libraries_by_folder)):
                        problems.append(f"{output}: {shown(name)} included {place.text}, made from {origin} (layer "
                                        f"{other}), a higher layer")
                continue
            if place.kind == "outside":
                if dependency not in in_system_folder:
                    in_system_folder[dependency] = under(place.key, system_folders)
                if not in_system_folder[dependency] and not under(place.key, outside_folders[name]):
                    problems.append(f"{output}: {shown(name)} included {place.text}, a file outside the tree and "
                                    "outside every include folder the build names, which the check cannot place"
                                    + included_through(places, dependencies, index))
                continue
            other = places.layer(place)
            if other is None:
                problems.append(f"{output}: {shown(name)} included {place.text}, which stands beside the layers"
                                + included_through(places, dependencies, index))
            elif RANK[other] > RANK[own] and not excused(name, places.library_of(place, libraries_by_folder)):
                problems.append(f"{output}: {shown(name)} included {place.text} (layer {other}), a higher layer"
                                + included_through(places, dependencies, index))

    # The link lines of the programs: a library of the tree is linked as a target, or the check
    # cannot place the link.
    for target in sorted(targets, key=lambda t: t["name"]):
        fragments = target.get("link", {}).get("commandFragments", ())
        linked = set()
        work = [d["id"] for d in target.get("dependencies", ())]
        while work:
            other = by_id.get(work.pop())
            if other is not None and other["name"] not in linked:
                linked.add(other["name"])
                work += [d["id"] for d in other.get("dependencies", ())]
        for fragment in fragments:
            for token in link_tokens(fragment.get("fragment", "")):
                library = artifacts.get(token if token.startswith("-l") else places.place(token).key)
                if library is None:
                    continue
                where = backtrace_text(target, fragment.get("backtrace"))
                if fragment.get("role") != "libraries":
                    with_it = sorted({artifacts.get(places.place(f["fragment"]).key, f["fragment"])
                                      for f in fragments if f.get("role") == "libraries"
                                      and f.get("backtrace") == fragment.get("backtrace")})
                    problems.append(f"{where}: {target['name']}'s link line names {library} ({token}) in a link "
                                    "option of the program or of a library it links"
                                    f"{' (' + ', '.join(with_it) + ')' if with_it else ''}: the check cannot place "
                                    "that link; link a library of the tree with target_link_libraries")
                elif library not in linked:
                    problems.append(f"{where}: {target['name']}'s link line names {library} by its file {token}, "
                                    "not as the target: the check cannot place that link; link the target")

    # What the objects reference: a symbol that only higher layers define is a call up the layers
    # that no include and no link shows.
    try:
        table = pending_symbols.result()
    except symbols.SymbolError as error:
        raise BuildFolderError(str(error))
    found = symbols.calls_up(table, places.target_layer, RANK, excused)
    names = symbols.demangled({symbol for _, _, _, found_symbols in found for symbol in found_symbols[:3]})
    for name, where, definers, found_symbols in found:
        layers = sorted({places.target_layer(other) for other in definers}, key=RANK.get)
        listed = "; ".join(names[symbol] for symbol in found_symbols[:3])
        more = f" and {len(found_symbols) - 3} more" if len(found_symbols) > 3 else ""
        problems.append(f"{os.path.relpath(where, build)}: {shown(name)} references {listed}{more}, which only "
                        f"{', '.join(definers)} (layer {', '.join(layers)}) define: a call up the layers that no "
                        "include or link shows")

    report_stale_entries(known_cycles, seen_cycles, known_links, seen_links)
    return problems
