"""data/directory.txt -> default_directory_table.cc and default_directory_size.h: the default
extension-directory entries.

Each line is `number "number text" "reading" "name"` (UTF-8 in the file). A row becomes one
phone-book entry: the number text, the reading and the name, each in CP932 and zero-filled, in the
fields that src/engine/default_directory.h places. The numbers must be 700-754 and 761-846, in that
order."""

import re
import sys

from common import ENGINE, LIMITS, cp932, cp932_within, cpp_constant, data_lines, fail, \
    write_if_changed

LAYOUT = ENGINE / "default_directory.h"
NUMBERS = list(range(700, 755)) + list(range(761, 847))
LINE = re.compile(r'\s*(\d{3})' + r'\s+"([^"]*)"' * 3 + r'\s*')


def main(source, table_output, size_output):
    entry_bytes = cpp_constant(LIMITS, "kPhoneBookEntrySize")
    text_bytes = cpp_constant(LAYOUT, "kEntryTextBytes") - 1  # the last byte stays zero
    # (first byte, most bytes) of the three fields.
    number_field = (cpp_constant(LAYOUT, "kEntryNumberField"),
                    cpp_constant(LAYOUT, "kEntryNumberBytes"))
    reading_field = (cpp_constant(LAYOUT, "kEntryReadingField"), text_bytes)
    name_field = (cpp_constant(LAYOUT, "kEntryNameField"), text_bytes)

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
        entry = bytearray(entry_bytes)
        for text, (first, most) in ((number_text, number_field), (reading, reading_field),
                                    (name, name_field)):
            encoded = cp932_within(text, most, source, line_number)
            entry[first:first + len(encoded)] = encoded
        if any(b >= 0x80 and not 0xA1 <= b <= 0xDF for b in cp932(reading)):
            fail(source, line_number, f"reading {reading!r} is not half-width")
        rows.append((number, name, bytes(entry)))
    if len(rows) != len(NUMBERS):
        fail(source, last_line, f"table ends before number {NUMBERS[len(rows)]} "
             f"({len(rows)} of {len(NUMBERS)} rows)")

    out = [
        "// Generated from data/directory.txt by tools/gen/directory.py; do not edit.",
        '#include "engine/default_directory.h"',
        "",
        "namespace z7 {",
        "",
        "const uint8_t kDefaultDirectoryEntries[kDefaultDirectoryRows][kPhoneBookEntrySize] = {",
    ]
    for number, name, data in rows:
        out.append(f"    // {number} {name}".rstrip())
        out.append("    {" + ", ".join(f"0x{b:02X}" for b in data) + "},")
    out.append("};")
    out.append("")
    out.append("}  // namespace z7")
    write_if_changed(table_output, "\n".join(out) + "\n")
    write_if_changed(size_output, "\n".join([
        "// Generated from data/directory.txt by tools/gen/directory.py; do not edit.",
        "#pragma once",
        "namespace z7 {",
        f"inline constexpr int kDefaultDirectoryRows = {len(rows)};  // numbers 700-754, 761-846",
        "}  // namespace z7",
    ]) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:4])
