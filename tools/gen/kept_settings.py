"""data/commands.txt + data/keytables.txt + data/pages.txt -> kept_settings_table.cc: which of the
settings that the engine stores some file carries out of the tool.

    kept_settings.py commands.txt keytables.txt pages.txt kept_settings_table.cc

A setting leaves the tool only in a file: the data-set files (and the data-setting project file,
which embeds their sections) capture each command of data/keytables.txt for exactly the address
values listed there; the extension phone-book files carry the extension number (command 0082) of
every position they list (kExtensionBookRanges of src/datafiles/phone_book_file.cc); the button
files carry the buttons of the extensions ButtonExportTable holds (src/datafiles/button_files.h).
Every other setting a command stores lives in memory only. A "setting" is what a command with a
handler and data fields stores: status displays (show-only groups), the confirmed actions and the
memory commands store none.

The compiled table lists the commands that no file carries at all, and for the commands of the
key tables the address values that are captured (anything else is not kept). Run on its own with
--summary, it prints how many page fields that leaves unkept. page_table.py marks the same
fields on the pages through Keeping.is_kept_name."""

import re
import sys
from pathlib import Path

import key_tables
import page_files
from command_table import COMMAND_LINE
from common import cpp_constant, fail, write_if_changed
from setting_table import read_layouts

SOURCE = Path(__file__).resolve().parents[2] / "src"
BUTTON_FILES = SOURCE / "datafiles" / "button_files.h"
PHONE_BOOK_FILE = SOURCE / "datafiles" / "phone_book_file.cc"
EXTENSION_NUMBER_COMMAND = "0082"  # keyed by the extension phone-book reader for each position
EMPTY = -1  # an address field left empty (kEmptyAddress)
PLACEHOLDER_GROUP = "60"
# Extension numbers 101-160, 201-256, 301-356, 401-456 (engine/numbering.h).
EXTENSION_BLOCKS = [(101, 60), (201, 56), (301, 56), (401, 56)]
H_NAME = re.compile(r"h(\d{4}|\d{3})((?:_\d+s?)*)(?:n\d)?")
BUTTON_NAME = re.compile(r"i(?:92|14)_(\d{3})_.*")


def extension_book_numbers(path):
    """The positions the extension phone-book files list, from the reader's own table."""
    text = Path(path).read_text(encoding="utf-8")
    match = re.search(r"kExtensionBookRanges\[\]\s*=\s*\{(.*?)\};", text, re.S)
    if not match:
        sys.exit(f"{path}: no kExtensionBookRanges table")
    numbers = set()
    for first, last in re.findall(r"\{(\d+),\s*(\d+)\}", match.group(1)):
        numbers.update(range(int(first), int(last) + 1))
    return numbers


def address_value(text):
    return EMPTY if text == "" else int(text)


def extensions():
    return [first + k for first, count in EXTENSION_BLOCKS for k in range(count)]


class Keeping:
    def __init__(self, commands_path, tables_path):
        layouts = read_layouts(commands_path)
        self.settings = set()
        with open(commands_path, encoding="utf-8") as f:
            for line in f:
                match = COMMAND_LINE.fullmatch(line.strip())
                if not match:
                    continue
                number, group = match.group(1), match.group(6)
                if (group in (PLACEHOLDER_GROUP, "-") or group in page_files.SHOW_ONLY_GROUPS
                        or not layouts[number][2]):
                    continue
                self.settings.add(number)
        import page_table  # late: page_table imports this module for its web mode
        self.settings -= page_table.OFF_PAGE
        _, captured, _ = key_tables.load(commands_path, tables_path)
        # command -> one set of kept values per address field
        self.kept = {number: [{address_value(v) for v in values} for values in fields]
                     for number, fields in captured.items()}
        book = self.kept.get(EXTENSION_NUMBER_COMMAND)
        if book is None or len(book) != 1:
            fail(tables_path, 0, f"{EXTENSION_NUMBER_COMMAND} must be captured by one address")
        book[0] |= extension_book_numbers(PHONE_BOOK_FILE)
        self.not_kept = sorted(self.settings - set(self.kept))
        self.first_button_extension = cpp_constant(BUTTON_FILES, "kFirstExportedExtension")
        self.button_extensions = cpp_constant(BUTTON_FILES, "kExportedExtensions")

    def buttons_kept(self, extension):
        return 0 <= extension - self.first_button_extension < self.button_extensions

    def is_kept(self, command, addresses):
        if command in self.not_kept:
            return False
        fields = self.kept.get(command)
        if fields is None or len(fields) != len(addresses):
            return True
        return all(value in kept for value, kept in zip(addresses, fields))

    def is_kept_name(self, name):
        """A field name of the pages: "h0070_1n2", "h0030_107s_01", "i92_110_01n2"."""
        if match := BUTTON_NAME.fullmatch(name):
            return self.buttons_kept(int(match.group(1)))
        match = H_NAME.fullmatch(name)
        if not match:
            return True
        addresses = []
        for value, empty in re.findall(r"_(\d+)(s?)", match.group(2)):
            addresses.append(int(value))
            if empty:
                addresses.append(EMPTY)
        return self.is_kept(match.group(1), addresses)


def write_table(keeping, output):
    out = ["// Generated from data/commands.txt, data/keytables.txt and the file readers' tables by",
           "// tools/gen/kept_settings.py; do not edit.",
           '#include "datafiles/kept_settings.h"', "", "namespace z7 {", "namespace {", ""]
    rows = []
    for number in sorted(keeping.kept):
        fields = []
        for k, values in enumerate(keeping.kept[number]):
            name = f"kValues{number}_{k}"
            out.append(f"constexpr int {name}[] = {{{', '.join(str(v) for v in sorted(values))}}};")
            fields.append(f"{{{name}, {len(values)}}}")
        rows.append(f'    {{"{number}", {len(fields)}, {{{{{", ".join(fields)}}}}}}},')
    out += ["", "}  // namespace", "",
            "// Commands that store a setting no file carries, in text order.",
            f"extern const std::string_view kCommandsNotKept[] = {{"]
    out += [f'    "{number}",' for number in keeping.not_kept]
    out += ["};", f"extern const int kCommandsNotKeptCount = {len(keeping.not_kept)};", "",
            "// The commands of the data-set files, in text order, with the address values captured.",
            "extern const KeptCommand kKeptCommands[] = {"]
    out += rows
    out += ["};", f"extern const int kKeptCommandCount = {len(rows)};", "",
            f"extern const int kFirstButtonExtensionKept = {keeping.first_button_extension};",
            f"extern const int kButtonExtensionsKept = {keeping.button_extensions};", "",
            "}  // namespace z7", ""]
    write_if_changed(output, "\n".join(out))


def summary(keeping, pages_path, commands_path):
    """How much of what the pages offer is not kept: commands wholly, commands partly (with the
    address values), button extensions."""
    import page_table
    _, pages, _ = page_table.load(pages_path, commands_path)
    offered = {}
    for page in pages:
        for item in page.items:
            if item.format.startswith("h") and item.fixed is None:
                for name in item.names():
                    command = H_NAME.fullmatch(name).group(1)
                    offered.setdefault(command, []).append(name)
    wholly = [c for c in keeping.not_kept]
    on_pages = [c for c in wholly if c in offered]
    partly = {}
    for command, names in offered.items():
        if command in keeping.not_kept:
            continue
        lost = [n for n in names if not keeping.is_kept_name(n)]
        if lost:
            partly[command] = lost
    buttons = [e for e in extensions() if not keeping.buttons_kept(e)]
    print(f"commands storing a setting: {len(keeping.settings)}")
    print(f"commands wholly not kept: {len(wholly)} ({len(on_pages)} of them on the pages)")
    print(f"page commands: {len(offered)}; partly not kept: {len(partly)}")
    for command, names in sorted(partly.items()):
        print(f"  {command}: {len(names)} fields, e.g. {' '.join(names[:4])}")
    print(f"button extensions not kept: {len(buttons)} of {len(extensions())}")


def main(argv):
    if len(argv) == 5 and argv[1] == "--summary":
        commands_path, tables_path, pages_path = argv[2:5]
        summary(Keeping(commands_path, tables_path), pages_path, commands_path)
        return
    if len(argv) != 5:
        sys.exit("usage: kept_settings.py [--summary] commands.txt keytables.txt pages.txt "
                 "[kept_settings_table.cc]")
    commands_path, tables_path, pages_path, output = argv[1:5]
    keeping = Keeping(commands_path, tables_path)
    import page_table
    page_table.load(pages_path, commands_path)  # the names checked below must be well formed
    write_table(keeping, output)


if __name__ == "__main__":
    main(sys.argv)
