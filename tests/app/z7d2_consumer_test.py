"""A .z7d2 written by z7 read by a real consumer, Python's xml.etree: buttons whose labels hold
"<" and ">" (the dial keys) and whose codes hold "*" and "#" come back from the parsed document,
the one-touch lines at their fixed width, and the file loads and saves again unchanged.

Usage: z7d2_consumer_test.py PATH_TO_Z7"""

import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

DECLARATION = b'<?xml version="1.0" encoding="Shift_JIS"?>\r\n'

# Lines given to the tool -> the line it must write back, as the parsed document shows it.
ONE_TOUCH = [
    ("101_03@E@*@x", "101_03@E@*@<ﾀﾞｲﾔﾙ:*    ,"),  # cut before "&#62;", padded to 27
    ("101_04@E@#@x", "101_04@E@#@<ﾀﾞｲﾔﾙ:#    ,"),
    ("101_05@E@I@x", "101_05@E@I@<ｸﾘｱ>   ,"),
    ("101_06@C@932@x", "101_06@C@932@音量ｱｯﾌﾟ      ,"),
    ("101_07@F@104@x", "101_07@F@104@内線ﾜﾝﾀｯﾁ:104 ,"),
    ("101_08@Z@Z@x", "101_08@Z@Z@変更不可        ,"),
]
LAYERS = [
    ("101_01_1@E_#@x", "101_01_1@E_#@<ﾀﾞｲﾔﾙ:#>,"),
    ("102_16_8@E_J@x", "102_16_8@E_J@<ｾﾝﾀｰｷｰ>,"),
    ("103_02_4@I_06@x", "103_02_4@I_06@<ｸﾘｱ>,"),  # the label of the button it refers to
]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(z7, *arguments):
    environment = dict(os.environ, Z7_NO_WAIT="1")
    result = subprocess.run([z7, *arguments], capture_output=True, env=environment)
    if result.returncode != 0:
        fail(f"z7 {' '.join(arguments)}: status {result.returncode}: {result.stderr.decode()}")
    return result


def parse(path):
    data = open(path, "rb").read()
    if not data.startswith(DECLARATION):
        fail(f"{path} does not begin with the Shift_JIS declaration: {data[:60]!r}")
    if not data.endswith(b"</root>"):
        fail(f"{path} does not end with </root>: {data[-20:]!r}")
    return data, ET.fromstring(data.decode("cp932"))


def lines(root, tag):
    element = root.find(tag)
    if element is None:
        fail(f"no <{tag}> element")
    return [line for line in (element.text or "").split("\n") if line]


def main(z7):
    with tempfile.TemporaryDirectory() as folder:
        given = os.path.join(folder, "given.z7d2")
        with open(given, "wb") as f:
            f.write(DECLARATION + b"<root>\r\n<i92>\r\n")
            f.write("103_06@E@I@x,\r\n".encode("cp932"))
            for line, _ in ONE_TOUCH:
                f.write((line + ",\r\n").encode("cp932"))
            f.write(b"</i92>\r\n<i14>\r\n")
            for line, _ in LAYERS:
                f.write((line + ",\r\n").encode("cp932"))
            f.write(b"</i14>\r\n</root>")
        first = os.path.join(folder, "first.z7d2")
        second = os.path.join(folder, "second.z7d2")
        run(z7, "keys", "--load", given, "--save", first, "*0002#")
        run(z7, "keys", "--load", first, "--save", second, "*0002#")

        data, root = parse(first)
        if [child.tag for child in root] != ["CHECK", "USER", "i92", "i14"]:
            fail(f"elements: {[child.tag for child in root]}")
        one_touch = lines(root, "i92")
        layers = lines(root, "i14")
        if len(one_touch) != 216 or len(layers) != 768:
            fail(f"{len(one_touch)} one-touch lines and {len(layers)} layer lines")
        for line, expected in ONE_TOUCH:
            found = [got for got in one_touch if got.startswith(line[:7])]
            if found != [expected]:
                fail(f"{line}: {found} where {expected!r} belongs")
        for line, expected in LAYERS:
            found = [got for got in layers if got.startswith(line[:9])]
            if found != [expected]:
                fail(f"{line}: {found} where {expected!r} belongs")

        # The one-touch section as bytes: 30 bytes a line, the last 29 without its comma.
        start = data.index(b"<i92>\r\n") + len(b"<i92>\r\n")
        end = data.index(b"</i92>")
        raw = data[start:end].split(b"\r\n")[:-1]
        if [len(line) for line in raw] != [28] * 215 + [27]:
            fail(f"one-touch line lengths: {sorted(set(len(line) for line in raw))}")
        if raw[-1].endswith(b",") or not all(line.endswith(b",") for line in raw[:-1]):
            fail("the commas of the one-touch lines")

        _, again = parse(second)
        if lines(again, "i92") != one_touch or lines(again, "i14") != layers:
            fail("a .z7d2 loaded and saved again differs from itself")
    print("ok")


if __name__ == "__main__":
    main(sys.argv[1])
