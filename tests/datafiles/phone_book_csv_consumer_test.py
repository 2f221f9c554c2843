"""A phone-book .csv written by z7 read by a real consumer, Python's csv module decoding CP932:
a full book of 10,000 entries with kanji names, half-width kana readings and a name holding a
comma loaded from a spreadsheet-style file (quoted fields, LF line ends) comes back row for row
after the 192-byte USER record.

Usage: phone_book_csv_consumer_test.py PATH_TO_Z7"""

import csv
import io
import os
import subprocess
import sys
import tempfile

HEADER = ["短縮番号", "電話番号", "名前", "ヨミガナ", "用途", "短縮G", "外線G"]
NAMES = [("山田", "ﾔﾏﾀﾞ"), ("鈴木商店", "ｽｽﾞｷｼｮｳﾃﾝ"), ("表ソ能", "ﾋｮｳｿﾉｳ"), ("a,b", "AB")]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def main():
    z7 = sys.argv[1]
    rows = []
    for n in range(10000):
        name, reading = NAMES[n % len(NAMES)]
        rows.append([str(n), "03%08d" % n, name, reading, str(1 + n % 8),
                     "%02d" % (17 if n % 8 == 7 else 1 + n % 15), str(n % 7)])
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "in.csv")
        with open(source, "w", encoding="cp932", newline="") as file:
            writer = csv.writer(file, quoting=csv.QUOTE_ALL, lineterminator="\n")
            writer.writerow(HEADER)
            writer.writerows(reversed(rows))  # any row order
        result = subprocess.run([z7, "phonebook", "list", "--count", "1", "--load", source,
                                 "--save", os.path.join(folder, "out.csv")],
                                capture_output=True, env=dict(os.environ, Z7_NO_WAIT="1"))
        # The only notes are the commas the store blanks, one a name that holds one.
        notes = result.stderr.decode("utf-8").splitlines()
        unexpected = [note for note in notes if not note.endswith("a comma becomes a space")]
        if result.returncode != 0 or unexpected or len(notes) != 2500:
            fail("z7 failed: %r" % (unexpected[:3] or len(notes)))
        with open(os.path.join(folder, "out.csv"), "rb") as file:
            data = file.read()
    if data[0:1] != b"2" or data[190:192] != b"\r\n":
        fail("the file does not begin with a USER record")
    read = list(csv.reader(io.StringIO(data[192:].decode("cp932"), newline="")))
    if read[0] != HEADER:
        fail("header %r" % read[0])
    if len(read) != 10001:
        fail("%d rows" % (len(read) - 1))
    for n, row in enumerate(read[1:]):
        expected = list(rows[n])
        expected[0] = "%04d" % n
        expected[2] = expected[2].replace(",", " ")  # the entry store blanks delimiters
        if row != expected:
            fail("row %d: %r, expected %r" % (n, row, expected))
    print("ok: 10000 rows")


main()
