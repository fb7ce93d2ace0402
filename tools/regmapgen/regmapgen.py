#!/usr/bin/env python3
"""Generates the C++ of one register map from its TOML description (format: README.md beside this file).

    regmapgen.py <desc.toml> --header <out.gen.h> --source <out.gen.cpp> --include-name <stem>.gen.h

The output is data over the machinery of module/qxkdx3/tRegisterMap.h: one constant layout per register
class, the nested register classes (with their typed field accessors), the map class and its list of
register objects in identifier order. Every description error stops the build with the file, the
register and what is wrong.
"""

import argparse
import os
import re
import sys
import tomllib

WIDTHS = {8: "std::uint8_t", 16: "std::uint16_t", 32: "std::uint32_t", 64: "std::uint64_t"}
ACCESS = {
    "W": "kW", "R": "kR", "RW": "kRW",
    "W direct": "kWDirect", "R direct": "kRDirect", "RW direct": "kRWDirect",
    "none": "kShadowOnly",
}
RESETS = {"zero": "kZero", "value": "kValue", "mark": "kMark", "read": "kRead", "none": "kNone"}
ACCESSORS = ("set", "write")
# Report lines of the machinery a map does not fix itself; a map may fix its own in [map.lines].
DEFAULT_LINES = {"field": 64, "value": 66, "markDirty": 80, "fieldTable": 90, "element": 100, "lock": 110,
                 "lockSet": 115, "lockOpen": 120}

MAP_KEYS = {"name", "namespace", "source", "inline_source", "includes", "methods", "embedded", "submap", "lines",
            "window", "flush", "offsets", "accessor", "value_width", "constructors", "composite", "lock_set_builder"}
SUBMAP_KEYS = {"class", "member", "base", "include"}
ACCESSOR_KEYS = {"class", "include"}
CONSTRUCTORS = ("accessor", "status")
BUS_ACCESSOR = "::nQXKDX3100::iKDX3BusAccessor"
REGISTER_KEYS = {"class", "member", "id", "offset", "width", "access", "shadow", "strobe_keep", "reset",
                 "reset_value", "elements", "stride", "group", "field0", "fields", "shadow_of", "field_arrays"}
FIELD_KEYS = {"id", "bits", "name", "accessors", "type"}
FIELD_ARRAY_KEYS = {"name", "count", "stride", "members"}
MEMBER_KEYS = {"offset", "name"}
# Names the machinery's register classes use already: a field constant or a field-array function of the
# same name would hide them.
RESERVED_FIELD_NAMES = {"Highest", "Whole"}
RESERVED_FUNCTIONS = {"setField", "writeField", "getField", "readField", "checkField"}
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")


class DescriptionError(Exception):
    pass


def fail(where, message):
    raise DescriptionError(f"{where}: {message}")


def check_keys(where, table, allowed):
    if not isinstance(table, dict):
        fail(where, "expected a table")
    unknown = sorted(set(table) - allowed)
    if unknown:
        fail(where, f"unknown key(s) {', '.join(unknown)}; allowed: {', '.join(sorted(allowed))}")


def need(where, table, key, kind):
    if key not in table:
        fail(where, f"missing '{key}'")
    return typed(where, table[key], key, kind)


def typed(where, value, key, kind):
    if (kind is int and isinstance(value, bool)) or not isinstance(value, kind):
        names = {int: "an integer", str: "a string", bool: "true or false", list: "a list", dict: "a table"}
        fail(where, f"'{key}' must be {names.get(kind, 'a string or an integer')}")
    return value


def identifier(where, text, what):
    if not IDENTIFIER.match(text):
        fail(where, f"{what} '{text}' is not a C++ identifier")
    return text


def parse_bits(where, bits, width):
    if isinstance(bits, int) and not isinstance(bits, bool):
        high = low = bits
    elif isinstance(bits, str) and re.fullmatch(r"\d+(:\d+)?", bits.strip()):
        parts = [int(p) for p in bits.strip().split(":")]
        high, low = (parts[0], parts[0]) if len(parts) == 1 else parts
    else:
        fail(where, f"bits {bits!r}: write \"high:low\" or a single bit number")
    if high < low:
        fail(where, f"bits {bits!r}: the high bit comes first (\"high:low\")")
    if high >= width:
        fail(where, f"bits {bits!r} lie outside the {width}-bit register")
    if high - low + 1 > 32:
        fail(where, f"bits {bits!r}: field values are 32 bits at most")
    return high, low


class Field:
    def __init__(self, where, table, register):
        check_keys(where, table, FIELD_KEYS)
        self.id = need(where, table, "id", int)
        where = f"{where} (field {self.id})"
        if self.id < 1:
            fail(where, "field numbers start at 1 (field 0 is the whole register)")
        self.high, self.low = parse_bits(where, need(where, table, "bits", (str, int)), register.width)
        # A named field gets the constant k<name>Field; an unnamed one is known by its number only.
        self.named = "name" in table
        self.name = typed(where, table.get("name", f"field {self.id}"), "name", str)
        if self.named:
            identifier(where, self.name, "the field name")
        self.accessors = typed(where, table.get("accessors", []), "accessors", list)
        self.type = typed(where, table.get("type", "std::uint32_t"), "type", str)
        for accessor in self.accessors:
            if accessor not in ACCESSORS:
                fail(where, f"accessor '{accessor}': choose from {', '.join(ACCESSORS)}")
        if self.accessors and not self.named:
            fail(where, "a field with typed accessors needs a name")
            if not (register.shadowed and register.writable):
                fail(where, "typed accessors need a writable register with a shadow")
        if "type" in table and not QUALIFIED.match(self.type):
            fail(where, f"type '{self.type}' is not a C++ type name")

    @property
    def mask(self):
        return ((1 << (self.high - self.low + 1)) - 1) << self.low


class FieldArray:
    """Fields that repeat per element of something inside one register (a port, a channel): member m of
    element i is field stride * i + m. It names the members and gives the function that numbers them."""

    def __init__(self, where, table, register):
        check_keys(where, table, FIELD_ARRAY_KEYS)
        self.name = identifier(where, need(where, table, "name", str), "the field array's name")
        where = f"{where} ({self.name})"
        self.count = need(where, table, "count", int)
        self.stride = need(where, table, "stride", int)
        if self.count < 1 or self.stride < 1:
            fail(where, "count and stride must be positive")
        self.function = self.name[0].lower() + self.name[1:] + "Field"
        if self.function in RESERVED_FUNCTIONS:
            fail(where, f"'{self.function}' is a field operation of the register machinery")
        members = typed(where, need(where, table, "members", list), "members", list)
        if not members:
            fail(where, "a field array has at least one member")
        self.constants = []
        for m in members:
            check_keys(where, m, MEMBER_KEYS)
            name = identifier(where, need(where, m, "name", str), "the member name")
            offset = need(where, m, "offset", int)
            # 1 to stride: every element's fields differ from every other's, and none is field 0.
            if not 1 <= offset <= self.stride:
                fail(where, f"member '{name}': offset {offset} lies outside 1 to the stride {self.stride}")
            self.constants.append((offset, f"k{name}In{self.name}", name))
        offsets = [c[0] for c in self.constants]
        if len(set(offsets)) != len(offsets):
            fail(where, "two members share an offset")
        listed = {f.id for f in register.fields}
        for i in range(self.count):
            for offset, _, name in self.constants:
                if self.stride * i + offset not in listed:
                    fail(where, f"member '{name}' of element {i} is field {self.stride * i + offset}, "
                                "which the register does not list")


class Register:
    def __init__(self, where, table, next_id):
        check_keys(where, table, REGISTER_KEYS)
        self.cls = identifier(where, need(where, table, "class", str), "class")
        where = f"{where} ({self.cls})"
        self.where = where
        if not self.cls.startswith("t") and "member" not in table:
            fail(where, "class names start with 't' (or give 'member')")
        self.member = identifier(where, table.get("member", self.cls[1:]), "member")
        self.id = need(where, table, "id", int)
        if self.id != next_id:
            fail(where, f"id {self.id}: identifiers run from 0 in declaration order, {next_id} expected here")
        access = need(where, table, "access", str)
        if access not in ACCESS:
            fail(where, f"access '{access}': choose from {', '.join(ACCESS)}")
        self.access = access
        # An identifier outside the register family keeps a shadow, or with shadow = false nothing at all.
        self.outside = access == "none"
        if "shadow" in table and not self.outside:
            fail(where, "'shadow' belongs to access = \"none\"")
        self.shadowed = typed(where, table.get("shadow", True), "shadow", bool) and not access.endswith("direct")
        self.shadow_only = self.outside and self.shadowed
        self.identifier_only = self.outside and not self.shadowed
        self.writable = access.startswith("W") or access.startswith("RW")
        # The map never reaches the register of such an identifier: its offset, if any, is for hand-written code.
        self.offset = typed(where, table.get("offset", 0), "offset", int) if self.outside else \
            need(where, table, "offset", int)
        self.declared_offset = "offset" in table
        if self.offset < 0:
            fail(where, "offsets are not negative")
        self.width = need(where, table, "width", int)
        if self.width not in WIDTHS:
            fail(where, f"width {self.width}: choose from 8, 16, 32, 64")
        ones = (1 << self.width) - 1

        self.strobe = "strobe_keep" in table
        self.keep = typed(where, table.get("strobe_keep", ones), "strobe_keep", int)
        if self.strobe and not (self.shadowed and self.writable):
            fail(where, "strobe_keep is for writable registers with a shadow")
        if not 0 <= self.keep <= ones:
            fail(where, f"strobe_keep 0x{self.keep:X} is wider than the register")

        self.reset = typed(where, table.get("reset", "zero" if self.shadowed else "none"), "reset", str)
        if self.reset not in RESETS:
            fail(where, f"reset '{self.reset}': choose from {', '.join(RESETS)}")
        if not self.shadowed and self.reset != "none":
            fail(where, "a register without shadow has nothing to reset (reset = \"none\")")
        if self.shadowed and not self.writable and not self.shadow_only and self.reset not in ("zero", "none"):
            fail(where, f"reset '{self.reset}' needs a writable register; a read-only one is \"zero\" or \"none\"")
        if self.shadow_only and self.reset == "read":
            fail(where, "a shadow-only identifier has no hardware register to read at reset")
        if (self.reset == "value") != ("reset_value" in table):
            fail(where, "reset = \"value\" goes with reset_value, and reset_value only with it")
        self.reset_value = typed(where, table.get("reset_value", 0), "reset_value", int)
        if not 0 <= self.reset_value <= ones:
            fail(where, f"reset_value 0x{self.reset_value:X} is wider than the register")

        self.elements = typed(where, table.get("elements", 0), "elements", int)
        self.is_array = "elements" in table
        if self.is_array:
            if self.elements < 1:
                fail(where, "an array has at least one element")
            self.stride = need(where, table, "stride", int)
            if self.stride < 1:
                fail(where, "stride must be positive")
            self.group = typed(where, table.get("group", 0), "group", int)
        else:
            for key in ("stride", "group"):
                if key in table:
                    fail(where, f"'{key}' belongs to arrays (give 'elements')")
            self.stride = 0
            self.group = None

        self.shadow_of = typed(where, table.get("shadow_of", ""), "shadow_of", str) or None

        self.field0 = typed(where, table.get("field0", True), "field0", bool)
        self.fields = [Field(where, f, self) for f in typed(where, table.get("fields", []), "fields", list)]
        if self.outside and (self.fields or self.is_array or "field0" in table or "field_arrays" in table):
            fail(where, "an identifier outside the register family has no fields and is no array")
        numbers = [f.id for f in self.fields]
        if len(set(numbers)) != len(numbers):
            fail(where, "a field number appears twice")
        by_low = sorted(self.fields, key=lambda f: (f.low, f.high))
        for lower, upper in zip(by_low, by_low[1:]):
            if upper.low <= lower.high:
                fail(where, f"fields {lower.id} ({lower.high}:{lower.low}) and {upper.id} ({upper.high}:{upper.low}) "
                            "overlap")
        names = [f.name for f in self.fields if f.named]
        if len(set(names)) != len(names):
            fail(where, "two fields share a name")
        for name in names:
            if name in RESERVED_FIELD_NAMES:
                fail(where, f"the field name '{name}' is taken by the register machinery")
        self.field_arrays = [FieldArray(f"{where} field array #{index + 1}", a, self) for index, a in
                             enumerate(typed(where, table.get("field_arrays", []), "field_arrays", list))]
        constants = [f"k{name}Field" for name in names] + \
            [c for a in self.field_arrays for c in [a.function] + [m[1] for m in a.constants]]
        if len(set(constants)) != len(constants):
            fail(where, "two field names or field-array names give the same C++ name")

    @property
    def count(self):
        return self.elements if self.is_array else 1

    @property
    def end(self):
        """The byte after the register (an array: after its last element), relative to the map's base."""
        return self.offset + self.stride * (self.count - 1) + self.width // 8

    @property
    def has_offset(self):
        return not self.outside or self.declared_offset

    @property
    def access_kind(self):
        return "kIdentifierOnly" if self.identifier_only else ACCESS[self.access]

    @property
    def value_type(self):
        return WIDTHS[self.width]


class Map:
    def __init__(self, path, data):
        where = path
        check_keys(where, data, {"map", "register"})
        m = data.get("map")
        if m is None:
            fail(where, "missing [map]")
        check_keys(f"{where} [map]", m, MAP_KEYS)
        mw = f"{where} [map]"
        self.name = identifier(mw, need(mw, m, "name", str), "name")
        self.namespace = need(mw, m, "namespace", str)
        if not QUALIFIED.match(self.namespace):
            fail(mw, f"namespace '{self.namespace}' is not a C++ namespace name")
        self.source = need(mw, m, "source", str)
        self.inline_source = typed(mw, m.get("inline_source", self.source), "inline_source", str)
        self.includes = typed(mw, m.get("includes", []), "includes", list)
        self.methods = typed(mw, m.get("methods", []), "methods", list)
        for text in self.includes + self.methods:
            typed(mw, text, "includes/methods entries", str)
        self.embedded = typed(mw, m.get("embedded", False), "embedded", bool)
        # Which constructors the map has: (accessor, status), and the status-only one with initialize.
        if "constructors" in m and "embedded" in m:
            fail(mw, "give 'constructors' or 'embedded', not both")
        self.constructors = typed(mw, m.get("constructors", ["status"] if self.embedded else ["accessor"]),
                                  "constructors", list)
        if not self.constructors or len(set(self.constructors)) != len(self.constructors) or \
                any(c not in CONSTRUCTORS for c in self.constructors):
            fail(mw, f"constructors {self.constructors!r}: one or both of {', '.join(CONSTRUCTORS)}, each once")
        self.accessor = BUS_ACCESSOR
        self.accessor_include = None
        if "accessor" in m:
            aw = f"{mw} accessor"
            a = typed(aw, m["accessor"], "accessor", dict)
            check_keys(aw, a, ACCESSOR_KEYS)
            self.accessor = "::" + need(aw, a, "class", str).lstrip(":")
            if not QUALIFIED.match(self.accessor[2:]):
                fail(aw, f"class '{self.accessor}' is not a C++ type name")
            self.accessor_include = need(aw, a, "include", str)
        self.value_width = typed(mw, m.get("value_width", 32), "value_width", int)
        if self.value_width not in (8, 16, 32):
            fail(mw, f"value_width {self.value_width}: choose from 8, 16, 32")
        self.composite = typed(mw, m.get("composite", False), "composite", bool)
        self.lock_set_builder = typed(mw, m.get("lock_set_builder", "makeLockSet"), "lock_set_builder", str)
        identifier(mw, self.lock_set_builder, "lock_set_builder")
        self.lines = dict(DEFAULT_LINES)
        lines = typed(mw, m.get("lines", {}), "lines", dict)
        check_keys(f"{mw} lines", lines, set(DEFAULT_LINES))
        for key, value in lines.items():
            self.lines[key] = typed(f"{mw} lines", value, key, int)
        self.window = typed(mw, m["window"], "window", int) if "window" in m else None
        self.flush = typed(mw, m["flush"], "flush", int) if "flush" in m else None
        self.offsets = typed(mw, m.get("offsets", False), "offsets", bool)
        if self.window is not None and self.window < 1:
            fail(mw, "window must be positive")
        if self.flush is not None and self.window is None:
            fail(mw, "flush is an offset in the window: give 'window' too")
        if self.window is not None and self.embedded:
            fail(mw, "an embedded map lies in its parent's window and has none of its own")
        if self.flush is not None and not 0 <= self.flush <= self.window - 4:
            fail(mw, f"flush 0x{self.flush:X}: the 32-bit flush register lies outside the window of "
                     f"0x{self.window:X} bytes")
        # One embedded map (a table) or several (a list of tables), built and attached in that order.
        self.submaps = []
        if "submap" in m:
            entries = m["submap"] if isinstance(m["submap"], list) else [m["submap"]]
            for index, s in enumerate(entries):
                sw = f"{mw} submap #{index + 1}"
                check_keys(sw, s, SUBMAP_KEYS)
                self.submaps.append({
                    "class": identifier(sw, need(sw, s, "class", str), "class"),
                    "member": identifier(sw, need(sw, s, "member", str), "member"),
                    "base": need(sw, s, "base", int),
                    "include": need(sw, s, "include", str),
                })
            members = [s["member"] for s in self.submaps]
            if len(set(members)) != len(members):
                fail(mw, "two sub-maps share a member name")

        self.registers = []
        next_id = 0
        for index, table in enumerate(typed(where, data.get("register", []), "register", list)):
            reg = Register(f"{where} register #{index + 1}", table, next_id)
            self.registers.append(reg)
            next_id += reg.count
        if self.composite:
            # A composite only bundles sub-maps over one accessor: no registers, no map operations.
            if self.registers:
                fail(where, "a composite map has no registers of its own")
            if not self.submaps:
                fail(mw, "a composite map bundles at least one sub-map")
            for key in ("embedded", "constructors", "value_width", "lock_set_builder", "lines", "inline_source",
                        "window", "flush", "offsets"):
                if key in m:
                    fail(mw, f"'{key}' does not apply to a composite map")
            self.count = 0
            self.group_count = 0
            return
        if not self.registers:
            fail(where, "a map has at least one register")
        self.count = next_id
        if self.count > 0x1FFFFFF:
            fail(where, "too many identifiers")

        seen = set()
        for reg in self.registers:
            for name in (reg.cls, reg.member):
                if name in seen or name == self.name:
                    fail(reg.where, f"the name '{name}' is used twice")
                seen.add(name)
        for sub in self.submaps:
            if sub["member"] in seen:
                fail(mw, f"the sub-map member '{sub['member']}' clashes with a register")

        placed = [r for r in self.registers if r.has_offset]
        self.extent = max([0] + [r.end for r in placed])
        if self.window is not None:
            for reg in placed:
                if reg.end > self.window:
                    fail(reg.where, f"bytes 0x{reg.offset:X} to 0x{reg.end - 1:X} lie outside the window of "
                                    f"0x{self.window:X} bytes")
            for sub in self.submaps:
                if sub["base"] >= self.window:
                    fail(mw, f"the sub-map's base 0x{sub['base']:X} lies outside the window")
        if self.offsets:
            for reg in self.registers:
                if not reg.has_offset:
                    fail(reg.where, "the offset table ('offsets' in [map]) needs an offset for every identifier")

        # Groups are 1 to G. An array without a group takes the next free one; two arrays that name
        # one group are two views of one address range (same element count and stride) and share it.
        arrays = [r for r in self.registers if r.is_array]
        named = {a.group for a in arrays if a.group}
        free = iter(g for g in range(1, len(arrays) + 1) if g not in named)
        for reg in arrays:
            if reg.group == 0:
                reg.group = next(free)
        members = {}
        for reg in arrays:
            members.setdefault(reg.group, []).append(reg)
        self.group_count = len(members)
        if sorted(members) != list(range(1, self.group_count + 1)):
            fail(where, f"array groups are numbered 1 to {self.group_count}; found {sorted(members)}")
        for group, regs in members.items():
            if len(regs) > 2:
                fail(regs[2].where, f"group {group} already holds two arrays")
            if len(regs) == 2 and (regs[0].elements, regs[0].stride) != (regs[1].elements, regs[1].stride):
                fail(regs[1].where, f"the two arrays of group {group} differ in elements or stride")
        if self.lock_set_builder != "makeLockSet" and not arrays:
            fail(mw, "lock_set_builder belongs to a map with arrays")

        # A view shares the shadow of the register it names: the same word, so the same offset, width,
        # kind and array geometry; the viewed register is no view itself.
        by_class = {r.cls: r for r in self.registers}
        for reg in self.registers:
            if reg.shadow_of is None:
                continue
            viewed = by_class.get(reg.shadow_of)
            if viewed is None or viewed is reg:
                fail(reg.where, f"shadow_of '{reg.shadow_of}' names no other register of the map")
            if viewed.shadow_of is not None:
                fail(reg.where, f"shadow_of '{reg.shadow_of}' is itself a view")
            if not reg.shadowed or reg.outside:
                fail(reg.where, "shadow_of is for registers with a shadow and register operations")
            same = (reg.offset, reg.width, reg.access, reg.is_array, reg.elements, reg.stride) == \
                (viewed.offset, viewed.width, viewed.access, viewed.is_array, viewed.elements, viewed.stride)
            if not same:
                fail(reg.where, f"a view has the offset, width, access and array geometry of '{reg.shadow_of}'")


def hexa(value, width):
    return f"0x{value:0{width // 4}X}"


def layout(reg, m):
    ones = (1 << reg.width) - 1
    slots = max([0] + [f.id for f in reg.fields]) + 1
    masks = ["0"] * slots
    shifts = ["0"] * slots
    masks[0] = hexa(ones, reg.width)
    for f in reg.fields:
        masks[f.id] = hexa(f.mask, reg.width)
        shifts[f.id] = str(f.low)
    t = reg.value_type
    return (
        f"inline constexpr ::nQXKDX3100::nRegisterMap::tLayout<{t}, {slots}> {reg.cls}{{\n"
        f"    .source = &kSource,\n"
        f"    .access = ::nQXKDX3100::nRegisterMap::tAccess::{reg.access_kind},\n"
        f"    .id = {reg.id},\n"
        f"    .offset = 0x{reg.offset:X},\n"
        f"    .stride = {reg.stride},\n"
        f"    .elements = {reg.elements},\n"
        f"    .reset = ::nQXKDX3100::nRegisterMap::tReset::{RESETS[reg.reset]},\n"
        f"    .resetValue = {hexa(reg.reset_value, reg.width)},\n"
        f"    .wholeField = {'true' if reg.field0 else 'false'},\n"
        f"    .strobe = {'true' if reg.strobe else 'false'},\n"
        f"    .keep = {hexa(reg.keep, reg.width)},\n"
        f"    .sharesShadow = {'true' if reg.shadow_of else 'false'},\n"
        f"    .masks = {{{', '.join(masks)}}},\n"
        f"    .shifts = {{{', '.join(shifts)}}}}};\n"
    )


def register_class(reg, m):
    if reg.outside:
        base = "tShadowOnly" if reg.shadow_only else "tIdentifierOnly"
        return (f"    class {reg.cls} final : public ::nQXKDX3100::nRegisterMap::{base}<{layout_ns(m)}::{reg.cls}> "
                "{};\n")
    status = "::nQXHLOG100::tStatus2* status"
    lines = [
        f"    class {reg.cls} final : public ::nQXKDX3100::nRegisterMap::tRegisterOf<tRegister, {layout_ns(m)}::{reg.cls}> {{",
        "    public:",
        f"        ~{reg.cls}() override;",
    ]
    lines += field_numbers(reg)
    for f in reg.fields:
        value = "static_cast<std::uint32_t>(value)"
        if "set" in f.accessors:
            lines.append(f"        void set{f.name}({f.type} value, {status}) {{ setBits({f.id}, {value}, status); }}")
        if "write" in f.accessors:
            lines.append(f"        void write{f.name}({f.type} value, {status}, std::uint32_t force) {{")
            lines.append(f"            writeBits({f.id}, {value}, status, force);")
            lines.append("        }")
    lines.append("    };")
    return "\n".join(lines) + "\n"


def field_numbers(reg):
    """The field numbers a call site names: field 0 (the whole register) where it is a field, each named
    field, and per field array its members and the function that numbers them."""
    u32 = "static constexpr std::uint32_t"
    lines = []
    if reg.field0:
        lines.append(f"        {u32} kWholeField = 0;")
    lines += [f"        {u32} k{f.name}Field = {f.id};" for f in sorted(reg.fields, key=lambda f: f.id) if f.named]
    for a in reg.field_arrays:
        index = a.name[0].lower() + a.name[1:]
        index = "element" if index == "member" else index
        lines.append(f"        // {a.name} i (0 to {a.count - 1}): its member m is field {a.stride} * i + m.")
        lines += [f"        {u32} {constant} = {offset};" for offset, constant, _ in a.constants]
        lines.append(f"        static constexpr std::uint32_t {a.function}(std::uint32_t {index}, std::uint32_t member) {{")
        lines.append(f"            return {a.stride} * {index} + member;")
        lines.append("        }")
    return lines


def geometry(m):
    """The map's extent, its window and flush register, and its offset table."""
    out = ["    // Bytes from the map's base to the end of its last register, its sub-map's included."]
    extent = f"0x{m.extent:X}"
    for submap in m.submaps:
        sub = f"0x{submap['base']:X} + {submap['class']}::kExtent"
        extent = f"({sub} > {extent} ? {sub} : {extent})"
    out.append(f"    static constexpr std::uint32_t kExtent = {extent};")
    if m.window is not None:
        out.append("    // The block window the map's accessor covers.")
        out.append(f"    static constexpr std::uint32_t kWindowSize = 0x{m.window:X};")
        if m.submaps:
            out.append('    static_assert(kExtent <= kWindowSize, "the sub-map lies outside the window");')
    if m.flush is not None:
        out.append("    // The register the accessor's flush reads, as a window offset.")
        out.append(f"    static constexpr std::uint32_t kFlushOffset = 0x{m.flush:X};")
    if m.offsets:
        offsets = []
        for r in m.registers:
            offsets += [f"0x{r.offset + r.stride * i:X}" for i in range(r.count)]
        out.append("    // Offset of every identifier from the map's base, array elements included.")
        out.append(f"    static constexpr std::uint32_t kRegisterOffsets[{m.count}] = {{")
        for i in range(0, len(offsets), 12):
            out.append("        " + ", ".join(offsets[i:i + 12]) + ",")
        out.append("    };")
    out.append("")
    return out


def layout_ns(m):
    return f"nLayout_{m.name}"


def composite_header(m, desc_path):
    out = [
        f"// Generated by tools/regmapgen from {desc_path}; do not edit.",
        "#pragma once",
        "",
        '#include "qxkdx3/tRegisterMap.h"',
    ]
    out += [f'#include "{i}"' for i in m.includes]
    out += [f'#include "{sub["include"]}"' for sub in m.submaps]
    out += ["", "#include <cstdint>", "", f"namespace {m.namespace} {{", ""]
    out.append("// Sub-maps over one accessor, each at its base offset; no registers of its own.")
    out.append(f"class {m.name} {{")
    out.append("public:")
    out.append(f"    {m.name}({m.accessor}* accessor, ::nQXHLOG100::tStatus2* status);")
    out.append(f"    virtual ~{m.name}();")
    out.append(f"    {m.name}(const {m.name}&) = delete;")
    out.append(f"    {m.name}& operator=(const {m.name}&) = delete;")
    out.append("")
    out.append("    // Attaches every sub-map to the accessor at its base, in member order; nothing under an error.")
    out.append("    void initialize(::nQXHLOG100::tStatus2* status);")
    if m.methods:
        out.append("")
        out.append("    // Written by hand.")
        out += [f"    {text}" for text in m.methods]
    out.append("")
    out += [f"    {sub['class']} {sub['member']};" for sub in m.submaps]
    out.append(f"    {m.accessor}* accessor;  // not owned")
    out.append("};")
    out += ["", f"}}  // namespace {m.namespace}", ""]
    return "\n".join(out)


def composite_source(m, desc_path, include_name):
    members = ", ".join(f"{sub['member']}(status)" for sub in m.submaps)
    out = [
        f"// Generated by tools/regmapgen from {desc_path}; do not edit.",
        f'#include "{include_name}"',
        "",
        f"namespace {m.namespace} {{",
        "",
        f"{m.name}::{m.name}({m.accessor}* accessor, ::nQXHLOG100::tStatus2* status)",
        f"    : {members}, accessor(accessor) {{",
        "    initialize(status);",
        "}",
        "",
        f"{m.name}::~{m.name}() = default;",
        "",
        f"void {m.name}::initialize(::nQXHLOG100::tStatus2* status) {{",
        "    if (::nQXKDX3100::nRegisterMap::holdsError(status)) return;",
    ]
    out += [f"    {sub['member']}.initialize(accessor, 0x{sub['base']:X}, status);" for sub in m.submaps]
    out += ["}", "", f"}}  // namespace {m.namespace}", ""]
    return "\n".join(out)


def header(m, desc_path):
    if m.composite:
        return composite_header(m, desc_path)
    base = f"::nQXKDX3100::nRegisterMap::tMap<{m.name}, {m.count}, {m.group_count}, {m.accessor}>"
    out = [
        f"// Generated by tools/regmapgen from {desc_path}; do not edit.",
        "#pragma once",
        "",
        '#include "qxkdx3/tRegisterMap.h"',
    ]
    if m.accessor_include:
        out.append(f'#include "{m.accessor_include}"')
    out += [f'#include "{i}"' for i in m.includes]
    out += [f'#include "{sub["include"]}"' for sub in m.submaps]
    out += ["", "#include <cstdint>", "#include <initializer_list>", "", f"namespace {m.namespace} {{", ""]
    out.append(f"namespace {layout_ns(m)} {{")
    l = m.lines
    out.append(f'inline constexpr ::nQXKDX3100::nRegisterMap::tMapSource kSource{{"{m.source}", "{m.inline_source}", '
               f'{l["field"]}, {l["value"]}, {l["markDirty"]}, {l["fieldTable"]}, {l["element"]}, {l["lock"]}, '
               f'{l["lockSet"]}, {l["lockOpen"]}'
               + (f', 0x{(1 << m.value_width) - 1:X}' if m.value_width != 32 else '') + '};')
    out += [layout(r, m) for r in m.registers]
    out += [f"}}  // namespace {layout_ns(m)}", ""]

    out.append(f"class {m.name} final : public {base} {{")
    out.append(f"    using tMapBase = {base};")
    out.append("    friend tMapBase;")
    out.append("")
    out.append("public:")
    out += [register_class(r, m) for r in m.registers]
    out.append("    // Register identifiers (of element 0 for an array).")
    for r in m.registers:
        out.append(f"    static constexpr tId k{r.cls[1:] if r.cls.startswith('t') else r.cls} = {r.id};")
    out.append("")
    out += geometry(m)
    if "accessor" in m.constructors:
        out.append(f"    {m.name}({m.accessor}* accessor, ::nQXHLOG100::tStatus2* status);")
    if "status" in m.constructors:
        out.append("    // Usable once initialize has handed it the accessor and its base offset (a parent map does).")
        out.append(f"    explicit {m.name}(::nQXHLOG100::tStatus2* status);")
        out.append(f"    void initialize({m.accessor}* accessor, std::uint32_t base, ::nQXHLOG100::tStatus2* status) {{")
        out.append("        attach(accessor, base, status);")
        out.append("    }")
    out.append(f"    ~{m.name}() override;")
    if m.lock_set_builder != "makeLockSet":
        out.append("    // Clears the set, then flags each listed group up to a terminating 0 (-50003: a group the map lacks).")
        out.append(f"    void {m.lock_set_builder}(tLockSet& set, std::initializer_list<std::uint32_t> groups, "
                   "::nQXHLOG100::tStatus2* status) {")
        out.append("        makeLockSet(&set, groups, status);")
        out.append("    }")
    if m.methods:
        out.append("")
        out.append("    // Written by hand.")
        out += [f"    {text}" for text in m.methods]
    out.append("")
    for sub in m.submaps:
        out.append(f"    {sub['class']} {sub['member']};")
    for r in m.registers:
        suffix = f"[{r.elements}]" if r.is_array else ""
        out.append(f"    {r.cls} {r.member}{suffix};")
    out.append("")
    out.append("private:")
    out.append("    template <class tVisitor> void forEachRegister(tVisitor& visit) {")
    for sub in m.submaps:
        out.append(f"        visit.subMap({sub['member']}, 0x{sub['base']:X});")
    for r in m.registers:
        out.append(f"        visit({r.member}, {r.group});" if r.is_array else f"        visit({r.member});")
    members = {r.cls: r.member for r in m.registers}
    for r in m.registers:
        if r.shadow_of:
            out.append(f"        visit.shareShadow({r.member}, {members[r.shadow_of]});")
    out.append("    }")
    out.append("};")
    out += ["", f"}}  // namespace {m.namespace}", ""]
    return "\n".join(out)


def source(m, desc_path, include_name):
    if m.composite:
        return composite_source(m, desc_path, include_name)
    out = [
        f"// Generated by tools/regmapgen from {desc_path}; do not edit.",
        f'#include "{include_name}"',
        "",
        f"namespace {m.namespace} {{",
        "",
    ]
    # The sub-map is built with the same status; the parent's init attaches it. The base opens the group
    # locks and reports one it could not open into the status.
    members = "".join(f", {sub['member']}(status)" for sub in m.submaps)
    if "status" in m.constructors:
        out.append(f"{m.name}::{m.name}(::nQXHLOG100::tStatus2* status)")
        out.append(f"    : tMapBase({layout_ns(m)}::kSource, status){members} {{}}")
    if "accessor" in m.constructors:
        out.append(f"{m.name}::{m.name}({m.accessor}* accessor, ::nQXHLOG100::tStatus2* status)")
        out.append(f"    : tMapBase({layout_ns(m)}::kSource, status){members} {{")
        out.append("    this->accessor = accessor;")
        out.append("    init(status);")
        out.append("}")
    out.append(f"{m.name}::~{m.name}() = default;")
    out.append("")
    out += [f"{m.name}::{r.cls}::~{r.cls}() = default;" for r in m.registers if not r.outside]
    out += ["", f"}}  // namespace {m.namespace}", ""]
    return "\n".join(out)


def names(m, path):
    """The name table of a map's registers (and its sub-map's, at the sub-map's base), for programs
    that name register accesses: the bench and the demo. The module does not use it."""
    def reads(r):
        return "true" if r.access.startswith("R") else "false"

    def writes(r):
        return "true" if r.writable else "false"

    def rows_of(m, path, base, prefix):
        rows = [(base + r.offset, r.width // 8, r.count if r.is_array else 0, r.stride, reads(r), writes(r),
                 prefix + r.cls) for r in m.registers if not r.outside]
        for submap in m.submaps:
            sub_path = os.path.join(os.path.dirname(path), submap["class"] + ".toml")
            with open(sub_path, "rb") as f:
                sub = Map(sub_path, tomllib.load(f))
            rows += rows_of(sub, sub_path, base + submap["base"], f"{prefix}{sub.name}.")
        return rows

    rows = rows_of(m, path, 0, "")
    out = ["// Generated by regmapgen from " + os.path.basename(path) + ": do not edit.", "#pragma once", "",
           '#include "regmapgen/registerName.h"', "", "namespace qxregnames {", "",
           f"inline constexpr tRegisterName {m.name}[] = {{"]
    out += [f'    {{0x{o:X}, {w}, {e}, 0x{st:X}, {rd}, {wr}, "{c}"}},' for o, w, e, st, rd, wr, c in rows]
    out += ["};", "", "}  // namespace qxregnames", ""]
    return "\n".join(out)


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("description")
    parser.add_argument("--header")
    parser.add_argument("--source")
    parser.add_argument("--include-name")
    parser.add_argument("--names", help="write only the map's register name table to this header")
    args = parser.parse_args(argv)
    if args.names is None and None in (args.header, args.source, args.include_name):
        parser.error("--header, --source and --include-name are required (or --names alone)")
    try:
        with open(args.description, "rb") as f:
            data = tomllib.load(f)
        m = Map(args.description, data)
    except (OSError, tomllib.TOMLDecodeError, DescriptionError) as error:
        print(f"regmapgen: {error}", file=sys.stderr)
        return 1
    if args.names is not None:
        try:
            write(args.names, names(m, args.description))
        except (OSError, tomllib.TOMLDecodeError, DescriptionError) as error:
            print(f"regmapgen: {error}", file=sys.stderr)
            return 1
        return 0
    write(args.header, header(m, args.include_name.replace(".gen.h", ".toml")))
    write(args.source, source(m, args.include_name.replace(".gen.h", ".toml"), args.include_name))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
