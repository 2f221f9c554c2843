"""The index of the editor's own pages (tools/gen/editor_pages.py): which extension each field
addresses, so that the extension page gathers exactly the fields of its extension, and the
index made from the page files as written, in their order."""

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "gen"))
import editor_pages  # noqa: E402


class FakeCatalogue:
    checks = {"0629": ["ext", "ext?", "*"], "0070": ["1-2", "0-99", "0-12", "0-31"],
              "0107": ["1-999", "0-1"]}


class FakePage:
    def __init__(self, number, file_name):
        self.number, self.file_name = number, file_name


class AddressedExtension(unittest.TestCase):
    def test_the_first_address_decides(self):
        cases = [
            ("h0629_102s", False, 102),      # a table setting whose first field is an extension
            ("h0629_102s_03", False, 102),
            ("h0070_1_02n3", False, 0),      # first field 1-2: no extension
            ("h0107_102", False, 0),         # three digits of another kind of number
            ("h0082_102", False, 102),       # a family without a check: three digits of one
            ("h0082_700", False, 0),         # three digits, but no extension number
            ("h0082_161", False, 0),         # past the last extension of the hundred
            ("m072_102n2", False, 102),      # the extension directory
            ("m071_456n1", False, 456),
            ("m070_0102n1", False, 0),       # the phone book
            ("i92_999999_01n2", True, editor_pages.SELECTED),
            ("t102n2", False, 0),            # typed names are posted by their own page
        ]
        for name, fixed, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(
                    editor_pages.addressed_extension(FakeCatalogue(), name, fixed), expected)


class PageIndex(unittest.TestCase):
    def test_fields_in_page_order_and_pages_without_fields_left_out(self):
        group = {"title": "T", "list": [None, None]}
        lines = ['<tr><td><input class="z7v" name="h0629_101s" size="4"></td></tr>',
                 '<tr><td><span class="z7v" data-name="m071_102n1"></span></td></tr>',
                 '<tr><td><input type="checkbox" class="z7box" data-for="h0629_101s"></td></tr>',
                 '<input class="z7v" data-fixed="3" name="i92_999999_01n2">']
        written = [(group, FakePage(1, "a_01m.html"), lines),
                   (group, FakePage(2, "a_02m.html"), ["<p>notes only</p>"])]
        index = editor_pages.page_index(FakeCatalogue(), written)
        self.assertEqual(index, [{"f": "a_01m.html", "t": "T (1/2)",
                                  "n": ["h0629_101s", "m071_102n1", "i92_999999_01n2"],
                                  "x": [101, 102, editor_pages.SELECTED]}])


if __name__ == "__main__":
    unittest.main()
