"""data/labels.txt -> function_label_table.cc: the function-code label table as constant rows.

Each line is `code lamp "Japanese" "English" "Italian" "Spanish"` (names UTF-8 in the file). A row
becomes 62 bytes: the lamp entry as u16 little-endian, then the four names in CP932, each padded
with spaces to 15 bytes. The four sub-tables must be complete and in code order."""

import re
import sys

from common import cp932_within, data_lines, fail, write_if_changed

NAME_BYTES = 15
# (array name, first code, number of rows); the array sizes are declared in function_label.h.
SUB_TABLES = [
    ("kFunctionLabelLines", 0, 49),
    ("kFunctionLabel7xx", 700, 71),
    ("kFunctionLabel8xx", 800, 100),
    ("kFunctionLabel9xx", 900, 100),
]
LINE = re.compile(r'\s*(\d{3})\s+(\d+)' + r'\s+"([^"]*)"' * 4 + r'\s*')

source, output = sys.argv[1], sys.argv[2]
expected_codes = [first + row for _, first, count in SUB_TABLES for row in range(count)]
rows = []  # (code, readable Japanese name, 62 bytes)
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
    if lamp > 0xFFFF:
        fail(source, number, f"lamp entry {lamp} does not fit in 16 bits")
    data = bytearray(lamp.to_bytes(2, "little"))
    for name in match.groups()[2:]:
        encoded = cp932_within(name, NAME_BYTES, source, number)
        data += encoded.ljust(NAME_BYTES, b" ")
    rows.append((code, match.group(3), bytes(data)))
if len(rows) != len(expected_codes):
    fail(source, last_line, f"table ends before code {expected_codes[len(rows)]:03d} "
         f"({len(rows)} of {len(expected_codes)} rows)")

out = [
    "// Generated from data/labels.txt; do not edit.",
    '#include "engine/function_label.h"',
    "",
    "namespace z7 {",
]
start = 0
for array, first, count in SUB_TABLES:
    out.append("")
    out.append(f"const FunctionLabelRow {array}[{count}] = {{")
    for code, japanese, data in rows[start:start + count]:
        out.append(f"    // {code:03d} {japanese}")
        out.append("    {{" + ", ".join(f"0x{b:02X}" for b in data) + "}},")
    out.append("};")
    start += count
out.append("")
out.append("}  // namespace z7")
write_if_changed(output, "\n".join(out) + "\n")
