"""The manual pages made from the programs' help (tools/gen/man_page.py): every subcommand and
every option row of every help page reaches the page, a row whose left column fills its column
is still split from its text, Japanese text stays UTF-8, and man reads the page without a
warning. Usage: man_page_test.py Z7 Z7_UNIT_SIM"""

import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

GENERATOR = Path(__file__).resolve().parents[2] / "tools" / "gen" / "man_page.py"
sys.path.insert(0, str(GENERATOR.parent))
import man_page  # noqa: E402

PROGRAMS = sys.argv[1:3]
del sys.argv[1:3]


def make(program, folder, name):
    output = Path(folder) / name
    subprocess.run([sys.executable, str(GENERATOR), program, "9.9", str(output)], check=True)
    data = output.read_bytes()
    return (gzip.decompress(data) if name.endswith(".gz") else data).decode("utf-8")


class ManPages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        cls.pages = {program: make(program, cls.folder, Path(program).name + ".1.gz")
                     for program in PROGRAMS}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_every_subcommand_and_option_row_is_on_the_page(self):
        for program, text in self.pages.items():
            top = man_page.Help(man_page.run_help(program), program)
            helps = [top] + [man_page.Help(man_page.run_help(program, sub), sub)
                             for sub, _ in top.rows("Subcommands")]
            for sub, _ in top.rows("Subcommands"):
                self.assertIn(f".SS {man_page.roff(Path(program).name + ' ' + sub)}\n", text)
            for help in helps:
                for title, rows in help.sections:
                    if title == "Subcommands":
                        continue
                    for left, description in rows:
                        self.assertTrue(description, f"{left}: no text ({program})")
                        self.assertIn(f"\\fB{man_page.roff(left)}\\fR\n{man_page.roff(description)}",
                                      text)

    def test_rows_filling_the_column_and_continued_lines(self):
        help = man_page.Help(
            "what it is\nUsage: /x/prog [OPTIONS]\n\nOptions:\n"
            "  --listen-port N the port\n"
            "  --save-extensions FILE\n"
            "                  save the\n"
            "                  book\n"
            "  --name NAME     ＡＢ 日本語\n", "prog")
        self.assertEqual(help.synopsis, ["prog [OPTIONS]"])
        self.assertEqual(help.rows("Options"), [["--listen-port N", "the port"],
                                                ["--save-extensions FILE", "save the book"],
                                                ["--name NAME", "ＡＢ 日本語"]])

    def test_roff_escapes(self):
        self.assertEqual(man_page.roff("-h,--help a-b"), "\\-h,\\-\\-help a-b")
        self.assertEqual(man_page.roff(".hidden \\n"), "\\&.hidden \\en")
        self.assertEqual(man_page.roff("'quoted'"), "\\&'quoted'")

    @unittest.skipUnless(shutil.which("man"), "man is not installed")
    def test_man_reads_the_pages_without_warnings(self):
        for program in self.pages:
            path = Path(self.folder) / (Path(program).name + ".1.gz")
            result = subprocess.run(["man", "--warnings", "-l", str(path)], capture_output=True,
                                    env=dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80"))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stderr.decode(), "", program)


if __name__ == "__main__":
    unittest.main()
