"""The pass over the symbols: what the objects of each library of the layers reference and define.

The includes and the links show what a library means to use; its objects show what it does use. A
function of a higher layer declared by hand in a lower layer's source and called there needs no
include and no link of the lower library: the program that links both resolves it. So the pass reads
the symbol table of every library of the layers with nm (a static library's archive and an object
library's objects as CMake's file API names them, a program's objects as Ninja builds them), one nm
for a batch of files, the batches in parallel.

A symbol a library's objects reference and do not define must be defined by the library itself or
by a library of its own layer or a lower one, or else by nothing of the layers at all (the system's
and the packages' libraries, a program beside the layers). A symbol that only libraries of higher
layers define is a call up the layers. Inline functions and template instances are defined weakly in
every object that uses them, so a lower layer's own weak copy lets it through.
"""

import os
import subprocess
from concurrent.futures import ThreadPoolExecutor, as_completed

# The types nm gives a symbol an object defines for others to link to: text, data, read-only data,
# bss, small data, common, absolute, weak, unique and indirect functions. Lower-case letters but
# "u" and "i" are local; "U" is undefined, "w" and "v" are weak references that need no definition.
DEFINED = frozenset("ABCDGRSTVWiu")


class SymbolError(Exception):
    """nm could not read a library of the build."""


def batches(files, count):
    """The files in `count` batches of about equal size, largest files first."""
    sized = sorted(files, key=lambda path: -os.path.getsize(path))
    groups = [[] for _ in range(max(1, min(count, len(sized))))]
    totals = [0] * len(groups)
    for path in sized:
        lightest = totals.index(min(totals))
        groups[lightest].append(path)
        totals[lightest] += os.path.getsize(path)
    return [group for group in groups if group]


def run_nm(files):
    try:
        result = subprocess.run(["nm", "-A", "-P", "-p", "-g"] + files, capture_output=True, text=True)
    except OSError as error:
        raise SymbolError(f"cannot run nm: {error}")
    if result.returncode != 0:
        raise SymbolError(f"nm failed on {', '.join(files[:3])}: {result.stderr.strip()[:400]}")
    return result.stdout


def read_symbols(files_by_target, jobs=2):
    """{target: ({undefined symbol: the file or archive member that references it}, {defined
    symbol})} from the target's files (absolute paths). nm loads the linker's plugins each time it
    starts, which costs about as much as reading a tenth of the tree's libraries: two runs side by
    side take the least time."""
    target_of = {}
    for target, files in files_by_target.items():
        for path in files:
            target_of[path] = target
    table = {target: ({}, set()) for target in files_by_target}
    groups = batches(sorted(target_of), jobs)
    with ThreadPoolExecutor(max_workers=len(groups) or 1) as pool:
        for done in as_completed([pool.submit(run_nm, group) for group in groups]):
            read_output(done.result(), target_of, table)
    return table


def read_output(output, target_of, table):
    """Files nm's output for the targets' files into the table."""
    head = None
    undefined = defined = None
    for line in output.splitlines():
        # "file: symbol type value size", or "archive[member]: ..."; no part holds a space.
        fields = line.split()
        if len(fields) < 3 or not fields[0].endswith(":"):
            continue
        if fields[0] != head:
            head = fields[0]
            path = head[:-1]
            path = path[:path.index("[")] if path.endswith("]") and "[" in path else path
            target = target_of.get(path)
            undefined, defined = table[target] if target is not None else (None, None)
        if undefined is None:
            continue
        symbol, kind = fields[1], fields[2]
        if kind == "U":
            undefined.setdefault(symbol, head[:-1])
        elif kind in DEFINED:
            defined.add(symbol)


def demangled(symbols):
    """{symbol: its C++ name} through c++filt; a symbol it cannot read stays as it is."""
    symbols = sorted(symbols)
    try:
        result = subprocess.run(["c++filt"], input="\n".join(symbols) + "\n", capture_output=True, text=True)
        names = result.stdout.splitlines()
    except OSError:
        names = []
    if len(names) != len(symbols):
        return {symbol: symbol for symbol in symbols}
    return dict(zip(symbols, names))


def calls_up(table, layer_of_target, rank, excused):
    """[(target, file or member, higher targets that define the symbols, [symbols])] for every
    target whose objects reference symbols that only libraries of higher layers define, grouped by
    the libraries that define them. `excused(target, definers)` lets a listed link through."""
    defined_by = {}
    for target, (_, defined) in table.items():
        for symbol in defined:
            defined_by.setdefault(symbol, set()).add(target)
    found = {}
    for target, (undefined, defined) in sorted(table.items()):
        own = rank[layer_of_target(target)]
        for symbol, where in sorted(undefined.items()):
            if symbol in defined:
                continue
            definers = defined_by.get(symbol)
            if not definers or any(rank[layer_of_target(other)] <= own for other in definers):
                continue
            if excused(target, definers):
                continue
            key = (target, tuple(sorted(definers)))
            entry = found.setdefault(key, (where, []))
            entry[1].append(symbol)
    return [(target, where, list(definers), symbols)
            for (target, definers), (where, symbols) in sorted(found.items())]
