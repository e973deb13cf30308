#!/usr/bin/env python3
"""Tests of tools/check_layers.py: small trees with includes and links that
run upward, and a copy of the tree's own table refusing one.

  check_layers_test.py SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SOURCE_DIR = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                             os.path.join(os.path.dirname(__file__), "..", "..", ".."))
CHECKER = os.path.join(SOURCE_DIR, "tools", "check_layers.py")

TABLE = """\
# folder | uses | targets
base     | -        | base_lib
low      | base     | low_lib
mid      | low      | mid_objs mid_lib
high     | mid      | high_lib
tests    | *        |
apps     | *        |
"""


class Tree:
    """A temporary tree: files written from a dict of path to text."""

    def __init__(self, files):
        self.root = tempfile.mkdtemp(prefix="layers_")
        for path, text in files.items():
            self.write(path, text)

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))

    def check(self, *extra):
        return subprocess.run([sys.executable, CHECKER, "--root", self.root, *extra],
                              capture_output=True, text=True)

    def remove(self):
        shutil.rmtree(self.root)


def good_tree():
    return {
        "tools/layers.txt": TABLE,
        "base/b.h": "#pragma once\n",
        "low/l.h": '#include "base/b.h"\n',
        "low/l.cpp": '#include "low/l.h"\n#include "l.h"\n#include <vector>\n',
        "mid/m.cpp": '// A file that uses what low uses, in turn.\n#include "base/b.h"\n#include "low/l.h"\n',
        "high/h.h": '#include "mid/m.h"\n',
        "apps/tool/main.cpp": '#include "high/h.h"\n#include "support/s.h"\n',
        "tests/support/s.h": "#pragma once\n",
    }


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.tree = Tree(good_tree())

    def tearDown(self):
        self.tree.remove()

    def test_a_tree_that_keeps_the_table_passes(self):
        r = self.tree.check()
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        self.assertEqual(r.stdout, "")

    def test_an_upward_include_is_refused_with_file_line_and_rule(self):
        # Planted on line 3, reaching two layers up; and a file of the same
        # folder, found beside the including file, reaching one layer up.
        self.tree.write("low/l.cpp", '#include "low/l.h"\n// a comment\n#include "high/h.h"\n')
        self.tree.write("mid/m.h", '#include "../high/h.h"\n')
        r = self.tree.check()
        self.assertEqual(r.returncode, 1)
        lines = r.stdout.splitlines()
        self.assertEqual(len(lines), 2, r.stdout)
        self.assertEqual(lines[0], 'low/l.cpp:3: low includes "high/h.h" of high, against the rule '
                                   '(tools/layers.txt:3: low | base | low_lib)')
        self.assertTrue(lines[1].startswith('mid/m.h:1: mid includes "../high/h.h" of high, against the rule '
                                            '(tools/layers.txt:4: mid | low |'), lines[1])
        self.assertIn("2 against the layer table", r.stderr)

    def test_a_file_outside_the_table_is_refused(self):
        self.tree.write("loose/x.cpp", '#include "base/b.h"\n')
        r = self.tree.check()
        self.assertEqual(r.returncode, 1)
        self.assertIn("loose/x.cpp:1: lies in no folder of the layer table", r.stdout)

    def test_hidden_and_build_folders_are_not_sources(self):
        self.tree.write("build-x/gen.cpp", '#include "high/h.h"\n')
        self.tree.write(".cache/x.cpp", '#include "high/h.h"\n')
        self.assertEqual(self.tree.check().returncode, 0)

    def test_the_table_must_name_only_rows_above(self):
        for table, message in [
            ("base | - |\nlow | mid |\nmid | base |\n", "low names mid, which has no row above it"),
            ("base | - |\nbase | - |\n", "base has a row already"),
            ("base - \n", "a row is 'folder | uses | targets'"),
            ("base | - | lib\nlow | base | lib\n", "target lib belongs to base already"),
        ]:
            self.tree.write("tools/layers.txt", table)
            r = self.tree.check()
            self.assertEqual(r.returncode, 2, table)
            self.assertIn(message, r.stderr, table)

    def test_an_upward_link_is_refused(self):
        links = os.path.join(self.tree.root, "links.txt")
        with open(links, "w", encoding="utf-8") as f:
            f.write("low_lib\tbase_lib;-ldl\n"
                    "mid_objs\tbase_lib;high_lib;/usr/lib/librt.so\n"
                    "high_lib\tmid_lib;base_lib\n"
                    "other\thigh_lib\n")
        r = self.tree.check("--links", links)
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout.splitlines(),
                         ["target mid_objs of mid links high_lib of high, against the rule "
                          "(tools/layers.txt:4: mid | low | mid_objs mid_lib)"])


class TreeTableTest(unittest.TestCase):
    """The tree's own table on a copy of a few of its files."""

    def test_the_service_layer_may_not_include_the_data_manager(self):
        files = {}
        for path in ["tools/layers.txt", "common/elem.h", "idmsys/sys/bit_ops.cpp", "idmsys/idm/volume_table.h"]:
            with open(os.path.join(SOURCE_DIR, path), encoding="utf-8") as f:
                files[path] = f.read()
        tree = Tree(files)
        try:
            self.assertEqual(tree.check().returncode, 0, tree.check().stdout)
            text = files["idmsys/sys/bit_ops.cpp"].splitlines(keepends=True)
            text.insert(1, '#include "idmsys/idm/volume_table.h"\n')
            tree.write("idmsys/sys/bit_ops.cpp", "".join(text))
            r = tree.check()
            self.assertEqual(r.returncode, 1)
            self.assertRegex(r.stdout, r'^idmsys/sys/bit_ops\.cpp:2: idmsys/sys includes "idmsys/idm/volume_table\.h" '
                                       r'of idmsys/idm, against the rule \(tools/layers\.txt:\d+: idmsys/sys \| ')
        finally:
            tree.remove()


if __name__ == "__main__":
    unittest.main(verbosity=1)
