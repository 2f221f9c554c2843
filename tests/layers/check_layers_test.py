"""The layer check fails the build on a backward include and names its file and line: a tiny
source tree in a temporary folder, one include at a time, and the real src/ of the tree."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECKER = ROOT / "tools" / "layers" / "check_layers.py"


def run_checker(*arguments):
    return subprocess.run([sys.executable, CHECKER, *arguments], capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def check_tree(self, files):
        """Writes {path: text} under a fresh src/, runs the check with a stamp beside it and
        returns the result and whether the stamp was made."""
        with tempfile.TemporaryDirectory() as folder:
            source = Path(folder) / "src"
            for path, text in files.items():
                (source / path).parent.mkdir(parents=True, exist_ok=True)
                (source / path).write_text(text, encoding="utf-8")
            stamp = Path(folder) / "layers.checked"
            result = run_checker(source, stamp)
            return result, stamp.exists()

    def test_includes_of_lower_layers_and_own_layer_pass(self):
        result, stamped = self.check_tree({
            "platform/text.h": "#pragma once\n",
            "engine/display.h": '#include "platform/text.h"\n#include <vector>\n',
            "app/shell.cc": '#include "app/shell.h"\n#include "engine/display.h"\n'
                            '#include "link/run.h"\n#include "webserver/server.h"\n'
                            '#include "texts.h"\n',
        })
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(stamped)

    def test_backward_includes_fail_naming_file_and_line(self):
        # Each case: the including file, its text, and the line the check must name.
        cases = [
            ("engine/system_data.cc", '#include "engine/system_data.h"\n'
             '#include "datafiles/phone_book_entry.h"\n', 2, "engine includes datafiles"),
            ("datafiles/reader.h", '#pragma once\n\n#include "app/tool_state.h"\n', 3,
             "datafiles includes app"),
            ("link/transfer.cc", '  #  include "gui/dialog.h"\n', 1, "link includes gui"),
            ("link/serve.cc", '#include "webserver/worker.h"\n', 1,
             "link includes webserver, a layer beside it"),
            ("webserver/route.h", '#include "link/link_files.h"\n', 1,
             "webserver includes link, a layer beside it"),
            ("print/sheets.h", '#include "cli/console.h"\n', 1, "print includes cli"),
        ]
        for path, text, line, message in cases:
            with self.subTest(path=path):
                result, stamped = self.check_tree({path: text, "platform/text.h": ""})
                self.assertEqual(result.returncode, 1)
                self.assertFalse(stamped)
                self.assertIn(f"{path}:{line}: {message}", result.stderr)

    def test_every_backward_include_is_listed(self):
        result, _ = self.check_tree({
            "engine/a.h": '#include "bridge/b.h"\n#include "platform/c.h"\n#include "app/d.h"\n',
        })
        self.assertEqual(result.returncode, 1)
        self.assertIn("engine/a.h:1: engine includes bridge", result.stderr)
        self.assertIn("engine/a.h:3: engine includes app", result.stderr)
        self.assertIn("2 backward include(s)", result.stderr)

    def test_missing_folder_is_named(self):
        with tempfile.TemporaryDirectory() as folder:
            result = run_checker(Path(folder) / "nowhere")
        self.assertEqual(result.returncode, 2)
        self.assertIn("nowhere is not a folder", result.stderr)

    def test_the_tree_itself_has_no_backward_include(self):
        result = run_checker(ROOT / "src")
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
