#!/usr/bin/env python3
"""Checks the library graph of the source tree: no library reaches itself through its links (a
cycle), and every library links only libraries of its own layer or of lower layers.

The graph comes from the CMake files below the source roots: every vh_library call (its DEPS and
PRIVATE_DEPS), every target_link_libraries call and every add_executable there. A link to an
umbrella target (engine, platform, framework, ...) counts as a link to every library below that
folder; links to anything that is not a library of the tree (system packages) are left out.

The layers, bottom to top:

    engine < engine-ext < platform < framework < game model (game/, content/)
        < drawables and audio < ui < scenes < app

A library may link libraries of lower layers and of its own layer, as long as no cycle forms.

Links and cycles that the tree still has and that are being taken apart are listed in
tools/layers-known.txt; the check names them without failing, and fails on every other one. A
listed entry that no longer occurs is reported so that the list gets shorter.

Usage: tools/check-layers.py [--root DIR] [--known FILE] [--graph]
Exit status: 0 when the graph keeps the rule, 1 when it does not, 2 on a usage error.
"""

import argparse
import os
import re
import sys

SOURCE_ROOTS = ["engine", "engine-ext", "platform", "framework", "game", "content", "audio", "ui", "scenes", "app"]

# Folder prefixes and their layers; the longest matching prefix decides.
LAYER_NAMES = ["engine", "engine-ext", "platform", "framework", "model", "drawables-audio", "ui", "scenes", "app"]
LAYER_OF_PREFIX = {
    "engine": "engine",
    "engine-ext": "engine-ext",
    "platform": "platform",
    "framework": "framework",
    "game": "model",
    "content": "model",
    "game/drawables": "drawables-audio",
    "content/buildings/drawables": "drawables-audio",
    "content/townsfolk/drawables": "drawables-audio",
    "audio": "drawables-audio",
    "ui": "ui",
    "scenes": "scenes",
    "app": "app",
}

CALL_RE = re.compile(r"\b(vh_library|target_link_libraries|add_executable|add_library)\s*\(", re.IGNORECASE)
KEYWORDS = {"DEPS", "PRIVATE_DEPS", "SOURCES", "PART_OF", "NO_UNITY", "NO_UNITY_BUILD", "PUBLIC", "PRIVATE", "INTERFACE",
            "STATIC", "SHARED", "OBJECT"}


def strip_comments(text):
    return "\n".join(re.sub(r"#.*$", "", line) for line in text.splitlines())


def calls(text):
    """Yields (command, [arguments]) for the calls the graph needs."""
    for match in CALL_RE.finditer(text):
        depth = 1
        i = match.end()
        while i < len(text) and depth:
            if text[i] == "(":
                depth += 1
            elif text[i] == ")":
                depth -= 1
            i += 1
        yield match.group(1).lower(), text[match.end():i - 1].split()


def layer_of(folder):
    best = None
    for prefix, layer in LAYER_OF_PREFIX.items():
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best):
                best = prefix
    return LAYER_OF_PREFIX[best] if best else None


def read_graph(root):
    """Returns ({library: folder}, {library: set of linked names}) for the tree at root."""
    folders = {}
    links = {}
    part_of = {}
    for source_root in SOURCE_ROOTS:
        top = os.path.join(root, source_root)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            if "CMakeLists.txt" not in filenames:
                continue
            folder = os.path.relpath(dirpath, root).replace(os.sep, "/")
            with open(os.path.join(dirpath, "CMakeLists.txt"), encoding="utf-8") as f:
                text = strip_comments(f.read())
            for command, args in calls(text):
                if not args or "$" in args[0]:
                    continue
                name = args[0]
                if command in ("vh_library", "add_executable", "add_library"):
                    folders[name] = folder
                    links.setdefault(name, set())
                    if command == "vh_library":
                        section = None
                        for arg in args[1:]:
                            if arg in KEYWORDS:
                                section = arg
                            elif section in ("DEPS", "PRIVATE_DEPS"):
                                links[name].add(arg)
                            elif section == "PART_OF":
                                part_of[name] = arg
                                section = None
                else:
                    links.setdefault(name, set()).update(a for a in args[1:] if a not in KEYWORDS)
    # A library built from parts (vh_library's PART_OF) is one node: its parts' names stand for it,
    # it links what its parts link, and it sits in the layer of its parts' folders.
    for part, composite in sorted(part_of.items()):
        folder = folders.pop(part)
        layers = {layer_of(folder), layer_of(folders.setdefault(composite, folder))}
        if len(layers) > 1:
            raise ValueError(f"{composite}: its parts lie in different layers ({' '.join(sorted(map(str, layers)))})")
        links.setdefault(composite, set()).update(links.pop(part, set()))
    for name in links:
        links[name] = {part_of.get(link, link) for link in links[name]}
    # Umbrella targets stand for every library below their folder.
    umbrellas = {}
    for name, folder in folders.items():
        umbrellas.setdefault(folder.split("/")[0].replace("-", "_"), set()).add(name)
    graph = {}
    for name in folders:
        targets = set()
        for link in links.get(name, ()):
            if link in folders:
                targets.add(link)
            elif link in umbrellas:
                targets.update(umbrellas[link])
        targets.discard(name)
        graph[name] = targets
    return folders, graph


def strongly_connected(graph):
    """The components of more than one library (Tarjan), each sorted."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    result = []
    counter = [0]

    def visit(start):
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph[child]))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    result.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return result


def one_cycle(graph, component, start):
    """A shortest cycle through `start`, a library of the component, as a list of names."""
    members = set(component)
    previous = {start: None}
    queue = [start]
    while queue:
        node = queue.pop(0)
        for child in sorted(graph[node]):
            if child == start:
                path = [node]
                while previous[path[-1]] is not None:
                    path.append(previous[path[-1]])
                return list(reversed(path)) + [start]
            if child in members and child not in previous:
                previous[child] = node
                queue.append(child)
    return component


def read_known(path):
    cycles = []
    links = set()
    if not path or not os.path.exists(path):
        return cycles, links
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            kind, _, rest = line.partition(":")
            if kind == "cycle":
                cycles.append(set(rest.split()))
            elif kind == "link" and "->" in rest:
                source, _, target = rest.partition("->")
                links.add((source.strip(), target.strip()))
            else:
                raise ValueError(f"{path}:{number}: expected 'cycle: a b ...' or 'link: a -> b'")
    return cycles, links


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this one)")
    parser.add_argument("--known", help="the list of known links and cycles (default: tools/layers-known.txt "
                        "of the tree; 'none' for an empty list)")
    parser.add_argument("--graph", action="store_true", help="print every library with its layer and links")
    args = parser.parse_args()
    known_path = args.known or os.path.join(args.root, "tools", "layers-known.txt")
    if args.known == "none":
        known_path = None
    try:
        known_cycles, known_links = read_known(known_path)
    except ValueError as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2

    try:
        folders, graph = read_graph(args.root)
    except ValueError as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 1
    if not folders:
        print(f"check-layers: no libraries below {args.root}", file=sys.stderr)
        return 2
    if args.graph:
        for name in sorted(folders):
            print(f"{name} [{layer_of(folders[name])}] -> {' '.join(sorted(graph[name]))}")

    failed = False
    seen_cycles = []
    for component in strongly_connected(graph):
        # Through a library no listed cycle holds, when there is one: that is what closed the cycle.
        listed = set().union(*known_cycles) if known_cycles else set()
        start = next((name for name in component if name not in listed), component[0])
        cycle = " -> ".join(one_cycle(graph, component, start))
        if any(set(component) <= listed for listed in known_cycles):
            print(f"check-layers: known cycle of {len(component)} libraries ({' '.join(component)}): {cycle}")
            seen_cycles.append(set(component))
        else:
            print(f"check-layers: cycle: {cycle}\n    libraries in the cycle: {' '.join(component)}", file=sys.stderr)
            failed = True

    seen_links = set()
    rank = {layer: i for i, layer in enumerate(LAYER_NAMES)}
    for name in sorted(graph):
        own = layer_of(folders[name])
        for target in sorted(graph[name]):
            other = layer_of(folders[target])
            if rank[other] <= rank[own]:
                continue
            if (name, target) in known_links:
                print(f"check-layers: known upward link: {name} ({own}) -> {target} ({other})")
                seen_links.add((name, target))
            else:
                print(f"check-layers: {name} ({folders[name]}, layer {own}) links {target} ({folders[target]}, "
                      f"layer {other}), a higher layer", file=sys.stderr)
                failed = True

    for listed in known_cycles:
        if not any(component <= listed for component in seen_cycles):
            print(f"check-layers: listed cycle no longer occurs, remove it from the list: {' '.join(sorted(listed))}")
    for source, target in sorted(known_links - seen_links):
        print(f"check-layers: listed link no longer occurs, remove it from the list: {source} -> {target}")

    if failed:
        print("check-layers: the library graph breaks the layering (see the README's layout section)",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
