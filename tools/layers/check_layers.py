#!/usr/bin/env python3
"""Fails when a file of one layer of src/ includes a header of a layer above it (or of a layer
beside it). The layers, lowest first; a layer may include only the layers before it in this list,
with webserver and link side by side (neither includes the other):

    platform <- engine <- datafiles <- bridge <- webserver, link <- app <- print <- gui <- cli

Usage: check_layers.py SOURCE_ROOT [STAMP]. SOURCE_ROOT holds one folder per layer (src/);
every #include "layer/..." of a .h or .cc file in them is checked. Each backward include is
printed as file:line, and the exit status is 1. On success STAMP, when given, is touched, so
that the build can run the check only when a source changed.
"""

import pathlib
import re
import sys

# Each layer with its rank; layers of one rank are siblings.
LAYERS = {
    "platform": 0,
    "engine": 1,
    "datafiles": 2,
    "bridge": 3,
    "webserver": 4,
    "link": 4,
    "app": 5,
    "print": 6,
    "gui": 7,
    "cli": 8,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]*"')


def backward_includes(root):
    """Yields (path, line number, including layer, included layer) for each backward include."""
    for layer in sorted(LAYERS):
        folder = root / layer
        if not folder.is_dir():
            continue
        for path in sorted(folder.rglob("*")):
            if path.suffix not in (".h", ".cc") or not path.is_file():
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), start=1):
                match = INCLUDE.match(line)
                if not match or match.group(1) not in LAYERS:
                    continue
                included = match.group(1)
                if included == layer:
                    continue
                if LAYERS[included] >= LAYERS[layer]:
                    yield path, number, layer, included


def main(arguments):
    if len(arguments) not in (2, 3):
        print("usage: check_layers.py SOURCE_ROOT [STAMP]", file=sys.stderr)
        return 2
    root = pathlib.Path(arguments[1])
    if not root.is_dir():
        print(f"check_layers.py: {root} is not a folder", file=sys.stderr)
        return 2
    found = list(backward_includes(root))
    for path, number, layer, included in found:
        where = "beside" if LAYERS[included] == LAYERS[layer] else "above"
        print(f"{path}:{number}: {layer} includes {included}, a layer {where} it", file=sys.stderr)
    if found:
        print(f"check_layers.py: {len(found)} backward include(s) under {root}", file=sys.stderr)
        return 1
    if len(arguments) == 3:
        pathlib.Path(arguments[2]).touch()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
