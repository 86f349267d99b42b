#!/usr/bin/env python3
"""tools/check-format.sh with the house's .clang-format, on small repositories of a few files."""
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]

FORMATTED = "int Sum(int a, int b) { return a + b; }\n"
UNFORMATTED = "int  Sum( int a,int b ){return a+b;}\n"
# A table that the formatter would reflow, kept as written between the fences.
FENCED_TABLE = ("// clang-format off\n"
                "const int kRows[][2] = {\n"
                "    {1,   10}, {2,   20},\n"
                "    {300, 30},\n"
                "};\n"
                "// clang-format on\n")
# The cannot-install case: a set-up script that fails as the real one does without root.
FAILING_INSTALL = "#!/usr/bin/env bash\necho 'error: installing packages needs root' >&2\nexit 1\n"


class CheckFormat(unittest.TestCase):
    def make_repository(self, files):
        root = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, root)
        (root / "tools").mkdir()
        shutil.copy(ROOT / "tools" / "check-format.sh", root / "tools")
        shutil.copy(ROOT / ".clang-format", root)
        for name, text in files.items():
            path = root / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
            if name.endswith(".sh"):
                path.chmod(0o755)
        subprocess.run(["git", "init", "-q"], cwd=root, check=True)
        subprocess.run(["git", "add", "."], cwd=root, check=True)
        return root

    def run_check(self, root, *arguments, formatter=None):
        environment = dict(os.environ)
        if formatter:
            environment["CLANG_FORMAT"] = formatter
        return subprocess.run([str(root / "tools" / "check-format.sh"), *arguments],
                              capture_output=True, text=True, check=False, env=environment)

    def test_lists_exactly_the_unformatted_files_and_fails(self):
        root = self.make_repository({
            "src/a/good.cpp": FORMATTED,
            "src/a/bad.cpp": UNFORMATTED,
            "src/b/bad.h": "#pragma once\n" + UNFORMATTED,
            "src/b/table.cpp": FENCED_TABLE,
            "notes.txt": UNFORMATTED,  # not C or C++: never checked
        })
        result = self.run_check(root)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        listed = [line.strip() for line in result.stdout.splitlines() if line.startswith("   ")]
        self.assertEqual(listed, ["src/a/bad.cpp", "src/b/bad.h"])
        self.assertIn("2 files are not formatted", result.stderr)

    def test_untracked_files_are_not_checked(self):
        root = self.make_repository({"src/good.cpp": FORMATTED})
        (root / "src" / "scratch.cpp").write_text(UNFORMATTED)
        result = self.run_check(root)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("over 1 tracked C/C++ files", result.stdout)

    def test_fix_formats_in_place_and_a_second_check_passes(self):
        root = self.make_repository({"src/bad.cpp": UNFORMATTED, "src/table.cpp": FENCED_TABLE})
        fixed = self.run_check(root, "--fix")
        self.assertEqual(fixed.returncode, 0, fixed.stdout + fixed.stderr)
        self.assertEqual((root / "src" / "bad.cpp").read_text(), FORMATTED)
        self.assertEqual((root / "src" / "table.cpp").read_text(), FENCED_TABLE)
        again = self.run_check(root)
        self.assertEqual(again.returncode, 0, again.stdout + again.stderr)
        self.assertIn("every file is formatted", again.stdout)

    def test_missing_formatter_that_cannot_be_installed_skips_with_a_message(self):
        root = self.make_repository({"src/bad.cpp": UNFORMATTED,
                                     "tools/install-deps.sh": FAILING_INSTALL})
        result = self.run_check(root, formatter="clang-format-that-is-not-installed")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("format check SKIPPED", result.stdout)
        self.assertIn("could not install it", result.stdout)

    def test_unknown_argument_is_refused(self):
        root = self.make_repository({"src/good.cpp": FORMATTED})
        result = self.run_check(root, "--fixx")
        self.assertEqual(result.returncode, 2)
        self.assertIn("usage:", result.stderr)


if __name__ == "__main__":
    unittest.main()
