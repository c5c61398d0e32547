#!/usr/bin/env python3
"""Fails when a file of a folder of src/ includes a header of a folder that is
not on a floor below it, as src/floors.txt orders them. Prints each such
include as file:line, so the fault is one click away."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"/]+)/')


def read_floors(path):
    floors = {}
    for number, line in enumerate(path.read_text().splitlines()):
        line = line.split("#", 1)[0]
        for folder in line.split():
            if folder in floors:
                sys.exit(f"{path}: {folder} is on two floors")
            floors[folder] = number
    return floors


def main():
    floors = read_floors(SRC / "floors.txt")
    faults = []
    folders = sorted(entry.name for entry in SRC.iterdir() if entry.is_dir())
    for folder in sorted(set(floors) - set(folders)):
        faults.append(f"src/floors.txt: {folder} is no folder of src/")
    for folder in folders:
        if folder not in floors:
            faults.append(f"src/{folder}: on no floor of src/floors.txt")
            continue
        for path in sorted((SRC / folder).rglob("*")):
            if not path.is_file() or path.suffix not in {".h", ".hpp", ".cpp", ".cc"}:
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target == folder or target not in folders:
                    continue
                if target not in floors or floors[target] >= floors[folder]:
                    faults.append(
                        f"{path.relative_to(ROOT)}:{number}: {folder} includes {target}, "
                        "which is not on a floor below it")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"check_floors: {len(faults)} fault(s) against src/floors.txt", file=sys.stderr)
        return 1
    print(f"check_floors: {len(folders)} folders keep to their floors")
    return 0


if __name__ == "__main__":
    sys.exit(main())
