"""A .z7d1 written by z7 read by a real consumer, Python's xml.etree: a state changed through
commands of every family, and user information holding characters XML must escape, come back
from the parsed document, each change in its own section.

Usage: z7d1_consumer_test.py PATH_TO_Z7"""

import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

DECLARATION = b'<?xml version="1.0" encoding="Shift_JIS"?>\r\n'

# key string typed -> (section, record line it must leave there)
CHANGES = [
    ("*00020#", "h0002", "0"),                            # bit setting
    ("*06071#", "h0607", "1"),                            # small value
    ("*1891#", "h189", "1"),                              # small value
    ("*00712123#", "h0071", "2@123,"),                    # table setting
    ("*3610121234#", "h361", "01_2@1234,"),               # table setting, two addresses
    ("*93210011100200#", "h9321", "001_1@100@200,"),      # two data fields
    ("*0030101#01710#", "h0030", "101s01@710,"),          # button assignment
    ("*0082101501#", "h0082", "101@501,"),                # number assignment
    ("*94003192168001020#", "h9400", "3@192168001020,"),  # network address
    ("*940408080#", "h9404", "08080"),                    # port, a section of one line
    ("*6010105#", "h601", "01@05,"),                      # entity rows
    ("*6190101112#", "h619", "01_01_1@12,"),
    ("*00840203456#", "h0084", "02_03@456,"),             # written twice
    ("*830212345678#", "h830", "2@1@2@345@678,"),         # held back until after 831
    ("*922511#", "h9225", "1@1,"),
    ("*0089015678#", "h0089", "01@5678,"),
    ("*008002#", "h0082", "101@00,"),                     # the synthesized block
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def load(path):
    data = open(path, "rb").read()
    if not data.startswith(DECLARATION):
        fail(f"{path} does not begin with the Shift_JIS declaration: {data[:60]!r}")
    if not data.endswith(b"</root>"):
        fail(f"{path} does not end with </root>: {data[-20:]!r}")
    return ET.fromstring(data.decode("cp932"))


def sections(root):
    return [(child.tag, [line for line in (child.text or "").split("\n") if line])
            for child in root]


def main(z7):
    environment = dict(os.environ, Z7_NO_WAIT="1")
    with tempfile.TemporaryDirectory() as folder:
        changed = os.path.join(folder, "changed.z7d1")
        subprocess.run([z7, "keys", "--save", changed] + [keys for keys, _, _ in CHANGES],
                       check=True, stdout=subprocess.DEVNULL, env=environment)
        root = load(changed)
        found = sections(root)
        names = [name for name, _ in found]
        if names[:2] != ["CHECK", "USER"]:
            fail(f"the document begins with {names[:2]}")
        if not re.fullmatch(r"\d{8}", root.find("CHECK").text.strip()):
            fail(f"CHECK holds {root.find('CHECK').text!r}")
        for name in names[2:]:
            if not re.fullmatch(r"h\d{3,4}", name):
                fail(f"unexpected element {name}")
        if names.count("h0082") != 2 or names.count("h0084") != 2 or names.count("h0085") != 2:
            fail("h0082, h0084 and h0085 must each stand twice")
        if names[-3:] != ["h9452", "h0084", "h0085"]:
            fail(f"the document ends with {names[-3:]}")
        if names[names.index("h831") + 1] != "h830" or names.index("h830") < names.index("h831"):
            fail("h830 must follow h831")
        for keys, name, line in CHANGES:
            if not any(section == name and line in lines for section, lines in found):
                fail(f"{keys}: no line {line!r} in {name}")
        repeats = [lines for section, lines in found if section == "h0084"]
        if repeats[0] != repeats[1]:
            fail("the two h0084 elements differ")

        user = os.path.join(folder, "user.z7d1")
        company, memo = "ＡＢ商事 & <Co>", "設置 & 保守\n2行目"
        subprocess.run([z7, "user", "set", "--company", company, "--area-code", "03",
                        "--phone", "12345678", "--memo", memo, "--save", user], check=True,
                       env=environment)
        record = load(user).find("USER").text.strip("\n").replace("\n", "\r\n")
        record = record.encode("cp932")
        if len(record) != 190:
            fail(f"the USER record is {len(record)} bytes")
        fields = {
            "company": record[13:37], "phone": record[63:79], "area code": record[79:85],
            "memo": record[113:185],
        }
        expected = {
            "company": company, "phone": "12345678", "area code": "03",
            "memo": memo.replace("\n", "\r\n"),
        }
        for field, value in expected.items():
            if fields[field].decode("cp932").rstrip(" ") != value:
                fail(f"{field}: {fields[field]!r}")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
