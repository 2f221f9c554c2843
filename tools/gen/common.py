"""Helpers shared by the table generators: reading data files and writing C++ byte literals."""

import re
import sys
from pathlib import Path

ENGINE = Path(__file__).resolve().parents[2] / "src" / "engine"
DATA = Path(__file__).resolve().parents[2] / "data"  # the tables the generators share
LIMITS = ENGINE / "limits.h"  # the sizes that the engine and the tables share


def fail(path, line_number, message):
    sys.exit(f"{path}:{line_number}: {message}")


def data_lines(path):
    """Yields (line number, text) for every line that is neither blank nor a '#' comment."""
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.rstrip("\n")
            if text.strip() and not text.lstrip().startswith("#"):
                yield number, text


def cpp_constant(header, name):
    """The value of `inline constexpr <type> name = <integer literal>;` in a C++ header, so that a
    size the engine owns is written once, in C++."""
    pattern = re.compile(rf"inline\s+constexpr\s+[\w:]+\s+{re.escape(name)}\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;")
    with open(header, encoding="utf-8") as f:
        match = pattern.search(f.read())
    if not match:
        sys.exit(f"{header}: no integer constant {name}")
    return int(match.group(1), 0)


def cp932(text, path="?", line_number=0):
    try:
        return text.encode("cp932")
    except UnicodeEncodeError as error:
        fail(path, line_number, f"no CP932 form for {text!r}: {error}")


def cp932_within(text, most, path, line_number):
    """The CP932 bytes of a text that must fit a field of `most` bytes."""
    encoded = cp932(text, path, line_number)
    if len(encoded) > most:
        fail(path, line_number, f"{text!r} is {len(encoded)} bytes in CP932, at most {most}")
    return encoded


def c_bytes(data):
    """A C++ string literal holding exactly these bytes (hex escapes are split so that a following
    hex digit is never swallowed)."""
    parts = []
    for b in data:
        if 0x20 <= b < 0x7F and chr(b) not in '"\\?':
            parts.append(chr(b))
        else:
            parts.append(f'\\x{b:02X}""')
    return '"' + "".join(parts) + '"'


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
