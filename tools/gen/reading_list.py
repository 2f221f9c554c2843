"""data/reading_list.txt -> reading_list_table.cc: the files of a reading of the main unit.

Each line is `<index> <file> <numbers> <digits> [<other names>...]`; the indexes run from 0 in
order, <numbers> is first-last or "-" (then <digits> is "-" too)."""

import re
import sys

from common import data_lines, fail, write_if_changed

NAME = re.compile(r"[a-z0-9-]+\.txt")
MOST_NAMES = 6  # the file and its other names; the header sizes the array

source, output = sys.argv[1], sys.argv[2]
rows = []
for line_number, line in data_lines(source):
    fields = line.split()
    if len(fields) < 4:
        fail(source, line_number, "expected: <index> <file> <numbers> <digits> [<other names>...]")
    index, name, numbers, digits, others = fields[0], fields[1], fields[2], fields[3], fields[4:]
    if not index.isdigit() or int(index) != len(rows):
        fail(source, line_number, f"index {index} where {len(rows)} belongs")
    for file_name in [name] + others:
        if not NAME.fullmatch(file_name):
            fail(source, line_number, f"{file_name!r} is no lower-case .txt name")
    if len(others) + 1 > MOST_NAMES:
        fail(source, line_number, f"at most {MOST_NAMES} names")
    if numbers == "-":
        if digits != "-" or others:
            fail(source, line_number, "a button-setting file has no digits and no other names")
        first = last = width = 0
    else:
        match = re.fullmatch(r"(\d+)-(\d+)", numbers)
        if not match or not digits.isdigit():
            fail(source, line_number, "numbers are first-last, digits a number")
        first, last, width = int(match.group(1)), int(match.group(2)), int(digits)
        if first > last or len(str(last)) > width or width not in (3, 4):
            fail(source, line_number, f"{numbers} does not fit {width} digits")
    rows.append((name, first, last, width, others))

out = [
    "// Generated from data/reading_list.txt; do not edit.",
    '#include "datafiles/reading_list.h"',
    "",
    "namespace z7 {",
    "",
    "const ReadingListRow kReadingList[kReadingListLength] = {",
]
for name, first, last, width, others in rows:
    names = ", ".join(f'"{n}"' for n in [name] + others)
    out.append(f"    {{{{{names}}}, {len(others) + 1}, {first}, {last}, {width}}},")
out += ["};", "", "}  // namespace z7"]
if len(rows) != 11:
    fail(source, 0, f"{len(rows)} rows; the reading list has 11")
write_if_changed(output, "\n".join(out) + "\n")
