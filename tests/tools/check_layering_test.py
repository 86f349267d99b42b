#!/usr/bin/env python3
"""tools/check-layering.py on the repository and on small trees, each with one breach."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parents[2] / "tools" / "check-layering.py"

# Two libraries, low below high, and a folder of each other kind with what it may include; each
# case changes one file of this tree.
SOUND_TREE = {
    "src/CMakeLists.txt": "set(HOLLIN_LIBRARIES\n  low\n  high)\nset(HOLLIN_WINDOWS_LIBRARIES high)\n",
    "src/low/CMakeLists.txt": "hollin_library(low SOURCES a.h)\n",
    "src/low/a.h": '#pragma once\n#include "low/c.h"\n#include "hollin/trace.h"\n',
    "src/high/CMakeLists.txt": "hollin_library(high SOURCES b.h DEPENDS hollin::low)\n",
    "src/high/b.h": '#pragma once\n#include "low/a.h"\n',
    "src/high/nested/b_win.cpp": '#include "high/b.h"\n#include "../b.h"\n#include <low/a.h>\n',
    "include/hollin/trace.h": "#pragma once\n",
    "include/hollin/host.h": '#pragma once\n#include "hollin/error_handle.h"\n#include "hollin/trace.h"\n',
    "include/hollin/error_handle.h": "#pragma once\n",
    "cmake/HollinTesting.cmake": "target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)\n",
    # A tool links low; its tests link the tool, and so may include low too.
    "tools/tool/CMakeLists.txt": "hollin_library(tool_core SOURCES t.cpp t.h DEPENDS hollin::low)\n"
                                 "target_include_directories(hollin_tool_core PUBLIC ${PROJECT_SOURCE_DIR}/tools)\n",
    "tools/tool/t.h": '#pragma once\n#include "low/a.h"\n',
    "tools/tool/t.cpp": '#include "tool/t.h"\n#include <hollin/host.h>\n',
    "tests/tool/CMakeLists.txt": "hollin_test(tool_tests SOURCES u.cpp DEPENDS tool_core)\n",
    "tests/tool/u.cpp": '#include "tool/t.h"\n#include "low/a.h"\n#include "helper.h"\n',
    "tests/tool/helper.h": "#pragma once\n",
    # The fixtures may include every library, a test folder its own library and the fixtures.
    "tests/support/CMakeLists.txt": "hollin_library(test_support SOURCES fixture.h)\n",
    "tests/support/fixture.h": '#pragma once\n#include "high/b.h"\n',
    "tests/low/CMakeLists.txt": "hollin_test(low_tests SOURCES t.cpp DEPENDS hollin::test_support)\n",
    "tests/low/t.cpp": '#include "low/a.h"\n#include "support/fixture.h"\n#include <hollin/host.h>\n',
    "bench/CMakeLists.txt": "hollin_benchmark(b_bench SOURCES b.cpp DEPENDS hollin::low)\n",
    "bench/b.cpp": '#include "low/a.h"\n',
    "examples/host/CMakeLists.txt": "add_executable(host main.cpp)\n",
    "examples/host/main.cpp": "#include <hollin/host.h>\n#include <cstdio>\n",
    "docs/architecture.md": "| library | folder |\n|---|---|\n"
                            "| `hollin::low` | `src/low` | a |\n"
                            "| `hollin::high` | `src/high` | b |\n"
                            "| `hollin::test_support` | `tests/support` | c |\n",
}

BREACHES = [
    ("an include that points up",
     {"src/low/a.h": '#pragma once\n\n#include "high/b.h"\n'},
     'src/low/a.h:3: #include "high/b.h" points up: high comes after low'),
    ("an include that points up from a nested file",
     {"src/low/deep/x.cpp": '  #  include "high/b.h"\n'},
     'src/low/deep/x.cpp:1: #  include "high/b.h" points up'),
    ("an include in angle brackets that points up",
     {"src/low/a.h": '#pragma once\n#include <high/b.h>\n'},
     "src/low/a.h:2: #include <high/b.h> points up: high comes after low"),
    ("a relative include that points up",
     {"src/low/a.h": '#pragma once\n#include "../high/b.h"\n'},
     'src/low/a.h:2: #include "../high/b.h" points up: high comes after low'),
    ("an include whose path goes up inside it",
     {"src/low/a.h": '#include "low/../high/b.h"\n'},
     'src/low/a.h:1: #include "low/../high/b.h" points up: high comes after low'),
    ("a library file that includes a test's fixture",
     {"src/high/b.h": '#include "support/fixture.h"\n'},
     'src/high/b.h:1: #include "support/fixture.h" reaches tests/support/fixture.h, which is no library\'s'),
    ("a library file that includes the host's error handle",
     {"src/high/c.cpp": '#include "hollin/error_handle.h"\n'},
     'src/high/c.cpp:1: #include "hollin/error_handle.h" brings in hollin/error_handle.h'),
    ("a library file that includes the host's error handle through a public header",
     {"src/high/c.cpp": '#include "hollin/trace.h"\n#include <hollin/host.h>\n'},
     "src/high/c.cpp:2: #include <hollin/host.h> brings in hollin/error_handle.h"),
    ("a tool that includes a library it does not link",
     {"tools/tool/t.cpp": '#include "high/b.h"\n'},
     'tools/tool/t.cpp:1: #include "high/b.h" reaches src/high, which tools/tool neither holds nor links'),
    ("a test that includes a library above its own, though the fixtures may",
     {"tests/low/t.cpp": '#include "high/b.h"\n'},
     'tests/low/t.cpp:1: #include "high/b.h" reaches src/high, which tests/low neither holds nor links'),
    ("a test that includes another test folder's file",
     {"tests/low/t.cpp": '#include "tool/helper.h"\n'},
     'tests/low/t.cpp:1: #include "tool/helper.h" reaches tests/tool, which tests/low neither holds nor links'),
    ("a benchmark that includes a library it does not link",
     {"bench/b.cpp": '#include "high/b.h"\n'},
     'bench/b.cpp:1: #include "high/b.h" reaches src/high, which bench neither holds nor links'),
    ("an example host that includes a library rather than the public headers",
     {"examples/host/main.cpp": '#include "low/a.h"\n'},
     'examples/host/main.cpp:1: #include "low/a.h" reaches src/low, which examples/host neither holds nor links'),
    ("a C host that includes a library rather than the public headers",
     {"examples/host/main.c": '#include "low/a.h"\n'},
     'examples/host/main.c:1: #include "low/a.h" reaches src/low, which examples/host neither holds nor links'),
    ("a folder that only depends on a library's target, without linking it",
     {"examples/host/CMakeLists.txt": "add_executable(host main.cpp)\nadd_dependencies(host hollin_low)\n",
      "examples/host/main.cpp": '#include "low/a.h"\n'},
     'examples/host/main.cpp:1: #include "low/a.h" reaches src/low, which examples/host neither holds nor links'),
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
