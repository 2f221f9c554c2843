"""data/commands.txt -> command_table.cc and command_blocks.h: the command attribute table as a
constant array, and its shape (blocks, counts and the marks of its records).

The file lists the 30 blocks and, in each, the commands that have a record; see its header comment
for the format. Every offset of a block that no line lists becomes a placeholder, every block ends
with a terminator, and the sentinel follows the last terminator. The block map of the header is
what LookupCommandNumber searches."""

import re
import sys

from common import data_lines, fail, write_if_changed

RECORDS = 1473  # terminators included, sentinel not
TERMINATOR_MARK = 0xFF
PLACEHOLDER_GROUP = 60
NO_GROUP = 0xFF  # the memory commands belong to no group
GROUPS = 240  # the handler tables have room for groups 0-239
MAX_FIELDS = 6
MOST_DIGITS = 16  # the most digits a field can take; written 0 in its nibble

# The first number and width of the number range that LookupCommandNumber decodes into each block;
# a block line must agree with it, and a block's records must fit in its range.
BLOCK_RANGES = [
    ("0000", 100), ("0100", 100), ("0200", 100), ("0300", 100), ("0400", 100),
    ("0500", 100), ("0600", 100), ("0700", 100), ("0800", 100), ("0900", 100),
    ("100", 100), ("200", 100), ("300", 100), ("400", 100), ("500", 100),
    ("600", 100), ("700", 100), ("800", 100), ("9100", 100), ("9200", 20),
    ("9220", 20), ("9240", 20), ("9260", 20), ("9280", 20), ("9300", 100),
    ("9400", 80), ("9480", 10), ("9490", 10), ("9500", 50), ("9600", 100),
]

BLOCK_LINE = re.compile(r"block\s+(\d+)\s+(\d+)\s+(\d+)")
GROUP_LINE = re.compile(r"group\s+(\d+)\s+([a-z]+(?:-[a-z]+)*)")
COMMAND_LINE = re.compile(r"(\d{3,4})" + r"\s+(\S+)" * 8)
FIELD = re.compile(r"(\d+)(?:-(\d+))?")


def parse_byte(text, what, source, line_number, limit=256):
    try:
        value = int(text, 0)
    except ValueError:
        fail(source, line_number, f"{what} {text!r} is not a number")
    if not 0 <= value < limit:
        fail(source, line_number, f"{what} {value} is outside 0-{limit - 1}")
    return value


def parse_fields(text, what, source, line_number):
    """One byte per field: high nibble fewest digits, low nibble most digits (16 written as 0)."""
    if text == "-":
        return []
    result = []
    for field in text.split(","):
        match = FIELD.fullmatch(field)
        if not match:
            fail(source, line_number, f"{what} field {field!r} is not N or F-M")
        fewest = int(match.group(1))
        most = int(match.group(2) or match.group(1))
        if not 1 <= most <= MOST_DIGITS:
            fail(source, line_number, f"{what} field {field!r}: most digits must be 1-{MOST_DIGITS}")
        if fewest > most:
            fail(source, line_number, f"{what} field {field!r}: fewest digits above most")
        if fewest > 15:
            fail(source, line_number, f"{what} field {field!r}: fewest digits must be 0-15")
        result.append(fewest << 4 | (most & 0x0F))
    return result


def record(kind=0, counts=0, digits=(), return_field=0, group=0, parameters=(0, 0, 0)):
    digits = list(digits) + [0] * (MAX_FIELDS - len(digits))
    return (
        f"{{{kind}, 0x{counts:02X}, {{{', '.join(f'0x{d:02X}' for d in digits)}}}, "
        f"{return_field}, {group}, {{{', '.join(str(p) for p in parameters)}}}}}"
    )


def parse_command(match, source, line_number):
    number, kind, address, data, return_field, group, *parameters = match.groups()
    kind = parse_byte(kind, "kind", source, line_number)
    if kind == TERMINATOR_MARK:
        fail(source, line_number, f"kind {kind} marks a terminator")
    address = parse_fields(address, "address", source, line_number)
    data = parse_fields(data, "data", source, line_number)
    if len(address) + len(data) > MAX_FIELDS:
        fail(source, line_number, f"{len(address)} + {len(data)} fields, at most {MAX_FIELDS}")
    return_field = parse_byte(return_field, "return field", source, line_number)
    if return_field > len(address) + len(data):
        fail(source, line_number, f"return field {return_field} beyond the command's fields")
    if group == "-":
        group = NO_GROUP
    else:
        group = parse_byte(group, "group", source, line_number, GROUPS)
        if group == PLACEHOLDER_GROUP:
            fail(source, line_number, f"group {group} is reserved for placeholders")
    parameters = [parse_byte(p, "parameter", source, line_number) for p in parameters]
    return number, record(
        kind, len(address) << 4 | len(data), address + data, return_field, group, parameters
    )


def read_group_families(path):
    """family -> [group numbers] in file order, from the "group <number> <family>" lines."""
    families = {}
    seen = set()
    for line_number, line in data_lines(path):
        match = GROUP_LINE.fullmatch(line.strip())
        if not match:
            continue
        group = parse_byte(match.group(1), "group", path, line_number, GROUPS)
        if group in seen:
            fail(path, line_number, f"group {group} named twice")
        if group in (PLACEHOLDER_GROUP, NO_GROUP):
            fail(path, line_number, f"group {group} is reserved")
        seen.add(group)
        families.setdefault(match.group(2), []).append(group)
    return families


def camel(family):
    return "".join(word.capitalize() for word in family.split("-"))


def group_constants(families):
    out = ["", "// The command groups the code treats by what they are (the group lines of commands.txt)."]
    for family, groups in families.items():
        if len(groups) == 1:
            out.append(f"inline constexpr uint8_t kGroup{camel(family)} = {groups[0]};")
        else:
            out.append(f"inline constexpr uint8_t kGroups{camel(family)}[] = "
                       f"{{{', '.join(str(g) for g in groups)}}};")
    return out


def most_digits(field_byte):
    """The most digits of a field byte (a low nibble of 0 stands for MOST_DIGITS)."""
    return (field_byte & 0x0F) or MOST_DIGITS


def block_map_header(blocks, starts, families):
    out = [
        "// Generated from data/commands.txt by tools/gen/command_table.py; do not edit.",
        "// The shape of the command attribute table: its blocks and the marks of its records.",
        "#pragma once",
        "#include <cstdint>",
        "namespace z7 {",
        f"inline constexpr int kCommandBlocks = {len(blocks)};",
        f"inline constexpr int kCommandRecords = {RECORDS};  // terminators included, sentinel not",
        f"inline constexpr int kCommandFields = {MAX_FIELDS};  // address and data fields together",
        f"inline constexpr int kMostFieldDigits = {MOST_DIGITS};  // written 0 in its nibble",
        f"inline constexpr int kGroupCount = {GROUPS};  // command groups 0-{GROUPS - 1}",
        f"inline constexpr uint8_t kTerminatorMark = 0x{TERMINATOR_MARK:02X};  // kind of a terminator",
        f"inline constexpr uint8_t kPlaceholderGroup = {PLACEHOLDER_GROUP};",
        f"inline constexpr uint8_t kNoGroup = 0x{NO_GROUP:02X};  // the memory commands",
        "",
        "// Block b holds the numbers of `digits` digits from first_number to first_number + width - 1;",
        "// the first `records` of them have a record, from CommandIndex `start` on.",
        "struct CommandBlock {",
        "  uint16_t first_number;",
        "  uint8_t digits;",
        "  uint8_t width;",
        "  uint16_t start;",
        "  uint8_t records;",
        "};",
        "inline constexpr CommandBlock kCommandBlockMap[kCommandBlocks] = {",
    ]
    for index, ((first, count, _), start) in enumerate(zip(blocks, starts)):
        width = BLOCK_RANGES[index][1]
        out.append(f"    {{{int(first)}, {len(first)}, {width}, {start}, {count}}},  // block {index}: "
                   f"{first}-{str(int(first) + width - 1).zfill(len(first))}")
    out += ["};"] + group_constants(families) + ["}  // namespace z7"]
    return "\n".join(out) + "\n"


def main(source, output, blocks_output):
    blocks = []  # per block: [first number, record count, {offset: (number, record)}]
    line_number = 0
    for line_number, line in data_lines(source):
        line = line.strip()
        if match := BLOCK_LINE.fullmatch(line):
            index, first, count = int(match.group(1)), match.group(2), int(match.group(3))
            if index != len(blocks):
                fail(source, line_number, f"block {index} where block {len(blocks)} is due")
            expected_first, width = BLOCK_RANGES[index]
            if first != expected_first:
                fail(source, line_number, f"block {index} starts at {expected_first}, not {first}")
            if count > width:
                fail(source, line_number, f"block {index} has room for {width} records only")
            blocks.append([first, count, {}])
        elif GROUP_LINE.fullmatch(line):
            continue  # read by read_group_families
        elif match := COMMAND_LINE.fullmatch(line):
            if not blocks:
                fail(source, line_number, "command before the first block line")
            first, count, commands = blocks[-1]
            number, text = parse_command(match, source, line_number)
            # Offsets count from the block's first number; for the blocks that start at a multiple
            # of 100 this is the number's last two digits.
            offset = int(number) - int(first)
            if len(number) != len(first) or not 0 <= offset < BLOCK_RANGES[len(blocks) - 1][1]:
                fail(source, line_number, f"{number} is outside block {len(blocks) - 1}")
            if offset >= count:
                fail(source, line_number, f"{number} is beyond the {count} records of its block")
            if offset in commands:
                fail(source, line_number, f"{number} listed twice")
            if commands and offset < max(commands):
                fail(source, line_number, f"{number} out of order")
            commands[offset] = (number, text)
        else:
            fail(source, line_number, "expected a block line, a group line or a command line")
    if len(blocks) != len(BLOCK_RANGES):
        fail(source, line_number, f"{len(blocks)} block lines, expected {len(BLOCK_RANGES)}")

    rows = []
    starts = []
    for index, (first, count, commands) in enumerate(blocks):
        starts.append(len(rows))
        for offset in range(count):
            if offset in commands:
                number, text = commands[offset]
                rows.append(f"{text},  // {number}")
            else:
                number = str(int(first) + offset).zfill(len(first))
                rows.append(f"{record(group=PLACEHOLDER_GROUP)},  // {number} placeholder")
        rows.append(f"{record(kind=TERMINATOR_MARK)},  // end of block {index}")
    if len(rows) != RECORDS:
        fail(source, line_number, f"{len(rows)} records with terminators, expected {RECORDS}")
    rows.append(f"{record(group=PLACEHOLDER_GROUP)},  // sentinel")

    out = [
        "// Generated from data/commands.txt by tools/gen/command_table.py; do not edit.",
        "// {kind, address/data field counts, field digits, return field, group, parameters}",
        '#include "engine/command_table.h"',
        "namespace z7 {",
        "const CommandAttributes kCommandAttributeTable[kCommandRecords + 1] = {",
    ]
    out += ["    " + row for row in rows]
    out += ["};", "}  // namespace z7"]
    write_if_changed(output, "\n".join(out) + "\n")
    write_if_changed(blocks_output, block_map_header(blocks, starts, read_group_families(source)))


if __name__ == "__main__":
    main(*sys.argv[1:4])
