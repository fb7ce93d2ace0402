#!/usr/bin/env python3
"""Tests of the enum-translator generator: the descriptions it refuses (and that a refusal stops the
build), the tables and fallbacks it emits, and the lines its translators report at.
Run: python3 test_enumgen.py"""

import os
import subprocess
import sys
import tempfile
import tomllib
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import enumgen  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# The [source] table and two translators; a test replaces or adds keys ("key = value" lines) of each.
SOURCE = {"path": '"vexory/qxkavp/test/testEnumTranslators"', "namespace": '"nTest"'}
FIRST = {"name": '"first"', "line": "30", "accept": '["0-3"]'}
SECOND = {"name": '"second"', "line": "50", "accept": "[0, 1]"}


def text_of(source_keys="", first_keys="", second_keys=""):
    def table(header, defaults, keys):
        entries = dict(defaults)
        for line in filter(None, keys.split("\n")):
            key, value = line.split("=", 1)
            entries[key.strip()] = value.strip()
        return f"\n{header}\n" + "".join(f"{k} = {v}\n" for k, v in entries.items())
    return table("[source]", SOURCE, source_keys) + table("[[translator]]", FIRST, first_keys) + \
        table("[[translator]]", SECOND, second_keys)


def build(source_keys="", first_keys="", second_keys=""):
    return enumgen.Source("test.enums.toml", tomllib.loads(text_of(source_keys, first_keys, second_keys)))


def refusal(source_keys="", first_keys="", second_keys=""):
    with unittest.TestCase().assertRaises(enumgen.DescriptionError) as caught:
        s = build(source_keys, first_keys, second_keys)
        enumgen.source(s, "test.enums.toml", "vexory/qxkavp/test/testEnumTranslators.gen.h")
    return str(caught.exception)


class tTables(unittest.TestCase):
    def test_accepted_values_gaps_map_and_shift(self):
        t = build(first_keys='accept = ["0-9", 0x7FFF0000]\ngaps = [2, "5-6"]\nmap = [[9, 1], [0x7FFF0000, 31]]\n'
                             'shift = [{ from = "7-8", add = -3 }]').translators[0]
        self.assertEqual(t.pairs, [(0, 0), (1, 1), (3, 3), (4, 4), (7, 4), (8, 5), (9, 1), (0x7FFF0000, 31)])

    def test_fallback_first_pair_source_error_value_or_its_own(self):
        cases = [
            ("", 'map = [[0, 28]]', "", 28, 0),        # the family's: the first pair's field value
            ("error_value = 1", 'map = [[0, 28]]', "", 1, 1),  # the source names an error value
            ("error_value = 1", "error_value = 7", "", 7, 1),  # a translator names its own
        ]
        for source_keys, first_keys, second_keys, first, second in cases:
            with self.subTest(source_keys=source_keys, first_keys=first_keys):
                s = build(source_keys, first_keys, second_keys)
                self.assertEqual([t.fallback for t in s.translators], [first, second])

    def test_signed_and_unsigned_values(self):
        s = build('value_type = "u32"', 'accept = ["0-1", 0xFFFFFFFF]',
                  'value_type = "i32"\naccept = [-2147483648, -1, 0]\nmap = [[-2147483648, 3], [-1, 5]]')
        header = enumgen.header(s, "test.enums.toml")
        self.assertIn("std::uint32_t first(std::uint32_t value, const ::nQXQuarl000::tStatusRef& status);", header)
        self.assertIn("std::uint32_t second(std::int32_t value, const ::nQXQuarl000::tStatusRef& status);", header)
        text = enumgen.source(s, "test.enums.toml", "x.gen.h")
        self.assertIn("{0xFFFFFFFF, 0xFFFFFFFF}", text)
        # Negative values in decimal: a negated hexadecimal literal would be unsigned.
        self.assertIn("{-2147483648, 3}, {-1, 5}, {0, 0}", text)
        self.assertIn("lies outside the settings values 0 to 4294967295",
                      refusal('value_type = "u32"', "", "accept = [-1, 0]"))

    def test_refused_descriptions(self):
        cases = [
            ("colour = 1", "", "", "unknown key(s) colour"),
            ('namespace = "n Test"', "", "", "namespace 'n Test' is not a C++ namespace name"),
            ('value_type = "i16"', "", "", "value_type 'i16': choose from i32, u32"),
            ("error_value = -1", "", "", "error_value -1 does not fit"),
            ("", "colour = 1", "", "translator #1: unknown key(s) colour"),
            ('path = "/abs/x"', "", "", "path '/abs/x' is not a relative source path"),
            ("", "", 'name = "first"', "two translators are named 'first'"),
            ("", "", 'name = "2nd"', "name '2nd' is not a C++ identifier"),
            ("", "accept = []", "", "accept lists no value"),
            ("", 'accept = ["3-1"]', "", "range '3-1' runs backwards"),
            ("", 'accept = ["0-3", 2]', "", "value 2 is listed twice"),
            ("", 'accept = ["zero"]', "", "'zero' is neither an integer"),
            ("", "accept = [0x80000000]", "", "lies outside the settings values"),
            ("", "gaps = [4]", "", "gaps: 4 is not an accepted value"),
            ("", 'gaps = ["0-3"]', "", "every accepted value is a gap"),
            ("", "gaps = [2]\nmap = [[2, 5]]", "", "map: settings value 2 is not accepted"),
            ("", "map = [[7, 5]]", "", "map: settings value 7 is not accepted"),
            ("", "map = [[1, 5], [1, 6]]", "", "settings value 1 is already mapped"),
            ("", "map = [[1, -5]]", "", "the field value of 1 -5 does not fit"),
            ("", "map = [[1]]", "", "map entry #1: write [settings value, field value]"),
            ("", "shift = [{ from = 1, add = -2 }]", "", "the field value of 1 -1 does not fit"),
            ("", 'map = [[1, 2]]\nshift = [{ from = "0-1", add = 1 }]', "", "settings value 1 is already mapped"),
            ("", "accept = [-1, 0]", "", "the field value of -1 -1 does not fit"),
            ("", "shift = [{ from = 1.5, add = 1 }]", "", "'from' must be an integer, a string or a list"),
            ("", "shift = [{ from = 1 }]", "", "shift #1: missing 'add'"),
            ("", "line = 0", "", "line must be positive"),
            ("", "", "line = 30", "line 30 cannot be reached (after first at line 30)"),
            ("", "line = 10", "", "line 10 cannot be reached; its return statement comes at line"),
        ]
        for source_keys, first_keys, second_keys, message in cases:
            with self.subTest(message):
                self.assertIn(message, refusal(source_keys, first_keys, second_keys))

    def test_a_description_without_translators_or_source(self):
        with self.assertRaises(enumgen.DescriptionError) as caught:
            enumgen.Source("t.enums.toml", tomllib.loads('[source]\npath = "a/b"\nnamespace = "n"\n'))
        self.assertIn("no [[translator]]", str(caught.exception))
        with self.assertRaises(enumgen.DescriptionError) as caught:
            enumgen.Source("t.enums.toml", tomllib.loads('[[translator]]\nname = "x"\n'))
        self.assertIn("missing [source]", str(caught.exception))


class tLines(unittest.TestCase):
    def test_each_return_statement_is_on_its_line_with_its_fallback(self):
        s = build(first_keys="map = [[0, 28]]")
        lines = enumgen.source(s, "test.enums.toml", "vexory/qxkavp/test/testEnumTranslators.gen.h").split("\n")
        self.assertIn('kSource("vexory/qxkavp/test/testEnumTranslators")', "\n".join(lines))
        self.assertEqual(lines[30 - 1].strip(),
                         "return ::nQXVEXOP100::nEnumTranslation::translate(kPairs, value, 28u, kSource, 30u, status);")
        self.assertEqual(lines[50 - 1].strip(),
                         "return ::nQXVEXOP100::nEnumTranslation::translate(kPairs, value, 0u, kSource, 50u, status);")


class tCommandLine(unittest.TestCase):
    """What the build runs: a refused description exits with 1 and names the problem, writing nothing,
    so the build stops; a good one writes the header and the source."""

    def run_generator(self, text, include_name="vexory/qxkavp/test/testEnumTranslators.gen.h"):
        with tempfile.TemporaryDirectory() as directory:
            description = os.path.join(directory, "testEnumTranslators.enums.toml")
            with open(description, "w", encoding="utf-8") as f:
                f.write(text)
            header = os.path.join(directory, "out.gen.h")
            source = os.path.join(directory, "out.gen.cpp")
            result = subprocess.run([sys.executable, os.path.join(HERE, "enumgen.py"), description, "--header", header,
                                     "--source", source, "--include-name", include_name],
                                    capture_output=True, text=True)
            return result, os.path.exists(header), os.path.exists(source)

    def test_a_malformed_description_stops_the_build(self):
        good = text_of()
        cases = [
            (text_of(second_keys="gaps = [5]"), "gaps: 5 is not an accepted value"),
            (good.replace("[[translator]]", "[[translator", 1), "enumgen: "),  # not TOML
            (text_of(second_keys="line = 31"), "line 31 cannot be reached"),
        ]
        for text, message in cases:
            with self.subTest(message):
                result, wrote_header, wrote_source = self.run_generator(text)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)
                self.assertFalse(wrote_header or wrote_source)

    def test_the_path_names_where_the_file_is_generated(self):
        good = text_of()
        result, wrote_header, _ = self.run_generator(good, include_name="vexory/qxkavp/other.gen.h")
        self.assertEqual(result.returncode, 1)
        self.assertIn("is not where the file is generated ('vexory/qxkavp/other')", result.stderr)
        self.assertFalse(wrote_header)
        result, wrote_header, wrote_source = self.run_generator(good)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(wrote_header and wrote_source)


if __name__ == "__main__":
    unittest.main()
