#!/usr/bin/env python3
"""Checks the tree against its layer table (tools/layers.txt).

Every #include "..." of every source file must name a file of the same
folder, of a folder the including folder's row names, or of one that those
may use in turn.  With --links, the link lines of the CMake targets named in
the table are checked the same way: a target links only targets of the
folders its own folder may use.

Each breach is printed as "file:line: what, against the rule (table:line)",
and the exit code is 1 when there is any; 2 when the table itself is wrong.

  check_layers.py [--root DIR] [--table FILE] [--links FILE] [--count]
"""

import argparse
import functools
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".c", ".cc", ".cpp", ".cxx", ".inc", ".ipp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# Folders the compiler searches after the including file's own, in order.
SEARCH_DIRS = ("", "tests")


class TableError(Exception):
    pass


class Row:
    def __init__(self, folder, uses, targets, line, text):
        self.folder = folder
        self.uses = uses        # folders named by the row ("*" expanded)
        self.targets = targets
        self.line = line        # line of the table
        self.text = text        # the row as written
        self.allowed = set()    # every folder the row may use, itself included


def read_table(path):
    """The rows of the table, in order, with what each may use resolved."""
    rows = []
    by_folder = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.split("#", 1)[0].strip()
            if not text:
                continue
            cells = [c.strip() for c in text.split("|")]
            if len(cells) != 3 or not cells[0]:
                raise TableError(f"{path}:{number}: a row is 'folder | uses | targets': {text}")
            folder = cells[0].strip("/")
            if folder in by_folder:
                raise TableError(f"{path}:{number}: {folder} has a row already (line {by_folder[folder].line})")
            uses = []
            for name in cells[1].split():
                if name == "-":
                    continue
                if name == "*":
                    uses.extend(r.folder for r in rows)
                    continue
                name = name.strip("/")
                if name not in by_folder:
                    raise TableError(f"{path}:{number}: {folder} names {name}, which has no row above it")
                uses.append(name)
            row = Row(folder, uses, cells[2].split(), number, " ".join(raw.split()))
            row.allowed = {folder}
            for used in uses:
                row.allowed |= by_folder[used].allowed
            rows.append(row)
            by_folder[folder] = row
    targets = {}
    for row in rows:
        for t in row.targets:
            if t in targets:
                raise TableError(f"{path}:{row.line}: target {t} belongs to {targets[t].folder} already")
            targets[t] = row
    return rows, targets


def row_of(rows, relpath):
    """The row of the longest table folder that holds the path, or None."""
    best = None
    for row in rows:
        if relpath == row.folder or relpath.startswith(row.folder + "/"):
            if best is None or len(row.folder) > len(best.folder):
                best = row
    return best


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        rel_dir = os.path.relpath(dirpath, root)
        # Hidden folders and build trees inside the checkout are not sources.
        dirnames[:] = sorted(d for d in dirnames
                             if not d.startswith(".") and not (rel_dir == "." and d.startswith("build")))
        for name in sorted(filenames):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(rel_dir, name))


@functools.lru_cache(maxsize=None)
def is_file(path):
    return os.path.isfile(path)


def resolve(root, including, name):
    """The path (relative to root) that the compiler takes for the include,
    or None when it is not a file of the tree."""
    candidates = [os.path.join(os.path.dirname(including), name)]
    candidates += [os.path.join(d, name) for d in SEARCH_DIRS]
    for c in candidates:
        c = os.path.normpath(c)
        if not c.startswith("..") and is_file(os.path.join(root, c)):
            return c
    return None


def rule_text(table, row):
    return f"{table}:{row.line}: {row.text}"


def check_includes(root, table_name, rows):
    breaches = []
    for rel in source_files(root):
        own = row_of(rows, rel)
        if own is None:
            breaches.append(("?", f"{rel}:1: lies in no folder of the layer table ({table_name})"))
            continue
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = resolve(root, rel, m.group(1))
                if target is None:
                    continue
                other = row_of(rows, target)
                if other is None:
                    breaches.append((own.folder, f"{rel}:{number}: includes \"{m.group(1)}\" ({target}), "
                                                 f"which lies in no folder of the layer table ({table_name})"))
                elif other.folder not in own.allowed:
                    breaches.append((own.folder, f"{rel}:{number}: {own.folder} includes \"{m.group(1)}\" of "
                                                 f"{other.folder}, against the rule ({rule_text(table_name, own)})"))
    return breaches


def check_links(links_path, table_name, targets):
    """links_path holds one line per target: the target, a tab, and the
    items it links separated by ';' (as CMake lists them)."""
    breaches = []
    with open(links_path, encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if not raw:
                continue
            name, _, items = raw.partition("\t")
            own = targets.get(name)
            if own is None:
                continue
            for item in sorted({i for i in items.split(";") if i}):
                other = targets.get(item)
                if other is not None and other.folder not in own.allowed:
                    breaches.append((own.folder, f"target {name} of {own.folder} links {item} of {other.folder}, "
                                                 f"against the rule ({rule_text(table_name, own)})"))
    return breaches


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks includes and link lines against the layer table.")
    parser.add_argument("--root", default=os.path.dirname(here), help="top of the tree")
    parser.add_argument("--table", help="the layer table (default: ROOT/tools/layers.txt)")
    parser.add_argument("--links", help="link lines of the targets, as written by the build")
    parser.add_argument("--count", action="store_true", help="print only the number of breaches per folder")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    table = args.table or os.path.join(root, "tools", "layers.txt")
    table_name = os.path.relpath(table, root) if table.startswith(root + os.sep) else table
    try:
        rows, targets = read_table(table)
    except (OSError, TableError) as e:
        print(f"layer table: {e}", file=sys.stderr)
        return 2
    breaches = check_includes(root, table_name, rows)
    if args.links:
        breaches += check_links(args.links, table_name, targets)
    if args.count:
        counts = {}
        for folder, _ in breaches:
            counts[folder] = counts.get(folder, 0) + 1
        for folder in sorted(counts):
            print(f"{counts[folder]:6d}  {folder}")
    else:
        for _, message in breaches:
            print(message)
    if breaches:
        print(f"{len(breaches)} against the layer table", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
