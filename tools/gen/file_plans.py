"""data/file_plans.txt -> file_plan_table.cc: how the data-set reader carries out a command.

Each line is `<numbers> <digits> <head> <plan> [<text> [<ranges>]]`; a row naming several command
numbers becomes one rule per number, in file order (the reader takes the first rule that
matches)."""

import re
import sys

from common import data_lines, fail, write_if_changed

LINE = re.compile(r"\s*([0-9,]+)\s+(-|[0-9?]+)\s+(\d+)\s+([a-z-]+)(?:\s+(\S+))?(?:\s+(\S+))?\s*")
NUMBER = re.compile(r"[09]\d{3}|[1-8]\d{2}")
RANGE = re.compile(r"(\d{3})-(\d{3})")
PLANS = {
    "resets": "kResets",
    "instead": "kInstead",
    "reset-head": "kResetHead",
    "cut-first": "kCutFirst",
    "group-digit": "kGroupDigit",
    "clear": "kClear",
    "store-button": "kStoreButton",
    "clear-write": "kClearAndWrite",
    "write": "kWrite",
}
TEXT_PLANS = {"resets", "instead", "reset-head"}
HEAD_PLANS = {"reset-head", "cut-first"}
MOST_RANGES = 4  # the header sizes the array
MOST_DIGITS = 7
MOST_TEXT = 15

source, output = sys.argv[1], sys.argv[2]
rules = []
rows = 0
for line_number, line in data_lines(source):
    match = LINE.fullmatch(line)
    if not match:
        fail(source, line_number, "expected: <numbers> <digits> <head> <plan> [<text> [<ranges>]]")
    numbers, digits, head, plan, text, ranges = match.groups()
    head = int(head)
    digits = "" if digits == "-" else digits
    if plan not in PLANS:
        fail(source, line_number, f"{plan!r} is no plan ({', '.join(PLANS)})")
    if (text is not None) != (plan in TEXT_PLANS):
        fail(source, line_number, f"plan {plan} " + ("takes a text" if plan in TEXT_PLANS else "takes no text"))
    if (ranges is not None) != (plan == "resets"):
        fail(source, line_number, "only resets take ranges, and they must")
    if (head > 0) != (plan in HEAD_PLANS):
        fail(source, line_number, f"plan {plan} " + ("cuts at a head" if plan in HEAD_PLANS else "takes no head"))
    if len(digits) > MOST_DIGITS:
        fail(source, line_number, f"digits {digits!r} longer than {MOST_DIGITS}")
    text = text or ""
    if len(text) > MOST_TEXT:
        fail(source, line_number, f"text {text!r} longer than {MOST_TEXT} characters")
    if plan == "resets" and (text.count("%03d") != 1 or text.count("%") != 1):
        fail(source, line_number, "a resets text takes the extension once, as %03d")
    if plan in TEXT_PLANS and not text.endswith("#"):
        fail(source, line_number, f"text {text!r} does not end in \"#\"")
    if plan in ("resets", "instead") and not text.startswith("*"):
        fail(source, line_number, f"text {text!r} is no command string (it starts with \"*\")")
    spans = []
    for span in (ranges or "").split(",") if ranges else []:
        found = RANGE.fullmatch(span)
        if not found or int(found.group(1)) > int(found.group(2)):
            fail(source, line_number, f"{span!r} is no range of extensions (first-last)")
        spans.append((int(found.group(1)), int(found.group(2))))
    if len(spans) > MOST_RANGES:
        fail(source, line_number, f"more than {MOST_RANGES} ranges")
    for number in numbers.split(","):
        if not NUMBER.fullmatch(number):
            fail(source, line_number, f"{number!r} is no command number")
        rules.append((number, digits, head, PLANS[plan], text, spans))
    rows += 1

out = [
    "// Generated from data/file_plans.txt; do not edit.",
    '#include "datafiles/file_command_plan.h"',
    "",
    "namespace z7 {",
    "",
    f"// {rows} rows of the data file.",
    "const FilePlanRule kFilePlanRules[] = {",
]
for number, digits, head, plan, text, spans in rules:
    ranges = ", ".join(f"{{{first}, {last}}}" for first, last in spans)
    out.append(f'    {{"{number}", "{digits}", {head}, FilePlan::{plan}, "{text}", {{{ranges}}}, {len(spans)}}},')
out += [
    "};",
    f"const int kFilePlanRuleCount = {len(rules)};",
    f"const int kFilePlanRows = {rows};",
    "",
    "}  // namespace z7",
]
write_if_changed(output, "\n".join(out) + "\n")
