"""The page catalogue (data/pages.txt) and its compiler: the 30 groups with their page counts,
the rows the pages are built around, and the mistakes the compiler must refuse, each of which
would make a page post a field into the wrong setting."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "gen" / "page_table.py"
PAGES = ROOT / "data" / "pages.txt"
COMMANDS = ROOT / "data" / "commands.txt"
sys.path.insert(0, str(GENERATOR.parent))
import page_table  # noqa: E402

GROUP_PAGES = [34, 1, 24, 34, 4, 20, 13, 17, 23, 8, 1, 3, 22, 8, 16, 1, 2, 1, 1, 1, 5, 3, 3, 23,
               1, 14, 10, 5, 6, 1]


def item_line(page, format_):
    return next(item for item in page.items if item.format == format_)


class Catalogue(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.groups, cls.pages, _ = page_table.load(str(PAGES), str(COMMANDS))

    def test_groups_have_their_page_counts(self):
        self.assertEqual([g["pages"] for g in self.groups], GROUP_PAGES)
        self.assertEqual(len(self.pages), 305)

    def test_rows_the_pages_are_built_around(self):
        first = self.pages[0]
        self.assertEqual([i.format for i in first.items], ["h0000", "h0001_%d", "h0002"])
        self.assertEqual(item_line(first, "h0001_%d").sets, [[(1, 2)]])
        # The paired numbers and the three-field entry, wherever command order puts them.
        group_one = [p for p in self.pages if p.group == 1]
        paired = next(item_line(p, "h0082_%d") for p in group_one
                      if any(i.format == "h0082_%d" for i in p.items))
        self.assertEqual(len(paired.sets), 36)
        self.assertEqual([s[0] for s in paired.sets[:4]], [(101, 101), (700, 700), (102, 102),
                                                            (701, 701)])
        entry = next(item_line(p, "h0070_%dn%d") for p in group_one
                     if any(i.format == "h0070_%dn%d" for i in p.items))
        self.assertEqual(entry.sets, [[(1, 2), (1, 3)]])
        layer = next(p for p in self.pages if p.script_name.startswith("18"))
        item = layer.items[0]
        self.assertEqual(item.format, "i14_%03d_%02d_%dn%d")
        self.assertEqual(item.fixed, 0)
        self.assertEqual([s[1:] for s in item.sets], [[(1, 16), (1, 4), (1, 2)],
                                                       [(1, 16), (5, 8), (1, 2)]])
        extension_book = self.pages[sum(GROUP_PAGES[:22])]
        self.assertEqual(extension_book.script_name, "17tel_14m.js")
        self.assertEqual(extension_book.items[0].format, "m072_%dn%d")
        names = extension_book.items[0].names()
        self.assertEqual(names[:4], ["m072_101n1", "m072_101n2", "m072_101n3", "m072_102n1"])
        self.assertEqual(self.pages[-1].items[0].format, "cmd")

    def test_no_page_posts_a_confirmation_or_memory_command(self):
        for page in self.pages:
            for item in page.items:
                for off_page in page_table.OFF_PAGE:
                    self.assertFalse(item.format.startswith("h" + off_page + "_") or
                                     item.format == "h" + off_page, item.format)


class Refusals(unittest.TestCase):
    def compile_with(self, old, new):
        text = PAGES.read_text(encoding="utf-8")
        self.assertIn(old, text)
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder) / "pages.txt"
            source.write_text(text.replace(old, new, 1), encoding="utf-8")
            return subprocess.run(
                [sys.executable, str(GENERATOR), "table", str(source), str(COMMANDS),
                 str(Path(folder) / "t.cc"), str(Path(folder) / "t.h")],
                capture_output=True, text=True)

    def test_the_catalogue_compiles(self):
        result = self.compile_with("h0000\n", "h0000\n")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_mistakes_are_refused_with_their_line(self):
        cases = [
            ("h0002\n", "h0007\n", "confirmation"),           # asks Y/N
            ("h0002\n", "h0023\n", "confirmation"),           # reaches memory
            ("h0002\n", "h0000_%d 1-2\n", "address segments"),  # 0000 has no address field
            ("h0001_%d                 1-2\n", "h0001_%d 1 10\n", "prefix"),  # h0001_1, h0001_10
            ("h0070_%dn%d              1-2,1-3 order=1,0\n", "h0070_%d 1-2\n", "field number"),
            ("group 2 02hosyu 1 ", "group 2 02hosyu 2 ", "pages"),
            # Every command with a handler on a page of its group, in command order.
            ("h0003\n", "\n", "on no page"),
            ("h0003\nh0006_%02d               0-15\n", "h0006_%02d 0-15\nh0003\n",
             "command order"),
            ("h0003\n", "h0003\nh189\n", "outside group 1"),
            (" commands=9400-9499 ", " ", "no group lists it"),
            ("h0001_%d                 1-2\n", "h0001_%d 2-1\n", "low above high"),
            ("h0001_%d                 1-2\n", "h0001_%s 1-2\n", "only %d"),
        ]
        for old, new, message in cases:
            result = self.compile_with(old, new)
            self.assertNotEqual(result.returncode, 0, new)
            self.assertIn(message, result.stderr, new)
            self.assertIn("pages.txt:", result.stderr, new)


if __name__ == "__main__":
    unittest.main()
