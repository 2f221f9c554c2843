"""data/pages.txt -> the PageTable (page_table.cc, page_table_sizes.h) and the seed page files.

    page_table.py table pages.txt commands.txt page_table.cc page_table_sizes.h
    page_table.py web pages.txt commands.txt WEBROOT

The catalogue lists the 30 page groups, their pages and each page's items (see its header
comment). Both modes check it whole first: group and page numbering, the formats and their
ranges, that every "h" name is a command with that many address fields, that no command that
asks for a confirmation or reaches memory directly is on a page, that no name on a page is a
prefix of the name after it, that every page file name addresses its own page, and that every
command with a handler is on a page of each group whose command list holds it, in command order.
The web mode writes every page file and the menu page under WEBROOT/hoshu/ (page_files.py).""" 

import re
import sys
from pathlib import Path

from command_table import COMMAND_LINE, parse_fields
import command_names
import page_files
from common import ENGINE, data_lines, fail, write_if_changed
import kept_settings

GROUPS = 30
MOST_DIMENSIONS = 4
HIGHEST_VALUE = 0xFFFF
# Commands that ask "Y:1/N:0" or read and write memory cells: a page must never post them.
PLACEHOLDER_GROUP = 60  # the group of the numbers without a command
HANDLED = set()  # the commands that a group serves (filled by load_commands)
ROWS = {}  # command -> its group and first parameter (filled by load_commands)
SENTINEL = 999999  # the selector's stand-in in the names of a selector page (page.js)
OFF_PAGE = {"0007", "0034", "169", "9327", "9361", "9520", "0023", "0024"}
CONVERSION = re.compile(r"%(0?\d*)d")
GROUP_LINE = re.compile(r"group\s+(\d+)\s+(\S+)\s+(\d+)((?:\s+(?!title=)\w+=\S+)*)\s+title=(\S.*)")
PAGE_LINE = re.compile(r"page\s+(\d+)(\s+seed)?")


class Item:
    def __init__(self, fmt, sets, order, fixed, slices, line):
        self.format, self.sets, self.order, self.fixed = fmt, sets, order, fixed
        self.slices, self.line = slices, line
        self.dimensions = len(CONVERSION.findall(fmt))

    @property
    def set_count(self):
        return len(self.sets) // max(self.slices, 1)

    @property
    def slice_field(self):
        if self.fixed is not None:
            return -self.fixed
        return self.slices if self.slices > 1 else 1

    def names(self, selector=0, slice_number=1):
        """The field names in enumeration order (a fixed dimension holds `selector`)."""
        if not self.sets:
            return [self.format]
        sets = self.sets[(slice_number - 1) * self.set_count:slice_number * self.set_count]
        out = []
        for ranges in sets:
            values = [r[0] for r in ranges]
            if self.fixed is not None:
                values[self.fixed] = selector
            loops = [d for d in self.order[:self.dimensions] if d != self.fixed]

            def walk(level):
                if level < 0:
                    out.append(self.format % tuple(values))
                    return
                d = loops[level]
                for v in range(ranges[d][0], ranges[d][1] + 1):
                    values[d] = v
                    walk(level - 1)

            walk(len(loops) - 1)
        return out


class Page:
    def __init__(self, group, number, seed, file_name, script_name):
        self.group, self.number, self.seed = group, number, seed
        self.file_name, self.script_name = file_name, script_name
        self.items = []


def parse_range(text, source, number):
    match = re.fullmatch(r"(\d+)(?:-(\d+))?", text)
    if not match:
        fail(source, number, f"range {text!r} is not N or N-M")
    low, high = int(match.group(1)), int(match.group(2) or match.group(1))
    if low > high or high > HIGHEST_VALUE:
        fail(source, number, f"range {text!r}: low above high or beyond {HIGHEST_VALUE}")
    return (low, high)


def parse_item(text, source, number):
    words = text.split()
    fmt, options, sets = words[0], {}, []
    for word in words[1:]:
        if "=" in word:
            key, value = word.split("=", 1)
            if key not in ("order", "fixed", "slices"):
                fail(source, number, f"unknown option {key!r}")
            options[key] = value
        else:
            sets.append([parse_range(r, source, number) for r in word.split(",")])
    conversions = CONVERSION.findall(fmt)
    if fmt.count("%") != len(conversions) or len(conversions) > MOST_DIMENSIONS:
        fail(source, number, f"format {fmt!r}: only %d and %0Nd, at most {MOST_DIMENSIONS}")
    dimensions = len(conversions)
    if bool(sets) != bool(dimensions):
        fail(source, number, f"format {fmt!r} with {dimensions} dimensions needs sets exactly then")
    for ranges in sets:
        if len(ranges) != dimensions:
            fail(source, number, f"a set of {len(ranges)} ranges for {dimensions} dimensions")
    order = [int(d) for d in options.get("order", "0,1,2,3").split(",")]
    order += [d for d in range(MOST_DIMENSIONS) if d not in order]
    if sorted(order) != list(range(MOST_DIMENSIONS)) and len(order) > MOST_DIMENSIONS:
        fail(source, number, "order must name each dimension once")
    if sorted(order[:dimensions]) != list(range(dimensions)):
        fail(source, number, f"order must name the dimensions 0-{dimensions - 1} once each")
    fixed = int(options["fixed"]) if "fixed" in options else None
    if fixed is not None and not 0 <= fixed < dimensions:
        fail(source, number, f"fixed dimension {fixed} outside the format's dimensions")
    slices = int(options.get("slices", "1"))
    if slices < 1 or len(sets) % slices:
        fail(source, number, f"{len(sets)} sets do not make {slices} slices of equal size")
    if slices > 1 and fixed is not None:
        fail(source, number, "an item is either sliced or fixed by the selector")
    return Item(fmt, sets, order, fixed, slices, number)


def load_commands(path):
    commands = {}
    for number, text in data_lines(path):
        match = COMMAND_LINE.fullmatch(text.strip())
        if not match:
            continue
        fields = match.groups()
        commands[fields[0]] = (
            int(fields[1], 0),
            parse_fields(fields[2], "address", path, number),
            parse_fields(fields[3], "data", path, number),
        )
        ROWS[fields[0]] = {"group": fields[5], "p10": int(fields[6], 0)}
        if fields[5] not in (str(PLACEHOLDER_GROUP), "-"):
            HANDLED.add(fields[0])
    return commands


def command_key(command):
    """Command-table order: the four-digit 0NNN block, then 100-899, then 9NNN."""
    if len(command) == 4:
        return (0 if command[0] == "0" else 2, int(command))
    return (1, int(command))


def parse_command_ranges(text, source, number):
    """commands=0000-0999,9470: the command numbers whose pages the group holds."""
    ranges = []
    for part in filter(None, text.split(",")):
        match = re.fullmatch(r"(\d{3,4})(?:-(\d{3,4}))?", part)
        if not match or (match.group(2) and len(match.group(2)) != len(match.group(1))):
            fail(source, number, f"commands: {part!r} is not N or N-M of one width")
        low, high = command_key(match.group(1)), command_key(match.group(2) or match.group(1))
        if low > high:
            fail(source, number, f"commands: {part!r} runs backwards")
        ranges.append((low, high))
    return ranges


def check_coverage(groups, pages, source):
    """Every command with a handler (those never on a page excepted) lies in the command list of
    at least one group and is on a page of each such group; within a group, and across the pages
    of every group, commands stand in command-table order."""
    homes = {}
    for g in groups:
        for command in HANDLED:
            if any(lo <= command_key(command) <= hi for lo, hi in g["commands"]):
                homes.setdefault(command, []).append(g)
    for command in sorted(HANDLED - OFF_PAGE, key=command_key):
        if command not in homes:
            fail(source, 0, f"command {command} has a handler but no group lists it (commands=)")
    for g in groups:
        seen, last = set(), None
        for p in g["list"]:
            for item in p.items:
                if not item.format.startswith("h"):
                    continue
                probe = item.names(selector=101)[0] if item.sets else item.format
                command = command_of(probe)[0]
                if g["commands"] and not any(lo <= command_key(command) <= hi
                                             for lo, hi in g["commands"]):
                    fail(source, item.line, f"command {command} is outside group {g['number']}'s "
                         "commands")
                if last is not None and command_key(command) < command_key(last):
                    fail(source, item.line, f"command {command} after {last}: a group keeps "
                         "command order")
                last = command
                seen.add(command)
        for command in homes:
            if g in homes[command] and command not in OFF_PAGE and command not in seen:
                fail(source, g["line"], f"command {command} is on no page of group {g['number']}")


def command_of(name):
    """The command number of an "h" name and its address segments ("s" counts twice)."""
    match = re.fullmatch(r"h(\d{4}|\d{3})((?:_\d+s?)*)(?:n(\d))?", name)
    if not match or (len(match.group(1)) == 4) != (match.group(1)[0] in "09"):
        return None, 0, None
    segments = re.findall(r"_\d+(s?)", match.group(2))
    return match.group(1), sum(2 if s else 1 for s in segments), match.group(3)


def load(pages_path, commands_path):
    commands = load_commands(commands_path)
    groups, pages = [], []
    group = page = None
    for number, text in data_lines(pages_path):
        text = text.strip()
        if text.startswith("group "):
            match = GROUP_LINE.fullmatch(text)
            if not match:
                fail(pages_path, number,
                     "expected: group <number> <file stem> <pages> [key=value]... title=<title>")
            options = dict(w.split("=", 1) for w in match.group(4).split())
            group = {"number": int(match.group(1)), "stem": match.group(2),
                     "pages": int(match.group(3)), "first": int(options.pop("first", "1")),
                     "html": options.pop("html", None), "line": number, "list": [],
                     "commands": parse_command_ranges(options.pop("commands", ""), pages_path,
                                                      number),
                     "title": match.group(5).strip()}
            if options:
                fail(pages_path, number, f"unknown group option {sorted(options)[0]!r}")
            if group["number"] != len(groups) + 1:
                fail(pages_path, number, f"group {group['number']} out of order")
            groups.append(group)
            page = None
        elif text.startswith("page "):
            match = PAGE_LINE.fullmatch(text)
            if not match or group is None:
                fail(pages_path, number, "expected: page <n> [seed] inside a group")
            if int(match.group(1)) != len(group["list"]) + 1:
                fail(pages_path, number, f"page {match.group(1)} out of order")
            mm = group["first"] + len(group["list"])
            stem = f"{group['stem']}_{mm:02d}m"
            file_name = group["html"] or f"{stem}.html"
            page = Page(group["number"], int(match.group(1)), bool(match.group(2)), file_name,
                        f"{stem}.js")
            group["list"].append(page)
            pages.append(page)
        else:
            if page is None:
                fail(pages_path, number, "an item outside a page")
            page.items.append(parse_item(text, pages_path, number))
    if len(groups) != GROUPS:
        fail(pages_path, 0, f"{len(groups)} groups, the table has {GROUPS}")
    starts, total = [], 0
    for g in groups:
        if len(g["list"]) != g["pages"]:
            fail(pages_path, g["line"], f"group {g['number']} says {g['pages']} pages, "
                 f"lists {len(g['list'])}")
        starts.append(total)
        total += g["pages"]
    for index, p in enumerate(pages):
        check_page(p, commands, pages_path)
        # The script name must lead MakePageData to this very page.
        match = re.match(r"(\d+)\D*_(\d+)", p.script_name)
        if not match:
            fail(pages_path, 0, f"{p.script_name}: no group and page number")
        addressed = starts[int(match.group(1)) - 1] + int(match.group(2)) - 1
        if addressed != index:
            fail(pages_path, 0, f"{p.script_name} addresses page {addressed + 1} of the table, "
                 f"not {index + 1}")
    check_coverage(groups, pages, pages_path)
    return groups, pages, commands


def check_page(page, commands, source):
    names = []
    for item in page.items:
        for name in item.names(selector=101) if item.slices == 1 else item.names():
            names.append((name, item.line))
        if not item.format.startswith("h"):
            continue
        probe = item.names(selector=101)[0] if item.sets else item.format
        command, segments, field = command_of(probe)
        if command is None or command not in commands:
            fail(source, item.line, f"{item.format}: not the name of a known command")
        if command in OFF_PAGE:
            fail(source, item.line, f"command {command} asks for a confirmation or reaches "
                 "memory: it is on no page")
        kind, address, data = commands[command]
        # A display without data fields whose one address field may be shorter than its most
        # digits is read with an "s": the "#" that ends the field before the "#" that shows.
        # Such a field is only shown, never posted.
        shown_early = (not data and len(address) == 1 and address[0] >> 4 != address[0] & 0x0F
                       and item.format.endswith("s"))
        if segments != len(address) + (1 if shown_early else 0):
            fail(source, item.line, f"{item.format}: {segments} address segments, command "
                 f"{command} has {len(address)}")
        if (field is not None) != (len(data) > 1):
            fail(source, item.line, f"{item.format}: a field number exactly when the command "
                 f"has several data fields ({len(data)})")
    for (name, line), (after, _) in zip(names, names[1:]):
        if after.startswith(name):
            fail(source, line, f"{name} is a prefix of the name after it, {after}")


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"' if text else "nullptr"


def write_table(groups, pages, output, sizes_output):
    out = ["// Generated from data/pages.txt by tools/gen/page_table.py; do not edit.",
           '#include "bridge/page_table.h"', "", "namespace z7 {", "namespace {", ""]
    for index, p in enumerate(pages):
        rows = []
        for k, item in enumerate(p.items):
            ranges = "nullptr"
            if item.sets:
                pairs = ", ".join(f"{{{lo}, {hi}}}" for ranges_ in item.sets for lo, hi in ranges_)
                out.append(f"constexpr PageRange kRanges{index}_{k}[] = {{{pairs}}};")
                ranges = f"kRanges{index}_{k}"
            order = ", ".join(str(d) for d in item.order[:MOST_DIMENSIONS])
            rows.append(f"    {{{cpp_string(item.format)}, nullptr, {item.set_count if item.sets else 0}, "
                        f"{item.dimensions}, {item.slice_field}, {{{order}}}, {ranges}}},")
        out.append(f"constexpr PageItem kPage{index}[] = {{  // {p.script_name}")
        out.extend(rows)
        out.append("    {},")
        out.append("};")
    out += ["", "}  // namespace", "", "const PageItem* const kPageTable[kPages] = {"]
    out += [f"    kPage{i}," for i in range(len(pages))]
    out += ["};", "", "}  // namespace z7", ""]
    write_if_changed(output, "\n".join(out))
    counts = ", ".join(str(g["pages"]) for g in groups)
    sizes = ["// Generated from data/pages.txt by tools/gen/page_table.py; do not edit.",
             "#pragma once", "", "namespace z7 {", "",
             f"inline constexpr int kPageGroups = {len(groups)};",
             f"inline constexpr int kPages = {len(pages)};",
             f"inline constexpr int kGroupPageCounts[kPageGroups] = {{{counts}}};", "",
             "}  // namespace z7", ""]
    write_if_changed(sizes_output, "\n".join(sizes))


# ---- page files -------------------------------------------------------------------------------

def write_web(groups, pages, commands, pages_path, commands_path, root):
    folder = Path(commands_path).parent
    names, item_names = command_names.load(folder / "command_names.txt", commands_path)
    catalogue = page_files.Catalogue(
        groups, pages, commands, ROWS, page_files.load_checks(folder / "settings.txt"),
        page_files.load_small_values(folder / "small_values.txt"),
        names,
        kept_settings.Keeping(commands_path, folder / "keytables.txt"), item_names)
    page_files.write_pages(catalogue, root)


def main(argv):
    mode, pages_path, commands_path = argv[1], argv[2], argv[3]
    groups, pages, commands = load(pages_path, commands_path)
    if mode == "table":
        write_table(groups, pages, argv[4], argv[5])
    elif mode == "web":
        write_web(groups, pages, commands, pages_path, commands_path, argv[4])
    else:
        sys.exit(f"unknown mode {mode!r}: table or web")


if __name__ == "__main__":
    main(sys.argv)
