"""data/record_lines.txt -> record_rules.cc: the per-command rules of the data-set record lines
(empty-value defaults and the two command lists of the comma rule); see the data file's header."""

import re
import sys

from common import c_bytes, data_lines, fail, write_if_changed

DISPLAY_PART = 34  # only display characters 0-33 take part in a record line
NUMBER = r"\d{3,4}"
DEFAULT = re.compile(r"default\s+(\S+)\s+((?:\d+=\S\s+){1,2})at\s+(\d+)\s+\"([^\"]*)\"")
LIST = re.compile(r"(comma-at|comma-after-bare)\s+(.*)")


def commands_of(text, source, line_number):
    numbers = text.replace(",", " ").split()
    for number in numbers:
        if not re.fullmatch(NUMBER, number):
            fail(source, line_number, f"{number!r} is not a command number")
    return numbers


def main(source, output):
    defaults = []
    lists = {"comma-at": [], "comma-after-bare": []}
    for line_number, line in data_lines(source):
        line = line.strip()
        if match := DEFAULT.fullmatch(line):
            conditions = []
            for condition in match.group(2).split():
                position, char = condition.split("=")
                if int(position) >= DISPLAY_PART:
                    fail(source, line_number, f"position {position} is past the record's part")
                conditions.append((int(position), char))
            at, text = int(match.group(3)), match.group(4)
            if at + len(text) > DISPLAY_PART:
                fail(source, line_number, "the default runs past the record's part")
            for number in commands_of(match.group(1), source, line_number):
                if number in (d[0] for d in defaults):
                    fail(source, line_number, f"{number} has two defaults")
                defaults.append((number, conditions, at, text))
        elif match := LIST.fullmatch(line):
            lists[match.group(1)] += commands_of(match.group(2), source, line_number)
        else:
            fail(source, line_number, "expected a default, comma-at or comma-after-bare line")
    for name, numbers in lists.items():
        if len(set(numbers)) != len(numbers):
            fail(source, 0, f"{name} lists a command twice")

    def condition(c):
        return f"{{{c[0]}, '{c[1]}'}}" if c else "{-1, 0}"

    out = [
        "// Generated from data/record_lines.txt by tools/gen/record_rules.py; do not edit.",
        '#include "datafiles/record_rules.h"',
        "namespace z7 {",
        "namespace {",
        "constexpr EmptyValueDefault kDefaults[] = {",
    ]
    for number, conditions, at, text in defaults:
        first, second = conditions[0], conditions[1] if len(conditions) > 1 else None
        out.append(f'    {{"{number}", {{{condition(first)}, {condition(second)}}}, {at}, '
                   f"{{{c_bytes(text.encode())}, {len(text)}}}}},")
    out.append("};")
    for name, symbol in (("comma-at", "kCommaAt"), ("comma-after-bare", "kCommaAfterBare")):
        out.append(f"constexpr std::string_view {symbol}[] = {{")
        out.append("    " + ", ".join(f'"{n}"' for n in lists[name]) + ",")
        out.append("};")
    out += [
        "}  // namespace",
        "const std::span<const EmptyValueDefault> kEmptyValueDefaults(kDefaults);",
        "const std::span<const std::string_view> kCommaAtCommands(kCommaAt);",
        "const std::span<const std::string_view> kCommaAfterBareCommands(kCommaAfterBare);",
        "}  // namespace z7",
    ]
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
