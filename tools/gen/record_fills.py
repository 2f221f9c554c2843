"""data/record_fills.txt -> record_fill_table.cc: the values the data-set reader fills in.

Each line is `<numbers> <tested> <written at> <fill>`; a row naming several command numbers
becomes one entry per number, in file order. A number may appear in one row only."""

import re
import sys

from common import data_lines, fail, write_if_changed

LINE = re.compile(r"\s*([0-9,]+)\s+(\d+)\s+(\d+)\s+([0-9]+#)\s*")
NUMBER = re.compile(r"[09]\d{3}|[1-8]\d{2}")
MOST_FILL = 7  # characters of the longest fill, "#" included; the header sizes the array

source, output = sys.argv[1], sys.argv[2]
entries = []
rows = 0
seen = set()
for line_number, line in data_lines(source):
    match = LINE.fullmatch(line)
    if not match:
        fail(source, line_number, "expected: <numbers> <tested> <written at> <fill ending in #>")
    numbers, tested, written_at, fill = match.groups()
    tested, written_at = int(tested), int(written_at)
    if written_at > tested:
        fail(source, line_number, "the fill starts after the position tested")
    if len(fill) > MOST_FILL:
        fail(source, line_number, f"fill {fill!r} longer than {MOST_FILL} characters")
    for number in numbers.split(","):
        if not NUMBER.fullmatch(number):
            fail(source, line_number, f"{number!r} is no command number")
        if tested <= len(number):
            fail(source, line_number, f"position {tested} lies inside the command number")
        if number in seen:
            fail(source, line_number, f"{number} is named by an earlier row")
        seen.add(number)
        entries.append((number, tested, written_at, fill))
    rows += 1

out = [
    "// Generated from data/record_fills.txt; do not edit.",
    '#include "datafiles/record_fills.h"',
    "",
    "namespace z7 {",
    "",
    f"// {rows} rows of the data file.",
    "const RecordFill kRecordFills[] = {",
]
for number, tested, written_at, fill in entries:
    out.append(f'    {{"{number}", {tested}, {written_at}, "{fill}"}},')
out += [
    "};",
    f"const int kRecordFillCount = {len(entries)};",
    f"const int kRecordFillRows = {rows};",
    "",
    "}  // namespace z7",
]
write_if_changed(output, "\n".join(out) + "\n")
