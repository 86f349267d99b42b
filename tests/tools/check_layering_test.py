#!/usr/bin/env python3
"""tools/check-layering.py on the repository and on small trees, each with one breach."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layering.py"

# Two libraries, low below high; each case changes one file of this tree.
SOUND_TREE = {
    "src/CMakeLists.txt": "set(HOLLIN_LIBRARIES\n  low\n  high)\nset(HOLLIN_WINDOWS_LIBRARIES high)\n",
    "src/low/CMakeLists.txt": "hollin_library(low SOURCES a.h)\n",
    "src/low/a.h": '#pragma once\n#include "low/c.h"\n#include "hollin/trace.h"\n',
    "src/high/CMakeLists.txt": "hollin_library(high SOURCES b.h DEPENDS hollin::low)\n",
    "src/high/b.h": '#pragma once\n#include "low/a.h"\n',
    "src/high/nested/b_win.cpp": '#include "high/b.h"\n',
    "docs/architecture.md": "| library | folder |\n|---|---|\n"
                            "| `hollin::low` | `src/low` | a |\n"
                            "| `hollin::high` | `src/high` | b |\n"
                            "| `hollin::resource_archive` | `resource-library` | c |\n",
}

BREACHES = [
    ("an include that points up",
     {"src/low/a.h": '#pragma once\n\n#include "high/b.h"\n'},
     'src/low/a.h:3: #include "high/b.h" points up: high comes after low'),
    ("an include that points up from a nested file",
     {"src/low/deep/x.cpp": '  #  include "high/b.h"\n'},
     'src/low/deep/x.cpp:1: #  include "high/b.h" points up'),
    ("a second library in one folder",
     {"src/high/CMakeLists.txt": "hollin_library(high SOURCES b.h)\nhollin_library(extra SOURCES e.h)\n"},
     "src/high/CMakeLists.txt:2: defines hollin::extra in src/high"),
    ("a library named other than its folder",
     {"src/low/CMakeLists.txt": "hollin_library(lower SOURCES a.h)\n"},
     "src/low/CMakeLists.txt:1: defines hollin::lower in src/low"),
    ("a folder without a library",
     {"src/low/CMakeLists.txt": "# nothing here\n"},
     "src/low/CMakeLists.txt: defines no library"),
    ("a folder that is not in the order",
     {"src/stray/CMakeLists.txt": "hollin_library(stray)\n"},
     "src/stray is not in HOLLIN_LIBRARIES"),
    ("a library named twice in the order",
     {"src/CMakeLists.txt": "set(HOLLIN_LIBRARIES low high low)\n"},
     "HOLLIN_LIBRARIES names low twice"),
    ("a table out of the order",
     {"docs/architecture.md": "| `hollin::high` | `src/high` | b |\n| `hollin::low` | `src/low` | a |\n"},
     "the library table lists src/ as high, low; HOLLIN_LIBRARIES orders it low, high"),
    ("a table row whose folder is another library's",
     {"docs/architecture.md": "| `hollin::low` | `src/low` | a |\n| `hollin::other` | `src/high` | b |\n"},
     "hollin::other is listed in src/high"),
]


def run_checker(root):
    return subprocess.run([sys.executable, str(CHECKER), str(root)],
                          capture_output=True, text=True, check=False)


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


class CheckLayering(unittest.TestCase):
    def test_the_repository_reads_bottom_to_top(self):
        result = run_checker(CHECKER.parents[1])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("core < errors", result.stdout)

    def test_a_sound_tree_passes(self):
        with tempfile.TemporaryDirectory() as folder:
            write_tree(pathlib.Path(folder), SOUND_TREE)
            result = run_checker(folder)
        self.assertEqual((result.returncode, result.stdout),
                         (0, "== src/ reads bottom to top: low < high\n"))

    def test_each_breach_fails_and_names_its_line(self):
        for name, change, expected in BREACHES:
            with self.subTest(name), tempfile.TemporaryDirectory() as folder:
                write_tree(pathlib.Path(folder), {**SOUND_TREE, **change})
                result = run_checker(folder)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)


if __name__ == "__main__":
    unittest.main()
