"""data/commands.txt + data/settings.txt -> setting_table.cc and setting_cells.h.

Each line of settings.txt gives the checks of one table-setting command; the layout (digit counts
of its fields) comes from commands.txt. The generator sizes every command's cells from its
address checks and data layout, lays all cells out one after another, gives every data field its
factory value, and writes the constant layout table plus the total size of the cells and the
widest packed digit field."""

import re
import sys

from command_table import COMMAND_LINE, most_digits, parse_fields
from common import LIMITS, cpp_constant, data_lines, fail, write_if_changed

MAX_ALTERNATIVES = 3
MAX_CELLS_PER_COMMAND = 100_000
EXTENSION_INDEXES = cpp_constant(LIMITS, "kExtensionIndexes")
OUTSIDE_LINES = cpp_constant(LIMITS, "kOutsideLines")
KINDS = {"any": "kCheckAny", "range": "kCheckRange", "ext": "kCheckExtension",
         "line": "kCheckLine", "hex": "kCheckHex"}


def read_layouts(path):
    layouts = {}
    for line_number, line in data_lines(path):
        match = COMMAND_LINE.fullmatch(line.strip())
        if not match:
            continue
        number, kind, address, data = match.groups()[:4]
        layouts[number] = (
            int(kind, 0),
            [(b >> 4, most_digits(b)) for b in parse_fields(address, "address", path, line_number)],
            [(b >> 4, most_digits(b)) for b in parse_fields(data, "data", path, line_number)],
        )
    return layouts


def split_factory(text, source, line_number):
    """A data check and its explicit factory value ("1-7=0" -> "1-7", "0"), or None."""
    if "=" not in text:
        return text, None
    check, factory = text.split("=", 1)
    if not re.fullmatch(r"\d+", factory):
        fail(source, line_number, f"factory value {factory!r} is not digits")
    return check, factory


def lowest_accepted(alternatives):
    """The smallest number that one of the alternatives accepts."""
    lows = {"any": 0, "hex": 0, "ext": 101}
    return min(lows.get(kind, low) for kind, low, _ in alternatives)


def read_command_lines(path):
    """number -> (group, p10, p11, p12) as written in commands.txt."""
    result = {}
    for _, line in data_lines(path):
        match = COMMAND_LINE.fullmatch(line.strip())
        if match:
            result[match.group(1)] = tuple(int(x, 0) if x != "-" else x
                                           for x in match.groups()[5:9])
    return result


def parse_check(text, source, line_number):
    """A list of (kind, low, high) alternatives and whether it is an optional range last."""
    optional = text.endswith("?")
    if optional:
        text = text[:-1]
    alternatives = []
    for part in text.split("|"):
        if part in ("ext", "line", "hex"):
            low, high = {"ext": (1, EXTENSION_INDEXES), "line": (1, OUTSIDE_LINES),
                         "hex": (0, 0)}[part]
            alternatives.append((part, low, high))
        elif part == "*":
            alternatives.append(("any", 0, 0))
        elif match := re.fullmatch(r"(\d+)(?:-(\d+))?", part):
            low = int(match.group(1))
            high = int(match.group(2) or match.group(1))
            if low > high:
                fail(source, line_number, f"range {part}: low above high")
            if high >= 2**32:
                fail(source, line_number, f"range {part} does not fit 32 bits")
            alternatives.append(("range", low, high))
        else:
            fail(source, line_number, f"check {part!r} is not N-M, N, ext, line, hex or *")
    if len(alternatives) > MAX_ALTERNATIVES:
        fail(source, line_number, f"at most {MAX_ALTERNATIVES} alternatives")
    return alternatives, optional


def address_dimension(alternatives, most, source, line_number):
    """(base, extent, by_number) of the cells an address field selects: by extension index for a
    plain ext, else by the typed number."""
    kinds = {kind for kind, _, _ in alternatives}
    if "ext" in kinds and most != 3:
        fail(source, line_number, "ext needs a three-digit field")
    if kinds == {"ext"}:
        return 1, EXTENSION_INDEXES, False
    if kinds == {"ext", "range"}:
        low = min([101] + [a[1] for a in alternatives if a[0] == "range"])
        high = max([456] + [a[2] for a in alternatives if a[0] == "range"])
        if high >= 10**most:
            fail(source, line_number, f"range up to {high} is wider than {most} digits")
        return low, high - low + 1, True
    if kinds == {"line"}:
        if most != 2:
            fail(source, line_number, "line needs a two-digit field")
        return 1, OUTSIDE_LINES, False
    if kinds == {"range"}:
        low = min(a[1] for a in alternatives)
        high = max(a[2] for a in alternatives)
        if high >= 10**most:
            fail(source, line_number, f"range up to {high} is wider than {most} digits")
        return low, high - low + 1, True
    if kinds == {"any"}:
        if most > 3:
            fail(source, line_number, "an address field of more than three digits needs a range")
        return 0, 10**most, True
    fail(source, line_number, "an address check mixes kinds or uses hex")


def data_storage(alternatives, fewest, most, kind, source, line_number):
    """(storage, bytes): fixed-width fields up to 9 digits (8 hex) are numbers, the rest digits.
    `fewest` is the fewest digits a store can leave in the field (see main)."""
    hexadecimal = any(a[0] == "hex" for a in alternatives)
    if hexadecimal and kind != 7:
        fail(source, line_number, "hex data only on commands of kind 7")
    for a_kind, _, high in alternatives:
        if a_kind == "range" and high >= 10**most:
            fail(source, line_number, f"range up to {high} is wider than {most} digits")
        if a_kind == "ext" and most != 3:
            fail(source, line_number, "ext needs a three-digit field")
    if hexadecimal:
        if fewest != most or most > 8:
            fail(source, line_number, "hex data must be a fixed width of at most 8")
        return "kStoreHex", 4
    if fewest == most and most <= 9:
        return "kStoreNumber", 1 if most <= 2 else 2 if most <= 4 else 4
    return "kStoreDigits", (most + 1) // 2


def factory_value(alternatives, explicit, storage, fewest, most, source, line_number):
    """(value, digits) a data field holds after initialisation. A number field shows its value
    in its full width. A digit field holds the value as `digits` digits (0 digits: empty). Without
    an explicit value: the lowest value the check accepts, in the fewest digits a store leaves, so
    that the factory show can be typed back."""
    if explicit is not None:
        if len(explicit) > most or int(explicit) >= 2**32:
            fail(source, line_number, f"factory value {explicit} does not fit the field")
        if storage == "kStoreDigits" and len(explicit) < fewest:
            fail(source, line_number, f"factory value {explicit} is shorter than {fewest} digits")
        return int(explicit), len(explicit) if storage == "kStoreDigits" else 0
    value = lowest_accepted(alternatives)
    if storage != "kStoreDigits":
        return value, 0
    if fewest == 0:
        return 0, 0
    return value, max(fewest, len(str(value)))


def c_field(storage, bytes_, offset, extent, base, optional, alternatives, by_number=True,
            factory=(0, 0)):
    alts = [f"{{{KINDS[k]}, {low}u, {high}u}}" for k, low, high in alternatives]
    alts += ["{kCheckAny, 0u, 0u}"] * (MAX_ALTERNATIVES - len(alts))
    flag = lambda b: "true" if b else "false"
    return (f"{{{len(alternatives)}, {flag(optional)}, {flag(by_number)}, {storage}, {bytes_}, "
            f"{offset}, {extent}u, {base}u, {factory[0]}u, {factory[1]}, "
            f"{{{', '.join(alts)}}}}}")


def main(commands_path, settings_path, table_output, size_output):
    layouts = read_layouts(commands_path)
    command_lines = read_command_lines(commands_path)
    entries = []
    cells_offset = 0
    listed = set()
    by_parameters = {}  # (group, parameters) -> number
    longest_digits = 0
    for line_number, line in data_lines(settings_path):
        words = line.split()
        number, checks = words[0], words[1:]
        if number not in layouts:
            fail(settings_path, line_number, f"{number} has no line in commands.txt")
        if number in listed:
            fail(settings_path, line_number, f"{number} listed twice")
        listed.add(number)
        # Commands of one group with the same parameters would have to share their value; every
        # table setting has cells of its own, so none may.
        parameters = command_lines[number]
        if parameters in by_parameters:
            fail(settings_path, line_number,
                 f"{number} has the group and parameters of {by_parameters[parameters]}")
        by_parameters[parameters] = number
        kind, address, data = layouts[number]
        if len(checks) != len(address) + len(data):
            fail(settings_path, line_number,
                 f"{number} has {len(address)} + {len(data)} fields, {len(checks)} checks given")
        fields = []
        cell_count = 1
        previous = None
        for index, ((fewest, most), text) in enumerate(zip(address, checks)):
            alternatives, optional = parse_check(text, settings_path, line_number)
            base, extent, by_number = address_dimension(alternatives, most, settings_path,
                                                        line_number)
            if optional:
                if previous is None or previous[0] != alternatives or fewest != 0:
                    fail(settings_path, line_number,
                         f"field {index + 1}: an optional last must follow the same check and "
                         "have fewest 0 digits")
                fields.append(c_field("kStoreNone", 0, 0, 0, base, True, alternatives, by_number))
                previous = None
                continue
            cell_count *= extent
            fields.append(c_field("kStoreNone", 0, 0, extent, base, False, alternatives,
                                  by_number))
            previous = (alternatives, index)
        cell_size = 0
        for index, ((fewest, most), text) in enumerate(zip(data, checks[len(address):])):
            check, explicit = split_factory(text, settings_path, line_number)
            alternatives, optional = parse_check(check, settings_path, line_number)
            if optional:
                fail(settings_path, line_number, "a data field cannot be a range last")
            # Entry moves on to the next data field only when this one is full, and a store needs
            # every later field that must hold digits: before such a field this one is always
            # stored full, so it is kept (and shown) in its full width.
            if any(later_fewest > 0 for later_fewest, _ in data[index + 1:]):
                fewest = most
            storage, size = data_storage(alternatives, fewest, most, kind, settings_path,
                                         line_number)
            factory = factory_value(alternatives, explicit, storage, fewest, most, settings_path,
                                    line_number)
            fields.append(c_field(storage, size, cell_size, 0, 0, False, alternatives,
                                  factory=factory))
            cell_size += size
            if storage == "kStoreDigits":
                longest_digits = max(longest_digits, size)
        if cell_count > MAX_CELLS_PER_COMMAND:
            fail(settings_path, line_number, f"{cell_count} cells: narrow the address ranges")
        entries.append(f'    {{"{number}", {cells_offset}u, {cell_size}, {cell_count}u, '
                       f'{len(fields)}, {{{", ".join(fields)}}}}},')
        cells_offset += cell_size * cell_count

    out = [
        "// Generated from data/commands.txt and data/settings.txt by tools/gen/setting_table.py;",
        "// do not edit.",
        '#include "engine/group_table.h"',
        "namespace z7 {",
        "const SettingLayout kSettingLayouts[] = {",
        *entries,
        '    {"", 0u, 0, 0u, 0, {}},  // end',
        "};",
        f"const int kSettingLayoutCount = {len(entries)};",
        "}  // namespace z7",
    ]
    write_if_changed(table_output, "\n".join(out) + "\n")
    write_if_changed(size_output, "\n".join([
        "// Generated by tools/gen/setting_table.py; do not edit.",
        "#pragma once",
        "#include <cstddef>",
        "namespace z7 {",
        f"inline constexpr size_t kSettingCellBytes = {max(cells_offset, 1)};",
        "// Bytes of the widest data field kept as packed digits.",
        f"inline constexpr size_t kLongestDigitFieldBytes = {longest_digits};",
        "}  // namespace z7",
    ]) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:5])
