#!/usr/bin/env python3
"""Checks the library graph of the tree: no library reaches itself through its links (a cycle),
every library links only libraries of its own layer or of lower layers, no file of a library
includes a header of a higher layer, and no object of a library calls what only a higher layer
defines.

The layers, bottom to top, in the order the tree is built:

    engine < platform < engine additions and framework (engine-ext/, framework/)
        < game model (game/, content/) < drawables and audio < ui < scenes < app

Tools, tests, benchmarks and fuzz targets stand beside the layers and may use any of them; a
library of the layers may use nothing beside them.

Two passes:

- With --build DIR, after the build, the verdict: what the build really did, read from CMake's file
  API (targets, their dependencies, sources, include folders, compile options, precompiled headers,
  link lines and the files CMake read), from Ninja's record of the headers every object file
  included, followed back to what a generated header was made from, and from the symbols the
  objects reference and define (nm). See tools/layercheck/build_record.py, generated.py and
  symbols.py.
- Without it, before the build, a quick look at the tree's text: the links written in its CMake
  files and the #include lines of its files, read with patterns. It finds the usual mistakes
  without a build, but what the compiler and CMake make of the text only the pass after the build
  knows. See tools/layercheck/sources.py.

Links and cycles that the tree still has and that are being taken apart are listed in
tools/layers-known.txt; the check names them without failing, and fails on every other one. A
listed link also lets the first library's files include the second's headers and its objects call
the second's functions; in the pass after the build, which sees every library a library reaches
through others, the first library also reaches what the second links. It lets the first library
through, not the libraries that link it. A listed entry that no longer occurs is reported so that
the list gets shorter.

Usage: tools/check-layers.py [--root DIR] [--build DIR] [--known FILE] [--graph]
Exit status: 0 when the tree keeps the rule, 1 when it does not, 2 on a usage error or a build
folder the check cannot read.
"""

import argparse
import os
import sys

# The check's modules lie beside it; it leaves no compiled copies of them in the tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from layercheck import build_record, sources  # noqa: E402
from layercheck.layers import read_known  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this one)")
    parser.add_argument("--build", help="a build folder of the tree, configured by tools/build.sh and built: "
                        "check what the build did")
    parser.add_argument("--known", help="the list of known links and cycles (default: tools/layers-known.txt "
                        "of the tree; 'none' for an empty list)")
    parser.add_argument("--graph", action="store_true", help="print every library with its layer and links")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    known_path = args.known or os.path.join(root, "tools", "layers-known.txt")
    if args.known == "none":
        known_path = None
    try:
        known_cycles, known_links = read_known(known_path)
    except ValueError as error:
        print(f"check-layers: {error}", file=sys.stderr)
        return 2
    if args.build:
        return build_record.check(root, os.path.abspath(args.build), known_cycles, known_links, args.graph)
    return sources.check(root, known_cycles, known_links, args.graph)


if __name__ == "__main__":
    sys.exit(main())
