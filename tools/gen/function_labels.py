"""data/labels.txt -> function_label_table.cc and function_label_sizes.h: the function-code label
table as constant rows, and its sizes.

Each line is `code lamp "Japanese" "English" "Italian" "Spanish"` (names UTF-8 in the file). A row
becomes 62 bytes: the lamp entry as u16 little-endian, then the four names in CP932, each padded
with spaces to 15 bytes. The four sub-tables must be complete and in code order. A lamp entry
must name an entry of a terminal's lamp map (kLampEntries in src/engine/limits.h)."""

import re
import sys

from common import LIMITS, cp932_within, cpp_constant, data_lines, fail, write_if_changed

LAMP_BYTES = 2
NAME_BYTES = 15
LANGUAGES = 4
ROW_BYTES = LAMP_BYTES + LANGUAGES * NAME_BYTES
# (array name, first code, number of rows)
SUB_TABLES = [
    ("kFunctionLabelLines", 0, 49),
    ("kFunctionLabel7xx", 700, 71),
    ("kFunctionLabel8xx", 800, 100),
    ("kFunctionLabel9xx", 900, 100),
]
LINE = re.compile(r'\s*(\d{3})\s+(\d+)' + r'\s+"([^"]*)"' * LANGUAGES + r'\s*')


def main(source, table_output, sizes_output):
    lamp_entries = cpp_constant(LIMITS, "kLampEntries")
    expected_codes = [first + row for _, first, count in SUB_TABLES for row in range(count)]
    rows = []  # (code, readable Japanese name, ROW_BYTES bytes)
    last_line = 0
    for number, line in data_lines(source):
        last_line = number
        match = LINE.fullmatch(line)
        if not match:
            fail(source, number, 'expected: code lamp "Japanese" "English" "Italian" "Spanish"')
        code, lamp = int(match.group(1)), int(match.group(2))
        if len(rows) >= len(expected_codes):
            fail(source, number, f"code {code:03d} after the last row (999)")
        if code != expected_codes[len(rows)]:
            fail(source, number, f"code {code:03d} where {expected_codes[len(rows)]:03d} belongs")
        if lamp >= lamp_entries:
            fail(source, number, f"lamp entry {lamp} is outside the lamp map (0-{lamp_entries - 1})")
        data = bytearray(lamp.to_bytes(LAMP_BYTES, "little"))
        for name in match.groups()[2:]:
            encoded = cp932_within(name, NAME_BYTES, source, number)
            data += encoded.ljust(NAME_BYTES, b" ")
        rows.append((code, match.group(3), bytes(data)))
    if len(rows) != len(expected_codes):
        fail(source, last_line, f"table ends before code {expected_codes[len(rows)]:03d} "
             f"({len(rows)} of {len(expected_codes)} rows)")

    out = [
        "// Generated from data/labels.txt by tools/gen/function_labels.py; do not edit.",
        '#include "engine/function_label.h"',
        "",
        "namespace z7 {",
    ]
    start = 0
    for array, first, count in SUB_TABLES:
        out.append("")
        out.append(f"const FunctionLabelRow {array}[{array}Rows] = {{")
        for code, japanese, data in rows[start:start + count]:
            out.append(f"    // {code:03d} {japanese}")
            out.append("    {{" + ", ".join(f"0x{b:02X}" for b in data) + "}},")
        out.append("};")
        start += count
    out.append("")
    out.append("}  // namespace z7")
    write_if_changed(table_output, "\n".join(out) + "\n")

    sizes = [
        "// Generated from data/labels.txt by tools/gen/function_labels.py; do not edit.",
        "// The shape of the function-code label table: its rows and sub-tables.",
        "#pragma once",
        "namespace z7 {",
        f"inline constexpr int kLabelLampBytes = {LAMP_BYTES};  // the lamp entry, u16 little-endian",
        f"inline constexpr int kLabelNameBytes = {NAME_BYTES};  // one name, space padded",
        f"inline constexpr int kLabelLanguages = {LANGUAGES};",
        f"inline constexpr int kLabelRowBytes = {ROW_BYTES};",
    ]
    for array, first, count in SUB_TABLES:
        sizes.append(f"inline constexpr int {array}First = {first};  // code of row 0")
        sizes.append(f"inline constexpr int {array}Rows = {count};")
    sizes.append("}  // namespace z7")
    write_if_changed(sizes_output, "\n".join(sizes) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
