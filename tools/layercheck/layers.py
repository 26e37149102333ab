"""The layers of the tree, the list of known links and cycles, and the verdict on a library graph
that both passes of the layer check share."""

import functools
import os

SOURCE_ROOTS = ["engine", "platform", "engine-ext", "framework", "game", "content", "audio", "ui", "scenes", "app"]

# Folder prefixes and their layers; the longest matching prefix decides. The order is the one the
# tree is built in: the engine, the platform services, then the engine's additions and the
# framework together (one step: they need the platform), the game model, and so on up.
LAYER_NAMES = ["engine", "platform", "engine-ext-framework", "model", "drawables-audio", "ui", "scenes", "app"]
LAYER_OF_PREFIX = {
    "engine": "engine",
    "platform": "platform",
    "engine-ext": "engine-ext-framework",
    "framework": "engine-ext-framework",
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
RANK = {layer: i for i, layer in enumerate(LAYER_NAMES)}


@functools.lru_cache(maxsize=None)
def layer_of(folder):
    """The layer of a folder relative to the top of the tree, None beside the layers."""
    best = None
    for prefix in LAYER_OF_PREFIX:
        if folder == prefix or folder.startswith(prefix + "/"):
            if best is None or len(prefix) > len(best):
                best = prefix
    return LAYER_OF_PREFIX[best] if best else None


def in_source_root(folder):
    return folder.split("/")[0] in SOURCE_ROOTS


def read_known(path):
    """(cycles, links) of the list: [set of libraries], {(library, library of a higher layer)}."""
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


def judge_cycles(graph, known_cycles, problems):
    """Names each known cycle and adds a problem for every other; returns the cycles seen."""
    seen_cycles = []
    listed = set().union(*known_cycles) if known_cycles else set()
    for component in strongly_connected(graph):
        # Through a library no listed cycle holds, when there is one: that is what closed the cycle.
        start = next((name for name in component if name not in listed), component[0])
        path = one_cycle(graph, component, start)
        cycle = " -> ".join(path)
        if any(set(component) <= entry for entry in known_cycles):
            print(f"check-layers: known cycle of {len(component)} libraries ({' '.join(component)}): {cycle}")
            seen_cycles.append(set(component))
        else:
            steps = "".join(f"\n    {a} -> {b}: {graph[a][b]}" for a, b in zip(path, path[1:]))
            problems.append(f"cycle: {cycle}\n    libraries in the cycle: {' '.join(component)}{steps}")
    return seen_cycles


def report_stale_entries(known_cycles, seen_cycles, known_links, seen_links):
    for entry in known_cycles:
        if not any(component <= entry for component in seen_cycles):
            print(f"check-layers: listed cycle no longer occurs, remove it from the list: {' '.join(sorted(entry))}")
    for source, target in sorted(known_links - seen_links):
        print(f"check-layers: listed link no longer occurs, remove it from the list: {source} -> {target}")
