#!/usr/bin/env python3
"""Checks that every C++ folder includes only what its layer may.

src/ reads bottom to top. The order of its libraries is the list HOLLIN_LIBRARIES of
src/CMakeLists.txt; each folder is one library named after it and includes its own headers and
those of the libraries before it, and the library table of docs/architecture.md lists them in
that order. No library file brings in hollin/error_handle.h, itself or through another header:
the library defines Common::Error in its own sources, and that header defines it a second time.

Every other folder with C++ (tests/<x>, tools/<x>, bench, fuzz, examples/<x>) includes its own
files, the public headers (include/), and what its CMakeLists.txt files link: a
library of src/ with every library before it, or a library of another folder with what that
folder may include. A test folder named after a library may include that library and those
before it, and every test folder and fuzz target may include the fixtures of tests/support,
which may include every library.

Each include is resolved as the compiler resolves it: a quoted name first beside the including
file, then quoted and angle-bracket names alike in the build's include directories (src/,
include/ and every folder that a target_include_directories call names), with "." and ".."
folded. A name that resolves to no file of the tree is a system or generated header.

Every breach is printed with its file and line; the exit status is 1 when there is one.

usage: tools/check-layering.py [repository root]
"""
import os
import pathlib
import re
import sys

ORDER = re.compile(r"set\(\s*HOLLIN_LIBRARIES\s+([^)]*)\)")
LIBRARY = re.compile(r"^\s*hollin_library\((\w+)")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
TABLE_ROW = re.compile(r"^\|\s*`hollin::(\w+)`\s*\|\s*`src/([^`]+)`\s*\|")
SOURCE_SUFFIXES = {".h", ".c", ".cpp", ".inc"}
# The folders beside src/ whose C++ is checked; each subfolder of the first three is one unit.
SPLIT_FOLDERS = ("tests", "tools", "examples")
WHOLE_FOLDERS = ("bench", "fuzz")
SUPPORT = "tests/support"
ERROR_HANDLE = "include/hollin/error_handle.h"
# Calls whose arguments name the targets that a folder links, and the ones that define a target.
# (A target that a folder only depends on, such as a DLL that its tests load, gives it nothing.)
LINKING_CALLS = re.compile(
    r"\b(target_link_libraries|hollin_test|hollin_library|hollin_fuzzer|hollin_benchmark)"
    r"\s*\(([^)]*)\)", re.S)
DEFINING_CALLS = re.compile(r"\b(add_library|add_executable|hollin_library)\s*\(\s*([\w-]+)")
INCLUDE_DIRECTORIES = re.compile(r"\btarget_include_directories\s*\(([^)]*)\)", re.S)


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


def unit_of(relative):
    """The folder whose rules a file of the tree follows: src/<library>, tests/<x>, ..."""
    parts = pathlib.PurePosixPath(relative).parts
    if parts[0] == "include":
        return "include"
    if parts[0] in ("src",) + SPLIT_FOLDERS and len(parts) > 2:
        return f"{parts[0]}/{parts[1]}"
    if parts[0] in WHOLE_FOLDERS:
        return parts[0]
    return None


def cmake_files(root):
    listings = list(root.rglob("CMakeLists.txt")) + list((root / "cmake").glob("*.cmake"))
    return sorted(p for p in listings if "build" not in p.relative_to(root).parts)


def without_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def include_directories(root):
    roots = ["src", "include"]
    for listing in cmake_files(root):
        here = listing.parent.relative_to(root).as_posix()
        for call in INCLUDE_DIRECTORIES.finditer(without_comments(listing.read_text())):
            for word in call.group(1).split()[1:]:
                for variable in ("${CMAKE_CURRENT_SOURCE_DIR}", "${CMAKE_CURRENT_FUNCTION_LIST_DIR}"):
                    word = word.replace(variable, here)
                word = word.replace("${PROJECT_SOURCE_DIR}/", "").replace("${PROJECT_SOURCE_DIR}", ".")
                if word in ("PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER") or "$" in word:
                    continue
                if not (root / word).is_dir():
                    word = f"{here}/{word}"
                folder = os.path.normpath(word)
                if (root / folder).is_dir() and folder not in roots:
                    roots.append(folder)
    return roots


def resolve(root, roots, including, quoted, name):
    """The tree's file that `#include` of `name` in `including` reads, or None."""
    candidates = [os.path.join(os.path.dirname(including), name)] if quoted else []
    candidates += [os.path.join(folder, name) for folder in roots]
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if not path.startswith("..") and (root / path).is_file():
            return pathlib.PurePosixPath(path).as_posix()
    return None


def source_files(root):
    for top in ("src", "include") + SPLIT_FOLDERS + WHOLE_FOLDERS:
        for path in sorted((root / top).rglob("*")):
            if path.suffix in SOURCE_SUFFIXES and path.is_file():
                yield path.relative_to(root).as_posix()


def read_includes(root, roots, files):
    includes = {}
    for relative in files:
        found = []
        lines = (root / relative).read_text(errors="replace").splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if match:
                quoted = match.group(1) is not None
                target = resolve(root, roots, relative, quoted, match.group(1) or match.group(2))
                if target:
                    found.append((number, line.strip(), target))
        includes[relative] = found
    return includes


def linked_units(root, order):
    """For each unit outside src/ (and each library), the units whose targets it links."""
    owner = {}
    for listing in cmake_files(root):
        unit = unit_of(listing.relative_to(root).as_posix() + "/")
        if unit is None:
            continue
        for call in DEFINING_CALLS.finditer(without_comments(listing.read_text())):
            name = call.group(2)
            owner[name] = unit
            if call.group(1) == "hollin_library":
                owner[f"hollin_{name}"] = owner[f"hollin::{name}"] = unit
    for name in order:
        owner[f"hollin::{name}"] = owner[f"hollin_{name}"] = f"src/{name}"
    links = {}
    for listing in cmake_files(root):
        unit = unit_of(listing.relative_to(root).as_posix() + "/")
        if unit is None:
            continue
        for call in LINKING_CALLS.finditer(without_comments(listing.read_text())):
            for word in call.group(2).split():
                if owner.get(word, unit) != unit:
                    links.setdefault(unit, set()).add(owner[word])
    return links


def allowed_units(unit, order, links, memo):
    """The units whose files `unit` may include, itself and include/ among them."""
    if unit in memo:
        return memo[unit]
    memo[unit] = allowed = {unit, "include"}
    libraries = [f"src/{name}" for name in order]
    if unit.startswith("src/"):
        allowed.update(libraries[:libraries.index(unit) + 1])
        return allowed
    if unit == SUPPORT:
        allowed.update(libraries)
    own = unit.split("/", 1)[-1]
    if unit.startswith("tests/") and own in order:
        allowed.update(libraries[:order.index(own) + 1])
    if unit.startswith("tests/") or unit == "fuzz":
        allowed.add(SUPPORT)
    for linked in sorted(links.get(unit, ())):
        if linked == SUPPORT:
            continue  # the fixtures' own reach passes to no test that links them
        if linked in libraries:
            allowed.update(libraries[:libraries.index(linked) + 1])
        else:
            allowed.update(allowed_units(linked, order, links, memo))
    return allowed


def check_includes(order, includes, links, problems):
    memo = {}
    for relative, found in includes.items():
        unit = unit_of(relative)
        if unit is None or unit == "include":
            continue
        allowed = allowed_units(unit, order, links, memo)
        for number, line, target in found:
            reached = unit_of(target)
            if reached in allowed:
                continue
            if unit.startswith("src/") and reached and reached.startswith("src/"):
                problems.append(f"{relative}:{number}: {line} points up: "
                                f"{reached[4:]} comes after {unit[4:]}")
            elif unit.startswith("src/"):
                problems.append(f"{relative}:{number}: {line} reaches {target}, "
                                f"which is no library's")
            else:
                problems.append(f"{relative}:{number}: {line} reaches {reached}, "
                                f"which {unit} neither holds nor links")


def check_error_handle(includes, problems):
    """No file of a library includes the host's Common::Error, itself or through a header."""
    memo = {}

    def brings_in(path, walking=()):
        if path == ERROR_HANDLE:
            return True
        if path not in memo:
            memo[path] = any(brings_in(target, walking + (path,))
                             for _, _, target in includes.get(path, ()) if target not in walking)
        return memo[path]

    for relative, found in includes.items():
        if not relative.startswith("src/"):
            continue
        for number, line, target in found:
            if brings_in(target):
                problems.append(f"{relative}:{number}: {line} brings in hollin/error_handle.h, "
                                f"whose Common::Error the library defines itself")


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
    includes = read_includes(root, include_directories(root), list(source_files(root)))
    check_includes(order, includes, linked_units(root, order), problems)
    check_error_handle(includes, problems)
    check_architecture_table(root, order, problems)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"== src/ reads bottom to top: {' < '.join(order)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
