"""data/http_answers.txt -> http_answers.h: the web server's status texts and content kinds.

`status CODE "text"` rows become kStatusTexts (the text must begin with the code); `kind N "type"
extension...` rows, numbered 1 up without gaps, become kContentTypes (index N - 1) and
kExtensionKinds (each extension once)."""

import re
import sys

from common import data_lines, fail, write_if_changed

STATUS = re.compile(r'\s*status\s+(\d{3})\s+"([^"]+)"\s*')
KIND = re.compile(r'\s*kind\s+(\d+)\s+"([^"]+)"((?:\s+[A-Za-z0-9]+)*)\s*')


def main(source, output):
    statuses = []
    kinds = []
    extensions = {}
    for number, line in data_lines(source):
        match = STATUS.fullmatch(line)
        if match:
            code, text = int(match.group(1)), match.group(2)
            if not text.startswith(f"{code} "):
                fail(source, number, f"the text of status {code} must begin with '{code} '")
            if any(code == seen for seen, _ in statuses):
                fail(source, number, f"status {code} listed twice")
            statuses.append((code, text))
            continue
        match = KIND.fullmatch(line)
        if not match:
            fail(source, number, 'expected: status CODE "text"  or  kind N "type" extension...')
        kind, content_type = int(match.group(1)), match.group(2)
        if kind != len(kinds) + 1:
            fail(source, number, f"kind {kind} where {len(kinds) + 1} belongs")
        kinds.append(content_type)
        for extension in match.group(3).split():
            if extension in extensions:
                fail(source, number, f"extension {extension} has two kinds")
            extensions[extension] = kind
    if not statuses or statuses[0][0] != 200:
        fail(source, 0, "the first status must be 200 (the text of codes not listed)")
    out = [
        "// Generated from data/http_answers.txt; do not edit.",
        "#pragma once",
        "#include <string_view>",
        "#include <utility>",
        "namespace z7::http_answers {",
        "inline constexpr std::pair<int, std::string_view> kStatusTexts[] = {",
    ]
    out += [f'    {{{code}, "{text}"}},' for code, text in statuses]
    out += ["};", "inline constexpr std::string_view kContentTypes[] = {"]
    out += [f'    "{content_type}",' for content_type in kinds]
    out += ["};", "inline constexpr std::pair<std::string_view, int> kExtensionKinds[] = {"]
    out += [f'    {{"{extension}", {kind}}},' for extension, kind in extensions.items()]
    out += ["};", "}  // namespace z7::http_answers"]
    write_if_changed(output, "\n".join(out) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
