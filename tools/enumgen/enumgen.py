#!/usr/bin/env python3
"""Generates the C++ of one source of enum translators from its TOML description (format: README.md
beside this file).

    enumgen.py <desc.enums.toml> --header <out.gen.h> --source <out.gen.cpp> --include-name <stem>.gen.h

Each translator maps a settings value to a register field value through a sorted table of pairs; the
behaviour (lookup, report of a value the table does not list, fallback) lives once in
module/vexory/qxkavp/enumTranslation.h. A translator's return statement sits on the line its reports
carry, so the line a report names is the generated file's own. Every description error stops the build
with the file, the translator and what is wrong; unknown keys are errors.
"""

import argparse
import os
import re
import sys
import tomllib

SOURCE_KEYS = {"path", "namespace", "value_type", "error_value"}
TRANSLATOR_KEYS = {"name", "line", "accept", "gaps", "map", "shift", "error_value", "value_type"}
SHIFT_KEYS = {"from", "add"}
VALUE_TYPES = {"i32": ("std::int32_t", -(1 << 31), (1 << 31) - 1), "u32": ("std::uint32_t", 0, (1 << 32) - 1)}
FIELD_MAX = (1 << 32) - 1
PAIRS_PER_LINE = 8
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*$")
QUALIFIED = re.compile(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*$")
PATH = re.compile(r"[A-Za-z0-9_]+(/[A-Za-z0-9_]+)*$")
RANGE = re.compile(r"\s*(-?(?:0x[0-9A-Fa-f]+|\d+))\s*-\s*(-?(?:0x[0-9A-Fa-f]+|\d+))\s*$")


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


def typed(where, value, key, kind):
    if (kind is int and isinstance(value, bool)) or not isinstance(value, kind):
        names = {int: "an integer", str: "a string", list: "a list", dict: "a table"}
        fail(where, f"'{key}' must be {names.get(kind, 'an integer, a string or a list')}")
    return value


def need(where, table, key, kind):
    if key not in table:
        fail(where, f"missing '{key}'")
    return typed(where, table[key], key, kind)


def values_of(where, key, items, low, high):
    """The values a list names, in order: integers and "first-last" ranges (both ends included)."""
    if not isinstance(items, list):
        items = [items]
    values = []
    for item in items:
        if isinstance(item, int) and not isinstance(item, bool):
            first = last = item
        elif isinstance(item, str) and RANGE.match(item):
            first, last = (int(text, 0) for text in RANGE.match(item).groups())
            if first > last:
                fail(where, f"{key}: range {item!r} runs backwards")
        else:
            fail(where, f"{key}: {item!r} is neither an integer nor a \"first-last\" range")
        if first < low or last > high:
            fail(where, f"{key}: {item!r} lies outside the settings values {low} to {high}")
        values.extend(range(first, last + 1))
    return values


def field_value(where, what, value):
    if isinstance(value, bool) or not isinstance(value, int):
        fail(where, f"{what} must be an integer")
    if not 0 <= value <= FIELD_MAX:
        fail(where, f"{what} {value} does not fit an unsigned 32-bit field value")
    return value


class Translator:
    def __init__(self, where, table, source):
        check_keys(where, table, TRANSLATOR_KEYS)
        self.name = need(where, table, "name", str)
        if not IDENTIFIER.match(self.name):
            fail(where, f"name '{self.name}' is not a C++ identifier")
        where = f"{where} ({self.name})"
        self.line = need(where, table, "line", int)
        if self.line < 1:
            fail(where, "line must be positive")
        self.value_type = typed(where, table.get("value_type", source.value_type), "value_type", str)
        if self.value_type not in VALUE_TYPES:
            fail(where, f"value_type '{self.value_type}': choose from {', '.join(VALUE_TYPES)}")
        _, low, high = VALUE_TYPES[self.value_type]

        accepted = values_of(where, "accept", need(where, table, "accept", list), low, high)
        if not accepted:
            fail(where, "accept lists no value")
        seen = set()
        for value in accepted:
            if value in seen:
                fail(where, f"accept: value {value} is listed twice")
            seen.add(value)
        # Gaps are values inside the accepted ranges that the block does not offer.
        for value in values_of(where, "gaps", typed(where, table.get("gaps", []), "gaps", list), low, high):
            if value not in seen:
                fail(where, f"gaps: {value} is not an accepted value")
            seen.discard(value)
        fields = {value: value for value in seen}
        remapped = {}

        def remap(value, field, what):
            if value not in seen:
                fail(where, f"{what}: settings value {value} is not accepted (not listed, or a gap)")
            if value in remapped:
                fail(where, f"{what}: settings value {value} is already mapped ({remapped[value]})")
            fields[value] = field_value(where, f"{what}: the field value of {value}", field)
            remapped[value] = what

        for index, pair in enumerate(typed(where, table.get("map", []), "map", list)):
            if not isinstance(pair, list) or len(pair) != 2:
                fail(where, f"map entry #{index + 1}: write [settings value, field value]")
            if isinstance(pair[0], bool) or not isinstance(pair[0], int):
                fail(where, f"map entry #{index + 1}: the settings value must be an integer")
            remap(pair[0], pair[1], "map")
        for index, shift in enumerate(typed(where, table.get("shift", []), "shift", list)):
            sw = f"{where} shift #{index + 1}"
            check_keys(sw, shift, SHIFT_KEYS)
            add = need(sw, shift, "add", int)
            for value in values_of(sw, "from", need(sw, shift, "from", (list, str, int)), low, high):
                remap(value, value + add, "shift")
        for value, field in fields.items():
            field_value(where, f"the field value of {value}", field)

        # The table in ascending settings order; its first pair gives the family's fallback.
        self.pairs = sorted(fields.items())
        if not self.pairs:
            fail(where, "every accepted value is a gap")
        error_value = table.get("error_value", source.error_value)
        self.fallback = self.pairs[0][1] if error_value is None else field_value(where, "error_value", error_value)


class Source:
    def __init__(self, path, data):
        where = path
        check_keys(where, data, {"source", "translator"})
        s = data.get("source")
        if s is None:
            fail(where, "missing [source]")
        sw = f"{where} [source]"
        check_keys(sw, s, SOURCE_KEYS)
        self.path = need(sw, s, "path", str)
        if not PATH.match(self.path):
            fail(sw, f"path '{self.path}' is not a relative source path such as \"vexory/qxkavp/ai/x\"")
        self.namespace = need(sw, s, "namespace", str)
        if not QUALIFIED.match(self.namespace):
            fail(sw, f"namespace '{self.namespace}' is not a C++ namespace name")
        self.value_type = typed(sw, s.get("value_type", "i32"), "value_type", str)
        if self.value_type not in VALUE_TYPES:
            fail(sw, f"value_type '{self.value_type}': choose from {', '.join(VALUE_TYPES)}")
        self.error_value = None
        if "error_value" in s:
            self.error_value = field_value(sw, "error_value", s["error_value"])

        self.translators = []
        tables = typed(where, data.get("translator", []), "translator", list)
        if not tables:
            fail(where, "no [[translator]]")
        for index, table in enumerate(tables):
            self.translators.append(Translator(f"{where} translator #{index + 1}", table, self))
        names = set()
        for t in self.translators:
            if t.name in names:
                fail(where, f"two translators are named '{t.name}'")
            names.add(t.name)


def signature(t):
    return f"std::uint32_t {t.name}({VALUE_TYPES[t.value_type][0]} value, const ::nQXQuarl000::tStatusRef& status)"


def header(s, description):
    out = [f"// Generated by enumgen from {os.path.basename(description)}: do not edit.",
           "// Each translator returns the field value of a settings value its table lists, whatever the status",
           "// holds; any other value reports -50150 at the translator's line and returns the fallback.",
           "#pragma once", "",
           '#include "qxquarl/status/tStatusRef.h"', "",
           "#include <cstdint>", "",
           f"namespace {s.namespace} {{", ""]
    out += [signature(t) + ";" for t in s.translators]
    out += ["", f"}}  // namespace {s.namespace}", ""]
    return "\n".join(out)


def literal(value):
    # Negative values in decimal: a negated hexadecimal literal would be negated unsigned.
    return f"0x{value:X}" if value >= 4096 else f"{value}"


def source(s, description, include_name):
    out = [f"// Generated by enumgen from {os.path.basename(description)}: do not edit.",
           "// A translator's return statement is on the line its reports carry.",
           f'#include "{include_name}"', "",
           '#include "qxquarl/status/tReportSource.h"',
           '#include "vexory/qxkavp/enumTranslation.h"', "",
           f"namespace {s.namespace} {{",
           "namespace {", "",
           f'constexpr ::nQXQuarl000::tReportSource kSource("{s.path}");', "",
           "}  // namespace", ""]
    previous = None
    for t in s.translators:
        rows = [", ".join(f"{{{literal(v)}, {literal(f)}}}" for v, f in t.pairs[i:i + PAIRS_PER_LINE])
                for i in range(0, len(t.pairs), PAIRS_PER_LINE)]
        before = [signature(t) + " {",
                  "    static constexpr ::nQXVEXOP100::nEnumTranslation::tPair kPairs[] = {"]
        before += [f"        {row}," for row in rows]
        before += ["    };"]
        # The return statement's line is len(out) + len(before) + 1 without padding.
        first_free = len(out) + len(before) + 1
        if t.line < first_free:
            after = f" (after {previous.name} at line {previous.line})" if previous else ""
            fail(description, f"translator {t.name}: line {t.line} cannot be reached{after}; its return "
                              f"statement comes at line {first_free} at the earliest")
        out += [""] * (t.line - first_free)
        out += before
        out.append(f"    return ::nQXVEXOP100::nEnumTranslation::translate(kPairs, value, {literal(t.fallback)}u, "
                   f"kSource, {t.line}u, status);")
        assert len(out) == t.line
        out += ["}", ""]
        previous = t
    out += [f"}}  // namespace {s.namespace}", ""]
    return "\n".join(out)


def load(path):
    with open(path, "rb") as f:
        return Source(path, tomllib.load(f))


def write(path, text):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("description")
    parser.add_argument("--header", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--include-name", required=True)
    args = parser.parse_args(argv)
    try:
        s = load(args.description)
        # A report names the generated file; it is where that path puts it in the generated tree.
        stem = args.include_name.removesuffix(".gen.h")
        if stem != s.path:
            fail(args.description, f"path '{s.path}' is not where the file is generated ('{stem}'): "
                                   "move the description or correct the path")
        header_text = header(s, args.description)
        source_text = source(s, args.description, args.include_name)
    except (OSError, tomllib.TOMLDecodeError, DescriptionError) as error:
        print(f"enumgen: {error}", file=sys.stderr)
        return 1
    write(args.header, header_text)
    write(args.source, source_text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
