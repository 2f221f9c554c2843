"""The label generator refuses a table that the engine could not use safely: a lamp entry outside
a terminal's lamp map would be written past the map when the button is given its function."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
GENERATOR = ROOT / "tools" / "gen" / "function_labels.py"
LABELS = ROOT / "data" / "labels.txt"


def lamp_map_size():
    sys.path.insert(0, str(GENERATOR.parent))
    from common import LIMITS, cpp_constant
    return cpp_constant(LIMITS, "kLampEntries")


class LampEntryBound(unittest.TestCase):
    def generate_with_lamp_of_001(self, lamp):
        """Runs the generator on the real table with the lamp entry of code 001 replaced."""
        lines = LABELS.read_text(encoding="utf-8").splitlines(keepends=True)
        number = next(i for i, line in enumerate(lines) if line.startswith("001 "))
        code, _, names = lines[number].split(maxsplit=2)
        lines[number] = f"{code} {lamp} {names}"
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder) / "labels.txt"
            source.write_text("".join(lines), encoding="utf-8")
            result = subprocess.run(
                [sys.executable, GENERATOR, source, Path(folder) / "table.cc",
                 Path(folder) / "sizes.h"], capture_output=True, text=True)
        return result, number + 1

    def test_last_entry_of_the_lamp_map_is_accepted(self):
        result, _ = self.generate_with_lamp_of_001(lamp_map_size() - 1)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_entry_past_the_lamp_map_is_refused_with_its_line(self):
        size = lamp_map_size()
        for lamp in (size, 255, 65535):
            with self.subTest(lamp=lamp):
                result, line = self.generate_with_lamp_of_001(lamp)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(f"labels.txt:{line}:", result.stderr)
                self.assertIn(f"lamp entry {lamp} is outside the lamp map (0-{size - 1})",
                              result.stderr)


if __name__ == "__main__":
    unittest.main()
