#!/usr/bin/env python3
"""Checks of the include check over small trees: a tree whose layers point one way passes and gets its
stamp; an include that points up, directly, through a header of another folder or through generated
code, fails and is named with its file and line; an excepted folder may be reached.
Run: test_includecheck.py"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import includecheck  # noqa: E402

RULES = ["--rule", "low:high", "--rule", "mid:high/top:high/top/shared"]


class tIncludeCheck(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.scratch.name, "module")
        self.generated = os.path.join(self.scratch.name, "generated")

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, base, path, *includes):
        full = os.path.join(base, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as source:
            source.write("// %s\n#pragma once\n\n" % path)
            for include in includes:
                source.write("#include %s\n" % include)

    def check(self, *rules):
        stamp = os.path.join(self.scratch.name, "stamp")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            code = includecheck.main(["--root", self.root, "--generated", self.generated,
                                      "--stamp", stamp, *(rules or RULES)])
        return code, errors.getvalue(), os.path.exists(stamp)

    def test_layers_pointing_down_pass_and_are_stamped(self):
        self.write(self.root, "low/a.h", "<cstdint>", '"low/b.h"')
        self.write(self.root, "low/b.h", '"other/c.h"')
        self.write(self.root, "other/c.h")
        self.write(self.root, "high/d.cpp", '"low/a.h"')
        self.write(self.root, "mid/e.cpp", '"high/top/shared/f.h"', '"high/g.h"')
        self.write(self.root, "high/top/shared/f.h", '"low/a.h"')
        self.write(self.root, "high/g.h")
        self.assertEqual(self.check(), (0, "", True))

    def test_direct_include_of_a_higher_layer_fails_naming_file_and_line(self):
        self.write(self.root, "low/a.cpp", '"low/a.h"', '"high/x.h"')
        self.write(self.root, "low/a.h")
        self.write(self.root, "high/x.h")
        code, errors, stamped = self.check()
        self.assertEqual((code, stamped), (1, False))
        self.assertIn('low/a.cpp:5 includes "high/x.h"\n', errors)

    def test_include_through_a_header_of_another_folder_names_the_chain(self):
        self.write(self.root, "low/a.h", '"other/b.h"')
        self.write(self.root, "other/b.h", '"other/c.h"')
        self.write(self.root, "other/c.h", '"high/x.h"')
        self.write(self.root, "high/x.h")
        code, errors, _ = self.check()
        self.assertEqual(code, 1)
        self.assertIn('low/a.h:4 includes "other/b.h", which leads on: other/b.h:4 includes other/c.h, '
                      "other/c.h:4 includes high/x.h", errors)

    def test_generated_code_of_a_lower_layer_is_checked_and_followed(self):
        self.write(self.root, "low/a.cpp", '"low/map.gen.h"')
        self.write(self.generated, "low/map.gen.h", '"high/x.h"')
        self.write(self.root, "high/x.h")
        code, errors, _ = self.check()
        self.assertEqual(code, 1)
        self.assertIn('low/map.gen.h:4 includes "high/x.h"', errors)
        self.assertNotIn("low/a.cpp", errors)

    def test_a_relative_include_is_found_beside_its_file(self):
        self.write(self.root, "low/a.h", '"../high/x.h"')
        self.write(self.root, "high/x.h")
        self.assertIn('low/a.h:4 includes "../high/x.h"', self.check()[1])

    def test_an_excepted_folder_may_be_reached_but_not_what_lies_beside_it(self):
        self.write(self.root, "mid/a.h", '"high/top/shared/ok.h"')
        self.write(self.root, "high/top/shared/ok.h")
        self.assertEqual(self.check()[0], 0)
        self.write(self.root, "mid/b.h", '"high/top/no.h"')
        self.write(self.root, "high/top/no.h")
        code, errors, _ = self.check()
        self.assertEqual(code, 1)
        self.assertIn('mid/b.h:4 includes "high/top/no.h"', errors)
        self.assertNotIn("ok.h", errors)

    def test_a_malformed_rule_is_refused(self):
        self.write(self.root, "low/a.h")
        code, errors, stamped = self.check("--rule", "low")
        self.assertEqual((code, stamped), (2, False))
        self.assertIn("FROM:TO", errors)


if __name__ == "__main__":
    unittest.main()
