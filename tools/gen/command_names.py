"""data/command_names.txt (with data/commands.txt) -> command_names_table.cc: the name of every
programming command and of its data fields where they differ, and the names of the memory items,
as CP932 constants sorted by number for CommandName and MemoryItemName (src/engine/command_names.h).

The file must name every command that data/commands.txt lists, and nothing else; load() is what
page_files.py reads the same names through, so the pages and the program never disagree."""

import re
import sys

from common import c_bytes, cp932_within, data_lines, fail, write_if_changed

MOST_NAME_BYTES = 40  # kMostNameBytes in src/engine/command_names.h
MEMORY_ITEMS = 74  # slots 0-73 of the memory item table
NAME_LINE = re.compile(r"(\d{3,4})\s+(\S.*)")
ITEM_LINE = re.compile(r"item\s+(\d+)\s+(\S.*)")


def known_commands(commands_path):
    """command number -> its count of data fields, in the order data/commands.txt lists them."""
    commands = {}
    for _, line in data_lines(commands_path):
        words = line.split()
        if not re.fullmatch(r"\d{3,4}", words[0]):
            continue  # a block or group line
        commands[words[0]] = 0 if words[3] == "-" else len(words[3].split(","))
    return commands


def load(names_path, commands_path):
    """(commands, items): command -> (name, [field names]), item -> name, checked against the
    command table; a fault ends the build with the file and line."""
    commands = known_commands(commands_path)
    names, items = {}, {}
    for number, line in data_lines(names_path):
        match = ITEM_LINE.fullmatch(line.strip())
        if match:
            item = int(match.group(1))
            if not 0 <= item < MEMORY_ITEMS:
                fail(names_path, number, f"memory item {item} is outside 0-{MEMORY_ITEMS - 1}")
            if item in items:
                fail(names_path, number, f"memory item {item} is named twice")
            cp932_within(match.group(2).strip(), MOST_NAME_BYTES, names_path, number)
            items[item] = match.group(2).strip()
            continue
        match = NAME_LINE.fullmatch(line.strip())
        if not match:
            fail(names_path, number, "expected: <command number> <name> [| <field name>...]")
        command = match.group(1)
        if command not in commands:
            fail(names_path, number, f"command {command} is not in the command table")
        if command in names:
            fail(names_path, number, f"command {command} is named twice")
        parts = [part.strip() for part in match.group(2).split("|")]
        if any(not part for part in parts):
            fail(names_path, number, f"command {command}: an empty name or field name")
        name, fields = parts[0], parts[1:]
        if len(fields) > commands[command]:
            fail(names_path, number,
                 f"command {command} has {commands[command]} data fields, not {len(fields)}")
        for part in parts:
            cp932_within(part, MOST_NAME_BYTES, names_path, number)
        names[command] = (name, fields)
    missing = [command for command in commands if command not in names]
    if missing:
        fail(names_path, 0, f"no name for command {', '.join(missing[:8])}"
             + (f" and {len(missing) - 8} more" if len(missing) > 8 else ""))
    return names, items


def literal(text):
    data = text.encode("cp932")
    return f"{{{c_bytes(data)}, {len(data)}}}"


def main():
    names_path, commands_path, output = sys.argv[1:4]
    names, items = load(names_path, commands_path)
    out = [
        "// Generated from data/command_names.txt by tools/gen/command_names.py; do not edit.",
        '#include "engine/command_names.h"',
        "namespace z7 {",
        "extern const CommandNameRow kCommandNameRows[] = {",
    ]
    for command in sorted(names):
        name, fields = names[command]
        field_texts = ", ".join(literal(field) for field in fields)
        out.append(f'    {{"{command}", {literal(name)}, {len(fields)}, {{{field_texts}}}}},')
    out += ["};", f"extern const int kCommandNameRowCount = {len(names)};",
            "extern const MemoryItemNameRow kMemoryItemNameRows[] = {"]
    out += [f"    {{{item}, {literal(items[item])}}}," for item in sorted(items)]
    out += ["};", f"extern const int kMemoryItemNameRowCount = {len(items)};",
            "}  // namespace z7"]
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main()
