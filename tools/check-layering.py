#!/usr/bin/env python3
"""Checks that src/ reads bottom to top.

The order of the libraries is the list HOLLIN_LIBRARIES of src/CMakeLists.txt. Each
folder is one library named after it, every `#include "<folder>/..."` of a folder names the
folder itself or one added before it, and the library table of docs/architecture.md lists the
src/ libraries in that order. Every breach is printed with its file and line; the exit status is
1 when there is one.

usage: tools/check-layering.py [repository root]
"""
import pathlib
import re
import sys

ORDER = re.compile(r"set\(\s*HOLLIN_LIBRARIES\s+([^)]*)\)")
LIBRARY = re.compile(r"^\s*hollin_library\((\w+)")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/[^"]+"')
TABLE_ROW = re.compile(r"^\|\s*`hollin::(\w+)`\s*\|\s*`src/([^`]+)`\s*\|")
SOURCE_SUFFIXES = {".h", ".cpp", ".inc"}


def library_order(root, problems):
    listing = root / "src" / "CMakeLists.txt"
    match = ORDER.search(listing.read_text())
    if not match:
        problems.append(f"{listing}: sets no HOLLIN_LIBRARIES, so src/ has no order")
        return []
    order = []
    for name in match.group(1).split():
        if name in order:
            problems.append(f"{listing}: HOLLIN_LIBRARIES names {name} twice")
        else:
            order.append(name)
    folders = sorted(p.name for p in (root / "src").iterdir() if p.is_dir())
    for folder in folders:
        if folder not in order:
            problems.append(f"{listing}: src/{folder} is not in HOLLIN_LIBRARIES, so it has no place in the order")
    for name in order:
        if name not in folders:
            problems.append(f"{listing}: HOLLIN_LIBRARIES names {name}, which is no folder of src/")
    return [name for name in order if name in folders]


def check_one_library_each(root, order, problems):
    for folder in order:
        listing = root / "src" / folder / "CMakeLists.txt"
        if not listing.is_file():
            problems.append(f"src/{folder}: no CMakeLists.txt, so no library")
            continue
        libraries = [(number, match.group(1))
                     for number, line in enumerate(listing.read_text().splitlines(), 1)
                     for match in [LIBRARY.match(line)] if match]
        if not libraries:
            problems.append(f"{listing}: defines no library; it must define hollin::{folder}")
        for number, name in libraries:
            if name != folder:
                problems.append(f"{listing}:{number}: defines hollin::{name} in src/{folder}; "
                                f"a folder holds one library, named after it")
        for number, name in libraries[1:]:
            if name == folder:
                problems.append(f"{listing}:{number}: defines hollin::{folder} a second time")


def check_includes(root, order, problems):
    rank = {name: index for index, name in enumerate(order)}
    for folder in order:
        for path in sorted((root / "src" / folder).rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            lines = path.read_text(errors="replace").splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match and match.group(1) in rank and rank[match.group(1)] > rank[folder]:
                    problems.append(f"{path.relative_to(root)}:{number}: {line.strip()} points up: "
                                    f"{match.group(1)} comes after {folder}")


def check_architecture_table(root, order, problems):
    page = root / "docs" / "architecture.md"
    rows = [(number, match.group(1), match.group(2))
            for number, line in enumerate(page.read_text().splitlines(), 1)
            for match in [TABLE_ROW.match(line)] if match]
    for number, library, folder in rows:
        if library != folder:
            problems.append(f"{page}:{number}: hollin::{library} is listed in src/{folder}")
    listed = [folder for _, _, folder in rows]
    if listed != order:
        problems.append(f"{page}: the library table lists src/ as {', '.join(listed)}; "
                        f"HOLLIN_LIBRARIES orders it {', '.join(order)}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent)
    problems = []
    order = library_order(root, problems)
    check_one_library_each(root, order, problems)
    check_includes(root, order, problems)
    check_architecture_table(root, order, problems)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"== src/ reads bottom to top: {' < '.join(order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
