"""data/sheet_categories.txt -> sheet_categories.cc: the categories of the command-list sheets.

Each line is `<index> <file> <pages> "<name>"`; the indexes run from 0 in order and are the
data-set file indexes whose capture the category prints."""

import re
import sys

from common import c_bytes, cp932, data_lines, fail, write_if_changed

CATEGORIES = 12  # the header sizes the array: one category per data-set file index
LINE = re.compile(r'\s*(\d+)\s+(dset-\d+\.txt)\s+(\d+)\s+"([^"]+)"\s*')

source, output = sys.argv[1], sys.argv[2]
rows = []
for line_number, line in data_lines(source):
    match = LINE.fullmatch(line)
    if not match:
        fail(source, line_number, 'expected: <index> <file> <pages> "<name>"')
    index, file_name, pages, name = match.groups()
    if int(index) != len(rows):
        fail(source, line_number, f"index {index} where {len(rows)} belongs")
    if int(pages) < 1:
        fail(source, line_number, "a category prints at least one page")
    rows.append((file_name, int(pages), cp932(name, source, line_number)))
if len(rows) != CATEGORIES:
    fail(source, 0, f"{len(rows)} categories; the sheets have {CATEGORIES}")

out = [
    "// Generated from data/sheet_categories.txt; do not edit.",
    '#include "print/sheet_categories.h"',
    "",
    "namespace z7 {",
    "",
    "const SheetCategory kSheetCategories[kSheetCategoryCount] = {",
]
for file_name, pages, name in rows:
    out.append(f'    {{{c_bytes(name)}, "{file_name}", {pages}}},')
out += ["};", "", "}  // namespace z7"]
write_if_changed(output, "\n".join(out) + "\n")
