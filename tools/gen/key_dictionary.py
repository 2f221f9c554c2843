"""data/commands.txt -> a libFuzzer dictionary of the keys an installer types: "*" with every
command number the table lists, and the single keys that end, separate and correct an entry.
The key-string fuzz target reaches the command groups through it far sooner than from bytes."""

import sys

from command_table import COMMAND_LINE
from common import data_lines, write_if_changed

SINGLE_KEYS = ["*", "#", "\\x08", "0", "1", "9", "A", "F"]


def main(source, output):
    entries = [f'"{key}"' for key in SINGLE_KEYS]
    for _, text in data_lines(source):
        match = COMMAND_LINE.match(text)
        if match:
            entries.append(f'"*{match.group(1)}"')
    lines = ["# Generated from data/commands.txt by tools/gen/key_dictionary.py; do not edit."]
    write_if_changed(output, "\n".join(lines + entries) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
