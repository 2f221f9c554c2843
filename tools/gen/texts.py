"""data/texts.txt -> texts.h: the tool's own texts as CP932 string constants.

Each line is `Name "text"`; the text is UTF-8 in the file and CP932 in the constant kName. Inside
the quotes, \\n is a line break, \\t a tab, \\" a quote and \\\\ a backslash."""

import re
import sys

from common import c_bytes, cp932, data_lines, fail, write_if_changed

source, output = sys.argv[1], sys.argv[2]
out = [
    "// Generated from data/texts.txt; do not edit.",
    "#pragma once",
    "#include <string_view>",
    "namespace z7::texts {",
]
seen = set()
for number, line in data_lines(source):
    match = re.fullmatch(r'\s*([A-Za-z][A-Za-z0-9]*)\s+"((?:[^"\\]|\\.)*)"\s*', line)
    if not match:
        fail(source, number, 'expected: Name "text"')
    name, text = match.groups()
    escapes = {"n": "\n", "t": "\t", '"': '"', "\\": "\\"}
    bad = [e for e in re.findall(r"\\(.)", text) if e not in escapes]
    if bad:
        fail(source, number, f"unknown escape \\{bad[0]}")
    text = re.sub(r"\\(.)", lambda m: escapes[m.group(1)], text)
    if name in seen:
        fail(source, number, f"{name} defined twice")
    seen.add(name)
    data = cp932(text, source, number)
    out.append(f"inline constexpr std::string_view k{name}{{{c_bytes(data)}, {len(data)}}};")
out.append("}  // namespace z7::texts")
write_if_changed(output, "\n".join(out) + "\n")
