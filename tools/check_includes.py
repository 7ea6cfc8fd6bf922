#!/usr/bin/env python3
"""Holds every #include "..." under src/ to the folder rules of ARCHITECTURE.md.

Each include is resolved as the compilers resolve it: against src/ (every
library's include directory), and for a test also against tests/ and tools/
(the test binary's). A folder may include only the folders its rule names;
a test (*_test.cc) may also include the test headers and the extra folders
its rule names. An include that resolves nowhere fails too, so that a moved
header cannot slip past the check. Prints one line per broken rule, naming
the file and the include, and exits 1 when there is any.

Usage: check_includes.py [REPOSITORY_ROOT]
"""

import pathlib
import re
import sys

# Folder -> the folders of src/ its files may include (its own always).
ALLOWED = {
    "base": set(),
    "dump": {"base"},
    "run": {"base", "dump"},
    "output": {"base", "dump"},
    "exercise": {"base"},
    "zones": {"base", "exercise"},
    "words": set(),
    "formats": {"base", "exercise", "words"},
    "export": {"base", "exercise", "zones", "formats", "words"},
    "web": {"base", "dump", "run", "output", "exercise", "zones", "formats", "export", "words"},
}

# Single headers one folder may include of a folder it may not include whole.
ALLOWED_HEADERS = {
    "output": {"run/record_sink.h", "run/converter_config.h"},
}

# Files with an exception of their own: the converter's entry point wires
# the run to the exercise-file writer.
ALLOWED_FOR_FILE = {
    "src/run/main.cc": {"output"},
}

# What a folder's tests may include beyond the folder's own rule: the run's
# tests drive the real writer; the export's parts make their inputs with the
# converter's decoder and renderer, as the converter makes exercise files.
TEST_EXTRA = {
    "run": {"output"},
    "exercise": {"dump", "output"},
    "zones": {"dump", "output"},
    "formats": {"dump", "output"},
    "export": {"dump", "output"},
}

# Made by the build, not found in the source tree: (including file, include).
GENERATED = {
    ("src/zones/built_in_zones.cc", "built_in_zone_data.inc"),
    ("src/words/words.h", "words_ids.h"),
    ("src/words/words.cc", "words_table.inc"),
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check_file(root, path, problems):
    relative = path.relative_to(root).as_posix()
    folder = path.relative_to(root / "src").parts[0]
    is_test = path.name.endswith("_test.cc")
    allowed = {folder} | ALLOWED.get(folder, set()) | ALLOWED_FOR_FILE.get(relative, set())
    if is_test:
        allowed |= TEST_EXTRA.get(folder, set())
    search = [root / "src"] + ([root / "tests", root / "tools"] if is_test else [])
    lines = path.read_text(encoding="utf-8").splitlines()
    for number, line in enumerate(lines, start=1):
        match = INCLUDE.match(line)
        if not match:
            continue
        include = match.group(1)
        where = f"{relative}:{number}: #include \"{include}\""
        if (relative, include) in GENERATED:
            continue
        found = next((base for base in search if (base / include).is_file()), None)
        if found is None:
            problems.append(f"{where}: found in none of the include directories")
            continue
        if found != root / "src":
            continue  # a test header
        target = include.split("/")[0]
        if target in allowed or include in ALLOWED_HEADERS.get(folder, set()):
            continue
        if target not in ALLOWED:
            problems.append(f"{where}: src/{target} has no rule; add one to this check "
                            "and to ARCHITECTURE.md")
        else:
            problems.append(f"{where}: src/{folder} may not include src/{target}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    problems = []
    files = sorted(p for p in (root / "src").rglob("*") if p.suffix in (".h", ".cc"))
    for path in files:
        folder = path.relative_to(root / "src").parts[0]
        if folder not in ALLOWED:
            problems.append(f"{path.relative_to(root).as_posix()}: src/{folder} has no rule; "
                            "add one to this check and to ARCHITECTURE.md")
            continue
        check_file(root, path, problems)
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"includes: {len(files)} files checked, {len(problems)} broken rules")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
