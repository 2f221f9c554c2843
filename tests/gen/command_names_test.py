"""The setting names (data/command_names.txt) and their compiler: every command of the command
table is named within the byte limit, and the mistakes that would leave a setting unnamed or
named after another are refused with their line."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "gen" / "command_names.py"
NAMES = ROOT / "data" / "command_names.txt"
COMMANDS = ROOT / "data" / "commands.txt"
sys.path.insert(0, str(GENERATOR.parent))
import command_names  # noqa: E402


class Names(unittest.TestCase):
    def test_every_command_is_named_within_the_limit(self):
        names, items = command_names.load(str(NAMES), str(COMMANDS))
        self.assertEqual(set(names), set(command_names.known_commands(str(COMMANDS))))
        for command, (name, fields) in names.items():
            for text in [name, *fields]:
                self.assertTrue(text.strip(), command)
                self.assertLessEqual(len(text.encode("cp932")), command_names.MOST_NAME_BYTES,
                                     command)
        self.assertEqual(names["0082"], ("内線番号", []))
        self.assertEqual(names["0070"], ("日付", ["年", "月", "日"]))
        self.assertIn(73, items)

    def compile_with(self, old, new):
        text = NAMES.read_text(encoding="utf-8")
        self.assertIn(old, text)
        with tempfile.TemporaryDirectory() as folder:
            names = Path(folder) / "command_names.txt"
            names.write_text(text.replace(old, new, 1), encoding="utf-8")
            return subprocess.run(
                [sys.executable, str(GENERATOR), str(names), str(COMMANDS),
                 str(Path(folder) / "out.cc")], capture_output=True, text=True)

    def test_the_names_compile(self):
        result = self.compile_with("0082  内線番号\n", "0082  内線番号\n")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_mistakes_are_refused_with_their_line(self):
        cases = [
            ("0082  内線番号\n", "", "no name for command 0082"),
            ("0082  内線番号\n", "0082  内線番号\n0082  番号\n", "named twice"),
            ("0082  内線番号\n", "0082  内線番号\n0004  予備\n", "not in the command table"),
            ("0082  内線番号\n", "0082  内線番号 | 番号 | 桁\n", "data fields, not 2"),
            ("0082  内線番号\n", "0082  内線番号 ||\n", "empty name"),
            ("0082  内線番号\n", "0082  " + "内線" * 21 + "\n", "at most 40"),
            ("0082  内線番号\n", "0082  ♥\n", "no CP932 form"),
            ("item 73 ", "item 74 ", "outside 0-73"),
            ("0082  内線番号\n", "0082\n", "expected"),
        ]
        for old, new, message in cases:
            result = self.compile_with(old, new)
            self.assertNotEqual(result.returncode, 0, new)
            self.assertIn(message, result.stderr, new)
            self.assertIn("command_names.txt:", result.stderr, new)


if __name__ == "__main__":
    unittest.main()
