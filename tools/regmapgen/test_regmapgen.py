#!/usr/bin/env python3
"""Tests of the register-map generator: the checks that refuse a description, and the geometry it
emits (window, flush register, extent, offset table). Run: python3 test_regmapgen.py"""

import os
import sys
import tomllib
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import regmapgen  # noqa: E402

MAP = """
[map]
name = "tBlock"
namespace = "nTest"
source = "test/tBlock"
{map_keys}

[[register]]
class = "tA_Register"
id = 0
offset = 0x00
width = 16
access = "W"
fields = [ {{ id = 1, bits = "3:0" }}, {{ id = 2, bits = "7:4" }} ]

[[register]]
class = "tB_t"
id = 1
elements = 4
offset = 0x10
stride = 4
width = 32
access = "RW"
{more}
"""


def build(map_keys="", more=""):
    data = tomllib.loads(MAP.format(map_keys=map_keys, more=more))
    return regmapgen.Map("test.toml", data)


def refusal(map_keys="", more=""):
    with unittest.TestCase().assertRaises(regmapgen.DescriptionError) as caught:
        build(map_keys, more)
    return str(caught.exception)


class tWindowAndFlush(unittest.TestCase):
    def test_the_map_class_carries_window_flush_and_extent(self):
        text = regmapgen.header(build("window = 0x20\nflush = 0x10"), "test/tBlock.toml")
        self.assertIn("static constexpr std::uint32_t kWindowSize = 0x20;", text)
        self.assertIn("static constexpr std::uint32_t kFlushOffset = 0x10;", text)
        # The last element of the array ends at 0x10 + 3 * 4 + 4.
        self.assertIn("static constexpr std::uint32_t kExtent = 0x20;", text)

    def test_without_window_only_the_extent(self):
        text = regmapgen.header(build(), "test/tBlock.toml")
        self.assertIn("kExtent = 0x20;", text)
        self.assertNotIn("kWindowSize", text)
        self.assertNotIn("kFlushOffset", text)

    def test_refused_geometries(self):
        cases = [
            ("flush = 0x10", "give 'window' too"),
            ("window = 0x20\nflush = 0x1D", "flush register lies outside the window"),
            ("window = 0\n", "window must be positive"),
            ("window = 0x20\nembedded = true", "has none of its own"),
            ("window = 0x1F", "bytes 0x10 to 0x1F lie outside the window of 0x1F bytes"),
        ]
        for keys, message in cases:
            with self.subTest(keys):
                self.assertIn(message, refusal(keys))

    def test_a_register_past_the_window_names_itself(self):
        more = '[[register]]\nclass = "tC_Register"\nid = 5\noffset = 0x20\nwidth = 8\naccess = "R"\n'
        message = refusal("window = 0x20", more)
        self.assertIn("tC_Register", message)
        self.assertIn("bytes 0x20 to 0x20 lie outside", message)
        build("window = 0x21", more)

    def test_a_sub_map_is_checked_by_the_compiler(self):
        keys = 'window = 0x80\nsubmap = { class = "tTimer", member = "Timer", base = 0x40, include = "t.gen.h" }'
        text = regmapgen.header(build(keys), "test/tBlock.toml")
        self.assertIn("kExtent = (0x40 + tTimer::kExtent > 0x20 ? 0x40 + tTimer::kExtent : 0x20);", text)
        self.assertIn('static_assert(kExtent <= kWindowSize, "the sub-map lies outside the window");', text)
        keys = 'window = 0x40\nsubmap = { class = "tTimer", member = "Timer", base = 0x40, include = "t.gen.h" }'
        self.assertIn("base 0x40 lies outside the window", refusal(keys))


class tFields(unittest.TestCase):
    def test_overlapping_fields_are_refused(self):
        cases = [
            ('{ id = 1, bits = "3:0" }, { id = 2, bits = "3" }', "fields 1 (3:0) and 2 (3:3) overlap"),
            ('{ id = 1, bits = "7:4" }, { id = 2, bits = "5:0" }', "fields 2 (5:0) and 1 (7:4) overlap"),
            ('{ id = 2, bits = "31:0" }, { id = 1, bits = "16" }', "fields 2 (31:0) and 1 (16:16) overlap"),
        ]
        for fields, message in cases:
            with self.subTest(fields):
                more = f'[[register]]\nclass = "tC_Register"\nid = 5\noffset = 0x08\nwidth = 32\naccess = "W"\n' \
                       f'fields = [ {fields} ]\n'
                self.assertIn(message, refusal("", more))

    def test_adjacent_fields_and_holes_are_fine(self):
        more = '[[register]]\nclass = "tC_Register"\nid = 5\noffset = 0x08\nwidth = 32\naccess = "W"\n' \
               'fields = [ { id = 1, bits = "3:0" }, { id = 3, bits = "4" }, { id = 2, bits = "31:8" } ]\n'
        build("", more)


PORTS = """
[[register]]
class = "tC_Register"
id = 5
offset = 0x08
width = 32
access = "RW"
{field0}
fields = [ {fields} ]
{arrays}
"""
# Two ports of three fields each, the third a hole.
PORT_FIELDS = '{ id = 1, bits = "0" }, { id = 2, bits = "1" }, { id = 4, bits = "8" }, { id = 5, bits = "9" }'
PORT_ARRAY = 'field_arrays = [ {{ name = "Port", count = 2, stride = 3, members = [ {members} ] }} ]'
PORT_MEMBERS = '{ offset = 1, name = "Read" }, { offset = 2, name = "Write" }'


def ports(fields=PORT_FIELDS, members=PORT_MEMBERS, arrays=None, field0=""):
    arrays = PORT_ARRAY.format(members=members) if arrays is None else arrays
    return PORTS.format(fields=fields, arrays=arrays, field0=field0)


def register_text(text, cls):
    """The generated class of one register, up to its closing brace."""
    start = text.index(f"    class {cls} final")
    return text[start:text.index("    };", start)]


class tFieldNames(unittest.TestCase):
    def test_named_fields_and_the_whole_register_get_constants(self):
        fields = '{ id = 1, bits = "3:0", name = "Count" }, { id = 3, bits = "4" }, { id = 2, bits = "31:8", ' \
                 'name = "Address" }'
        text = register_text(regmapgen.header(build("", ports(fields, arrays="")), "t.toml"), "tC_Register")
        self.assertIn("static constexpr std::uint32_t kWholeField = 0;", text)
        self.assertIn("static constexpr std::uint32_t kCountField = 1;", text)
        self.assertIn("static constexpr std::uint32_t kAddressField = 2;", text)
        # An unnamed field is known by its number only.
        self.assertEqual(text.count("Field = "), 3)

    def test_without_field_0_there_is_no_whole_field(self):
        text = regmapgen.header(build("", ports(field0="field0 = false", arrays="")), "t.toml")
        self.assertNotIn("kWholeField", register_text(text, "tC_Register"))

    def test_a_field_array_names_its_members_and_numbers_them(self):
        text = register_text(regmapgen.header(build("", ports()), "t.toml"), "tC_Register")
        self.assertIn("static constexpr std::uint32_t kReadInPort = 1;", text)
        self.assertIn("static constexpr std::uint32_t kWriteInPort = 2;", text)
        self.assertIn("static constexpr std::uint32_t portField(std::uint32_t port, std::uint32_t member) {\n"
                      "            return 3 * port + member;", text)

    def test_refused_names_and_field_arrays(self):
        one = '{ id = 1, bits = "0", name = "%s" }, { id = 2, bits = "1", name = "%s" }'
        cases = [
            (ports(one % ("Count", "field 2"), arrays=""), "the field name 'field 2' is not a C++ identifier"),
            (ports(one % ("Count", "Count"), arrays=""), "two fields share a name"),
            (ports(one % ("Whole", "Count"), arrays=""), "'Whole' is taken by the register machinery"),
            (ports(one % ("Highest", "Count"), arrays=""), "'Highest' is taken by the register machinery"),
            (ports(members='{ offset = 0, name = "Read" }'), "offset 0 lies outside 1 to the stride 3"),
            (ports(members='{ offset = 4, name = "Read" }'), "offset 4 lies outside 1 to the stride 3"),
            (ports(members='{ offset = 1, name = "Read" }, { offset = 1, name = "Write" }'),
             "two members share an offset"),
            # Offset 3 is the hole of each port.
            (ports(members='{ offset = 3, name = "Other" }'),
             "member 'Other' of element 0 is field 3, which the register does not list"),
            (ports(PORT_FIELDS.replace('{ id = 5, bits = "9" }', '{ id = 6, bits = "9" }')),
             "member 'Write' of element 1 is field 5, which the register does not list"),
            (ports(arrays='field_arrays = [ { name = "Set", count = 1, stride = 1, members = [ { offset = 1, '
                          'name = "A" } ] } ]'), "'setField' is a field operation of the register machinery"),
            (ports(arrays=f'field_arrays = [ {{ name = "Port", count = 2, stride = 3, members = [ {PORT_MEMBERS} ] }},'
                          f' {{ name = "Port", count = 1, stride = 3, members = [ {PORT_MEMBERS} ] }} ]'),
             "give the same C++ name"),
            (ports(arrays='field_arrays = [ { name = "Port", count = 0, stride = 3, members = [] } ]'),
             "count and stride must be positive"),
        ]
        for more, message in cases:
            with self.subTest(message):
                self.assertIn(message, refusal("", more))


class tOffsetTable(unittest.TestCase):
    def test_every_identifier_has_its_offset_array_elements_included(self):
        more = '[[register]]\nclass = "tHand_Register"\nid = 5\noffset = 0x1C\nwidth = 32\naccess = "none"\n' \
               'shadow = false\n'
        text = regmapgen.header(build("offsets = true", more), "test/tBlock.toml")
        self.assertIn("static constexpr std::uint32_t kRegisterOffsets[6] = {", text)
        self.assertIn("0x0, 0x10, 0x14, 0x18, 0x1C, 0x1C,", text)

    def test_an_identifier_without_offset_is_refused(self):
        more = '[[register]]\nclass = "tKeep_Register"\nid = 5\nwidth = 32\naccess = "none"\n'
        self.assertIn("needs an offset for every identifier", refusal("offsets = true", more))
        text = regmapgen.header(build("", more), "test/tBlock.toml")
        self.assertNotIn("kRegisterOffsets", text)


if __name__ == "__main__":
    unittest.main()
