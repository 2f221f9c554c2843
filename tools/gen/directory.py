"""data/directory.txt -> default_directory_table.cc: the default extension-directory entries.

Each line is `number "number text" "reading" "name"` (UTF-8 in the file). A row becomes one 79-byte
phone-book entry: the number text in bytes 0-11, the reading in bytes 25-45 and the name in bytes
46-66, each in CP932 and zero-filled. The numbers must be 700-754 and 761-846, in that order."""

import re
import sys

from common import cp932, cp932_within, data_lines, fail, write_if_changed

ENTRY_BYTES = 79
# (first byte, most bytes) of the three fields; the array size is declared in default_directory.h.
NUMBER_FIELD = (0, 12)
READING_FIELD = (25, 20)
NAME_FIELD = (46, 20)
NUMBERS = list(range(700, 755)) + list(range(761, 847))
LINE = re.compile(r'\s*(\d{3})' + r'\s+"([^"]*)"' * 3 + r'\s*')

source, output = sys.argv[1], sys.argv[2]
rows = []  # (number, readable name, bytes)
last_line = 0
for line_number, line in data_lines(source):
    last_line = line_number
    match = LINE.fullmatch(line)
    if not match:
        fail(source, line_number, 'expected: number "number text" "reading" "name"')
    number = int(match.group(1))
    if len(rows) >= len(NUMBERS):
        fail(source, line_number, f"number {number} after the last row (846)")
    if number != NUMBERS[len(rows)]:
        fail(source, line_number, f"number {number} where {NUMBERS[len(rows)]} belongs")
    number_text, reading, name = match.group(2), match.group(3), match.group(4)
    if number_text not in ("", str(number)):
        fail(source, line_number, f"number text {number_text!r} is neither empty nor {number}")
    entry = bytearray(ENTRY_BYTES)
    for text, (first, most) in ((number_text, NUMBER_FIELD), (reading, READING_FIELD),
                                (name, NAME_FIELD)):
        encoded = cp932_within(text, most, source, line_number)
        entry[first:first + len(encoded)] = encoded
    if any(b >= 0x80 and not 0xA1 <= b <= 0xDF for b in cp932(reading)):
        fail(source, line_number, f"reading {reading!r} is not half-width")
    rows.append((number, name, bytes(entry)))
if len(rows) != len(NUMBERS):
    fail(source, last_line, f"table ends before number {NUMBERS[len(rows)]} "
         f"({len(rows)} of {len(NUMBERS)} rows)")

out = [
    "// Generated from data/directory.txt; do not edit.",
    '#include "engine/default_directory.h"',
    "",
    "namespace z7 {",
    "",
    f"const uint8_t kDefaultDirectoryEntries[{len(rows)}][{ENTRY_BYTES}] = {{",
]
for number, name, data in rows:
    out.append(f"    // {number} {name}".rstrip())
    out.append("    {" + ", ".join(f"0x{b:02X}" for b in data) + "},")
out.append("};")
out.append("")
out.append("}  // namespace z7")
write_if_changed(output, "\n".join(out) + "\n")
