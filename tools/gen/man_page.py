#!/usr/bin/env python3
"""Writes the manual page of a built program from its own --help, so that the two never differ.

Usage: man_page.py PROGRAM VERSION OUTPUT [SEE_ALSO...]

PROGRAM is the built binary; its --help (and, when that lists subcommands, each subcommand's
--help) is read in the layout CLI11 prints: a description, "Usage:" lines, then sections such as
"Options:" whose rows are a left column and a description, a row's description going on in
lines indented further. SEE_ALSO names the pages the page refers to. The page is UTF-8 roff; an OUTPUT ending in .gz is compressed as Debian
installs manual pages, with no time stamp, so that the same help gives the same bytes.
"""

import gzip
import os
import re
import subprocess
import sys

USAGE = "Usage: "


def run_help(program, *words):
    args = [program, *words, "--help"]
    result = subprocess.run(args, capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode != 0:
        sys.exit(f"man_page.py: {' '.join(args)} exited with status {result.returncode}:\n"
                 + result.stderr.decode("utf-8", "replace"))
    return result.stdout.decode("utf-8")


class Help:
    """One help page: description, synopsis lines, and sections of (left column, text) rows."""

    def __init__(self, text, name):
        self.description = []
        self.synopsis = []
        self.sections = []  # (title, [[left, text], ...])
        lines = text.rstrip("\n").split("\n")
        i = 0
        while i < len(lines) and not lines[i].startswith(USAGE):
            self.description.append(lines[i])
            i += 1
        if i == len(lines):
            sys.exit(f"man_page.py: the help of {name} has no '{USAGE.strip()}' line")
        # A usage line names the program; any other line of the block goes on the line before.
        program = re.sub(r"^\S*/", "", lines[i][len(USAGE):].split(" ")[0])
        while i < len(lines) and lines[i].strip():
            line = lines[i][len(USAGE):] if lines[i].startswith(USAGE) else lines[i]
            words = line.strip()
            first = re.sub(r"^\S*/", "", words.split(" ")[0])
            if first == program and (lines[i].startswith(USAGE) or line.startswith(" ")):
                self.synopsis.append(program + words[len(words.split(" ")[0]):])
            else:
                self.synopsis[-1] += " " + words
            i += 1
        # Where a row's text starts: the indent of the lines that go on with one. A left column
        # one short of it is followed by a single space.
        indents = [len(line) - len(line.lstrip(" ")) for line in lines[i:] if line.startswith("   ")]
        column = min(indents) if indents else 0
        for line in lines[i:]:
            if not line.strip():
                continue
            if not line.startswith(" ") and line.endswith(":"):
                self.sections.append((line[:-1], []))
            elif not self.sections:
                self.description.append(line)
            elif line.startswith("  ") and not line.startswith("   "):
                left, _, text = line.strip().partition("  ")
                if not text and column and line[column - 1:column] == " ":
                    left, text = line[:column], line[column:]
                self.sections[-1][1].append([left.strip(), text.strip()])
            elif self.sections[-1][1]:
                row = self.sections[-1][1][-1]
                row[1] = (row[1] + " " + line.strip()).strip()
            else:
                sys.exit(f"man_page.py: the help of {name} has a stray line: {line!r}")
        self.description = " ".join(line.strip() for line in self.description if line.strip())

    def rows(self, title):
        for section, rows in self.sections:
            if section == title:
                return rows
        return []


def roff(text):
    """Text as roff: backslashes kept, a dash that begins an option a minus, no line taken for
    a request."""
    text = text.replace("\\", "\\e")
    text = re.sub(r"(^|[\s\[(|,])-", lambda m: m.group(1) + "\\-", text)
    text = re.sub(r"(?<=\\-)-", "\\-", text)
    return "\\&" + text if text[:1] in (".", "'") else text


def sentence(text):
    text = text[:1].upper() + text[1:]
    return text if text.endswith((".", ")", ":")) else text + "."


def synopsis(lines, words):
    """Usage lines, each with its program and subcommand words in bold and its continued lines
    indented."""
    out = ".PP\n.ad l\n.in +4n\n"
    for line in lines:
        head = " ".join(line.split(" ")[:words])
        out += f".ti -4n\n\\fB{roff(head)}\\fR{roff(line[len(head):])}\n.br\n"
    return out + ".in\n.ad b\n"


def rows_roff(rows):
    out = ""
    for left, text in rows:
        out += f".TP\n\\fB{roff(left)}\\fR\n{roff(text)}\n"
    return out


def page(program, version, see_also):
    name = os.path.basename(program)
    top = Help(run_help(program), name)
    summary = top.description
    # "name: what it is" is CLI11's description line; the NAME section wants only what it is.
    if summary.startswith(name + ":"):
        summary = summary[len(name) + 1:].strip()
    out = (f'.TH {name.upper()} 1 "" "{name} {version}" "User Commands"\n.nh\n'
           f".SH NAME\n{roff(name)} \\- {roff(summary)}\n.SH SYNOPSIS\n"
           + synopsis(top.synopsis, 1))
    subcommands = [left for left, _ in top.rows("Subcommands")]
    if subcommands:
        out += (f".SH DESCRIPTION\n{roff(sentence(summary))}\n.PP\n"
                f"Each subcommand's own help is \\fB{roff(name)} \\fISUBCOMMAND\\fB \\-\\-help\\fR."
                f"\n")
    else:
        out += f".SH DESCRIPTION\n{roff(sentence(summary))}\n"
    for title, rows in top.sections:
        if title != "Subcommands":
            out += f".SH {roff(title.upper())}\n" + rows_roff(rows)
    if subcommands:
        out += subcommand_sections(program, name, subcommands)
    if see_also:
        out += ".SH SEE ALSO\n" + ",\n".join(f"\\fB{roff(other)}\\fR(1)" for other in see_also) + "\n"
    return out


def subcommand_sections(program, name, subcommands):
    helps = [Help(run_help(program, sub), f"{name} {sub}") for sub in subcommands]
    # The options every subcommand takes are told once.
    shared = [row for row in helps[0].rows("Options")
              if all(row in other.rows("Options") for other in helps)]
    out = ".SH SUBCOMMANDS\n"
    for sub, help in zip(subcommands, helps):
        out += f".SS {roff(name + ' ' + sub)}\n" + synopsis(help.synopsis, 2)
        out += ".PP\n" + roff(sentence(help.description)) + "\n"
        for title, rows in help.sections:
            own = [row for row in rows if row not in shared]
            if own:
                out += f".PP\n{roff(title)}:\n.RS\n" + rows_roff(own) + ".RE\n"
    if shared:
        out += ".SH OPTIONS OF EVERY SUBCOMMAND\n" + rows_roff(shared)
    return out


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__.split("\n\n")[1])
    program, version, output = sys.argv[1:4]
    text = page(program, version, sys.argv[4:]).encode("utf-8")
    if output.endswith(".gz"):
        with open(output, "wb") as file:
            with gzip.GzipFile(filename="", mode="wb", fileobj=file, mtime=0,
                               compresslevel=9) as packed:
                packed.write(text)
    else:
        with open(output, "wb") as file:
            file.write(text)


if __name__ == "__main__":
    main()
