"""data/keytables.txt -> a libFuzzer dictionary of data-set sections: every command number of the
key tables as a section name ("0030" on a line of its own, as the section fuzz target takes it)
and as the tags of a project file, with the punctuation of record lines and the project file's
own elements. The reader fuzz targets reach the pre-filter's rules far sooner with it."""

import sys

from common import data_lines, write_if_changed

RECORD_TOKENS = ["@", "s", "_", "-", ",", "\\x0D\\x0A", "\\x0A", "*", "#", "0", "1", "00", "101", "999"]
DOCUMENT_TOKENS = ["<root>", "</root>", "<USER>", "</USER>", "<CHECK>", "</CHECK>",
                   "<h0082_1>", "</h0082_1>", "<![CDATA[", "]]>", "&amp;", "<!--", "-->"]


def main(source, output):
    entries = [f'"{token}"' for token in RECORD_TOKENS + DOCUMENT_TOKENS]
    seen = set()
    for _, text in data_lines(source):
        words = text.split()
        if not words or words[0] == "file" or words[0] in seen:
            continue
        number = words[0]
        seen.add(number)
        entries += [f'"{number}\\x0A"', f'"<h{number}>"', f'"</h{number}>"']
    lines = ["# Generated from data/keytables.txt by tools/gen/section_dictionary.py; do not edit."]
    write_if_changed(output, "\n".join(lines + entries) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
