"""data/small_values.txt -> small_value_selectors.h: the bit fields of the option groups' small
values, as a constexpr table the engine checks at compile time.

Each line is `<selector> <first byte> <count> <shift> <width> <lowest> <highest> [<name>]`; see the
data file's header. read_small_values() gives the page generator the same rows."""

import re
import sys

from common import data_lines, fail, write_if_changed

LINE = re.compile(r"\s*" + r"(\d+)\s+" * 6 + r"(\d+)(?:\s+([a-z]+(?:-[a-z]+)*))?\s*")


def read_small_values(path):
    """[(selector, first, count, shift, width, lowest, highest, name or None)] in file order."""
    rows = []
    seen = set()
    for line_number, line in data_lines(path):
        match = LINE.fullmatch(line)
        if not match:
            fail(path, line_number,
                 "expected: <selector> <first byte> <count> <shift> <width> <lowest> <highest> [<name>]")
        values = [int(v) for v in match.groups()[:7]]
        selector, first, count, shift, width, lowest, highest = values
        if any(v > 255 for v in values):
            fail(path, line_number, "every number is one byte (0-255)")
        if selector in seen:
            fail(path, line_number, f"selector {selector} listed twice")
        seen.add(selector)
        if count == 0 or width == 0 or shift + width > 8:
            fail(path, line_number, "the field must hold at least one bit inside its byte")
        if lowest > highest or highest >= 1 << width:
            fail(path, line_number, f"digits {lowest}-{highest} do not fit {width} bits")
        rows.append((selector, first, count, shift, width, lowest, highest, match.group(8)))
    return rows


def camel(name):
    return "".join(word.capitalize() for word in name.split("-"))


def main(source, output):
    rows = read_small_values(source)
    out = [
        "// Generated from data/small_values.txt by tools/gen/small_values.py; do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "namespace z7 {",
        "",
        "// A selector names `count` consecutive bytes of OptionStore::small_values from `first_byte`,",
        "// the field of `width` bits at `shift` in each, and the digits lowest..highest it takes.",
        "struct SmallValueSelector {",
        "  uint8_t selector;",
        "  uint8_t first_byte;",
        "  uint8_t count;",
        "  uint8_t shift;",
        "  uint8_t width;",
        "  uint8_t lowest;",
        "  uint8_t highest;",
        "};",
        "",
    ]
    for row in rows:
        if row[7]:
            out.append(f"inline constexpr uint8_t kSelector{camel(row[7])} = {row[0]};")
    out.append(f"inline constexpr SmallValueSelector kSmallValueSelectors[{len(rows)}] = {{")
    for row in rows:
        out.append("    {" + ", ".join(str(v) for v in row[:7]) + "},")
    out += ["};", "", "}  // namespace z7"]
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
