#!/usr/bin/env python3
"""Checks of the symbol check over probe objects: a clean object passes and gets its stamp; an object
that names the bench or the virtual hardware, or needs a forbidden library's symbol, fails and is
listed with the symbol.
Run: test_symbolcheck.py NM LIBRARY OBJECT... (the probe library and the probe objects)"""

import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import symbolcheck  # noqa: E402

NM, LIBRARY, *OBJECTS = sys.argv[1:] if __name__ == "__main__" else ("nm", "", "")


def probe(name):
    return next(path for path in OBJECTS if os.path.basename(path).startswith(name + "."))


def check(*args):
    """Exit code and error output of one run, and whether the stamp was written."""
    with tempfile.TemporaryDirectory() as scratch:
        stamp = os.path.join(scratch, "stamp")
        errors = io.StringIO()
        with contextlib.redirect_stderr(errors):
            code = symbolcheck.main(["--nm", NM, "--stamp", stamp, *args])
        return code, errors.getvalue(), os.path.exists(stamp)


class tSymbolCheck(unittest.TestCase):
    FORBID = ["--namespace", "qxbench", "--namespace", "qxhw"]

    def test_clean_object_passes_and_is_stamped(self):
        self.assertEqual(check(*self.FORBID, "--not-from", LIBRARY, probe("namesNothing.cpp")), (0, "", True))

    def test_object_naming_the_bench_or_the_hardware_fails_listing_each_symbol(self):
        code, errors, stamped = check(*self.FORBID, probe("namesBench.cpp"))
        self.assertEqual((code, stamped), (1, False))
        self.assertIn("names qxbench::advanceClock(unsigned long)", errors)
        self.assertIn("names qxhw::tProbeBoard::identity()", errors)

    def test_object_needing_a_forbidden_library_fails(self):
        self.assertEqual(check(*self.FORBID, probe("needsLibrary.cpp"))[0], 0)
        code, errors, stamped = check("--not-from", LIBRARY, probe("needsLibrary.cpp"))
        self.assertEqual((code, stamped), (1, False))
        self.assertIn("names qxProbeLibraryFunction()", errors)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
