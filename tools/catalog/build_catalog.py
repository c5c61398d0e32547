#!/usr/bin/env python3
"""Builds data/catalog.json and data/NOTICE from the catalog sources.

    python3 tools/catalog/build_catalog.py --generated-at 2026-12-13T00:00:00.000000Z

The output depends only on the source files and --generated-at. A summary of
the items by type and category and of the records left out goes to standard
error.
"""

import argparse
import collections
import pathlib
import sys

# A build tool run from the source tree leaves no compiled files behind.
sys.dont_write_bytecode = True

from catalog_build import document, sources  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]


def arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sources", type=pathlib.Path, default=ROOT.parent / "shared" / "catalog-sources",
                        help="folder holding the three .jsonl files (default: %(default)s)")
    parser.add_argument("--generated-at", required=True,
                        help="the document's generatedAt, RFC 3339 UTC with microseconds")
    parser.add_argument("--out", type=pathlib.Path, default=ROOT / "data" / "catalog.json")
    parser.add_argument("--notice", type=pathlib.Path, default=ROOT / "data" / "NOTICE")
    return parser.parse_args(argv)


def summary(result):
    by_type = collections.Counter(item["type"] for item in result.items)
    by_category = collections.Counter((item["type"], item["category"]) for item in result.items)
    lines = [f"items: {len(result.items)} ({', '.join(f'{n} {t}' for t, n in sorted(by_type.items()))})"]
    lines.append(f"with a recipe in the document: {sum(1 for item in result.items if item['install'])}")
    for kind in sorted(by_type):
        counts = sorted(((n, c) for (t, c), n in by_category.items() if t == kind), reverse=True)
        lines.append(f"{kind} by category: " + ", ".join(f"{c} {n}" for n, c in counts))
    lines.append(f"left out: {sum(result.left_out.values())}")
    lines += [f"  {n} {reason}" for reason, n in sorted(result.left_out.items(), key=lambda x: (-x[1], x[0]))]
    return "\n".join(lines)


def main(argv):
    options = arguments(argv)
    try:
        result = document.build(sources.read(options.sources, sources.GITHUB_SKILLS),
                                sources.read(options.sources, sources.REGISTRY_SKILLS),
                                sources.read(options.sources, sources.MCP_SERVERS))
        text = document.write(result.items, options.generated_at)
    except (OSError, sources.SourceError, ValueError) as error:
        print(f"build_catalog: {error}", file=sys.stderr)
        return 1
    options.out.write_text(text, encoding="utf-8")
    options.notice.write_text(sources.notice(), encoding="utf-8")
    print(summary(result), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
