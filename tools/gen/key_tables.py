"""data/commands.txt + data/keytables.txt -> key_tables.cc: the CommandKeyTables of the data-set
files, one key string and display form per captured address combination.

The layouts of data/commands.txt decide how each address value is typed and how wide the display
form's blank value is; see data/keytables.txt for the format and the typing rule."""

import itertools
import re
import sys

from common import c_bytes, data_lines, fail, write_if_changed
from setting_table import read_layouts

TABLES = 12
KEY_BYTES = 16  # bytes 0-15 of a staging row
DISPLAY_FORM_BYTES = 32  # bytes 96-127 of a staging row
STAGING_ROWS = 73000

FILE_LINE = re.compile(
    r"file\s+(\d+)\s+(dset-\d+\.txt)\s+(\d)(?:\s+split\s+(\d{3,4})\s+(dset-\d+\.txt))?")
COMMAND_LINE = re.compile(r"(\d{3,4})(?:\s+(.*))?")
ITEM = re.compile(r"(\d+)(?:-(\d+))?")


def expand_set(text, fewest, most, source, line_number):
    """The values of one address-field set, in the order written."""
    text = text.strip()
    if text == "empty":
        if fewest > 0:
            fail(source, line_number, "this field cannot be left empty")
        return [""]
    values = []
    for item in text.split(","):
        match = ITEM.fullmatch(item.strip())
        if not match:
            fail(source, line_number, f"{item!r} is not a value or a range")
        first, last = match.group(1), match.group(2) or match.group(1)
        if len(first) != len(last):
            fail(source, line_number, f"{item!r}: both ends need the same digits")
        if not fewest <= len(first) <= most:
            fail(source, line_number, f"{item!r}: the field takes {fewest}-{most} digits")
        if int(last) < int(first):
            fail(source, line_number, f"{item!r}: range runs backwards")
        values += [str(v).zfill(len(first)) for v in range(int(first), int(last) + 1)]
    if len(set(values)) != len(values):
        fail(source, line_number, f"{text!r} repeats a value")
    return values


def load(commands_path, tables_path):
    """The twelve tables: [index, name, width, split, split name, [(keys, form, number)]], and
    the captured address values of every command: number -> one list of values per address
    field, each value as written ("" for an empty field)."""
    layouts = read_layouts(commands_path)
    tables = []
    captured = {}
    line_number = 0
    for line_number, line in data_lines(tables_path):
        line = line.strip()
        if match := FILE_LINE.fullmatch(line):
            index = int(match.group(1))
            if index != len(tables):
                fail(tables_path, line_number, f"file {index} where file {len(tables)} is due")
            tables.append([index, match.group(2), int(match.group(3)), match.group(4) or "",
                           match.group(5) or "", []])
            continue
        match = COMMAND_LINE.fullmatch(line)
        if not match:
            fail(tables_path, line_number, "expected a file line or a command line")
        if not tables:
            fail(tables_path, line_number, "command before the first file line")
        number, sets = match.group(1), match.group(2)
        table = tables[-1]
        if len(number) != table[2]:
            fail(tables_path, line_number, f"{number} is not {table[2]} digits wide")
        if number not in layouts:
            fail(tables_path, line_number, f"{number} has no line in commands.txt")
        entries = table[5]
        if entries and int(entries[-1][2]) >= int(number):
            fail(tables_path, line_number, f"{number} out of order")
        _, address, data = layouts[number]
        sets = [s for s in sets.split(";")] if sets else []
        if len(sets) != len(address):
            fail(tables_path, line_number,
                 f"{len(sets)} address sets for {len(address)} address fields")
        expanded = [expand_set(s, fewest, most, tables_path, line_number)
                    for s, (fewest, most) in zip(sets, address)]
        if number in captured:
            fail(tables_path, line_number, f"{number} is listed twice")
        captured[number] = expanded
        blank_value = " " * (sum(most for _, most in data) + max(len(data) - 1, 0))
        for combination in itertools.product(*expanded):
            typed = "".join(value + ("#" if len(value) < most else "")
                            for value, (_, most) in zip(combination, address))
            keys = "*" + number + typed + "#"
            form = ("*" + number + typed + blank_value)[:DISPLAY_FORM_BYTES - 1] + "#"
            if len(keys) > KEY_BYTES:
                fail(tables_path, line_number, f"{keys} is longer than {KEY_BYTES} keys")
            entries.append((keys, form, number))
    if len(tables) != TABLES:
        fail(tables_path, line_number, f"{len(tables)} file lines, expected {TABLES}")
    return tables, captured, line_number


def main(commands_path, tables_path, output):
    tables, _, line_number = load(commands_path, tables_path)

    out = [
        "// Generated from data/commands.txt and data/keytables.txt by tools/gen/key_tables.py;",
        "// do not edit.",
        '#include "datafiles/key_tables.h"',
        "namespace z7 {",
        "namespace {",
    ]
    for index, name, width, split, split_name, entries in tables:
        if not entries:
            fail(tables_path, line_number, f"file {index} has no command")
        if len(entries) > STAGING_ROWS:
            fail(tables_path, line_number, f"file {index}: more entries than staging rows")
        if split and split not in {number for _, _, number in entries}:
            fail(tables_path, line_number, f"file {index} splits after {split}, not in its table")
        out.append(f"constexpr CommandKeyEntry kEntries{index}[] = {{")
        out += [f"    {{{c_bytes(keys.encode())}, {c_bytes(form.encode())}}},"
                for keys, form, _ in entries]
        out.append("};")
    out.append("}  // namespace")
    out.append("const CommandKeyTable kCommandKeyTables[kCommandKeyTableCount] = {")
    for index, name, width, split, split_name, entries in tables:
        out.append(f'    {{"{name}", {width}, "{split}", "{split_name}", kEntries{index}, '
                   f"{len(entries)}}},")
    out += ["};", "}  // namespace z7"]
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
