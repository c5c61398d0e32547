#!/usr/bin/env python3
"""Writes data/top-level-domains.json, the top-level domains that the link
test of first messages knows, from the ICANN section of Debian's Public
Suffix List (package publicsuffix). Run it by hand to refresh the list; the
build only reads the written file."""

import json
import pathlib
import sys

SOURCE = pathlib.Path("/usr/share/publicsuffix/public_suffix_list.dat")
TARGET = pathlib.Path(__file__).resolve().parent.parent / "data" / "top-level-domains.json"


def top_level_domains(lines):
    inside = False
    found = set()
    for line in lines:
        line = line.strip()
        if "===BEGIN ICANN DOMAINS===" in line:
            inside = True
        elif "===END ICANN DOMAINS===" in line:
            inside = False
        elif inside and line and not line.startswith("//"):
            found.add(line.lstrip("*!.").rsplit(".", 1)[-1])
    return sorted(found)


def main():
    domains = top_level_domains(SOURCE.read_text(encoding="utf-8").splitlines())
    if len(domains) < 1000:
        sys.exit(f"only {len(domains)} top-level domains read from {SOURCE}")
    with TARGET.open("w", encoding="utf-8") as out:
        out.write("[\n")
        out.write(",\n".join(json.dumps(domain, ensure_ascii=False) for domain in domains))
        out.write("\n]\n")


if __name__ == "__main__":
    main()
