"""data/button_labels.txt -> button_label_table.h: the label prefixes and the key-code table of the
button labels as CP932 constants.

`prefix Name "text"` becomes kName (the text, unpadded); `key code "c" "label"` rows, complete and in
code order from 0, become kKeyCharacters and kKeyLabels (labels padded with spaces to 15 bytes, an
empty label stays empty). Every label and prefix must fit the 15-byte label; key characters are one
printable ASCII character each and differ from one another."""

import re
import sys

from common import c_bytes, cp932_within, data_lines, fail, write_if_changed

LABEL_BYTES = 15
PREFIX = re.compile(r'\s*prefix\s+([A-Z][A-Za-z]*)\s+"([^"]*)"\s*')
KEY = re.compile(r'\s*key\s+(\d+)\s+"([^"]*)"\s+"([^"]*)"\s*')


def main(source, output):
    prefixes = []
    keys = []
    last_line = 0
    for number, line in data_lines(source):
        last_line = number
        match = PREFIX.fullmatch(line)
        if match:
            name, text = match.groups()
            if any(name == seen for seen, _ in prefixes):
                fail(source, number, f"prefix {name} defined twice")
            prefixes.append((name, cp932_within(text, LABEL_BYTES, source, number)))
            continue
        match = KEY.fullmatch(line)
        if not match:
            fail(source, number, 'expected: prefix Name "text"  or  key code "character" "label"')
        code, character, label = int(match.group(1)), match.group(2), match.group(3)
        if code != len(keys):
            fail(source, number, f"key code {code} where {len(keys)} belongs")
        if len(character) != 1 or not (" " <= character <= "~"):
            fail(source, number, f"key character {character!r} is not one printable ASCII character")
        if any(character == seen for seen, _ in keys):
            fail(source, number, f"key character {character!r} stands for two codes")
        encoded = cp932_within(label, LABEL_BYTES, source, number)
        keys.append((character, encoded.ljust(LABEL_BYTES, b" ") if encoded else b""))
    if not keys:
        fail(source, last_line, "no key rows")

    out = [
        "// Generated from data/button_labels.txt by tools/gen/button_labels.py; do not edit.",
        "#pragma once",
        "#include <string_view>",
        "namespace z7::button_labels {",
        f"inline constexpr int kLabelBytes = {LABEL_BYTES};",
    ]
    for name, data in prefixes:
        out.append(f"inline constexpr std::string_view k{name}{{{c_bytes(data)}, {len(data)}}};")
    out.append(f"inline constexpr int kKeyCodes = {len(keys)};")
    chars = ", ".join("'\\''" if c == "'" else f"'{c}'" for c, _ in keys)
    out.append(f"inline constexpr char kKeyCharacters[kKeyCodes] = {{{chars}}};")
    out.append("inline constexpr std::string_view kKeyLabels[kKeyCodes] = {")
    for _, data in keys:
        out.append(f"    {{{c_bytes(data)}, {len(data)}}},")
    out.append("};")
    out.append("}  // namespace z7::button_labels")
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
