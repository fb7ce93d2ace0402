#!/usr/bin/env python3
"""Fails when a file of a lower layer of the module includes, directly or through the headers it
includes, a file of a layer above it.

The module's layers point one way: the chip library, the abstraction layer and the status code include
nothing of source/, and the primitives nothing of the supervisors and drivers. The build runs this over
the module's sources and its generated code and stops, naming each file and include line that crosses.

Run: includecheck.py --root DIR [--generated DIR] --rule RULE... [--stamp FILE]
A rule is FROM:TO[:EXCEPT], each part a comma-separated list of folders relative to the root: no file
below a FROM folder may reach a file below a TO folder, unless that file lies below an EXCEPT folder.
Quoted includes are looked up beside the including file, then below the root, then below the generated
folder (which mirrors the root); angle-bracket includes are not the module's and are not followed. On
success the stamp file, if given, is written.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = (".h", ".hpp", ".cpp", ".c")


class tRule:
    def __init__(self, text):
        parts = text.split(":")
        if len(parts) not in (2, 3) or not all(parts[:2]):
            raise ValueError("a rule is FROM:TO[:EXCEPT], not %r" % text)
        folders = [[f.strip().strip("/") for f in part.split(",") if f.strip()] for part in parts]
        self.text = text
        self.sources, self.forbidden = folders[0], folders[1]
        self.allowed = folders[2] if len(folders) == 3 else []

    @staticmethod
    def below(path, folders):
        return any(path == f or path.startswith(f + "/") for f in folders)

    def covers(self, path):
        return self.below(path, self.sources)

    def forbids(self, path):
        return self.below(path, self.forbidden) and not self.below(path, self.allowed)


class tTree:
    """The module's files under their paths relative to the root (generated ones relative to the
    generated folder), with the quoted includes of each: (line number, include text, resolved path)."""

    def __init__(self, root, generated):
        self.places = {}
        for base in (root, generated):
            if not base or not os.path.isdir(base):
                continue
            for folder, _, names in os.walk(base):
                for name in names:
                    if name.endswith(SOURCES):
                        full = os.path.join(folder, name)
                        self.places.setdefault(os.path.relpath(full, base).replace(os.sep, "/"), full)
        self.bases = [b for b in (root, generated) if b]
        self._includes = {}

    def resolve(self, including, text):
        beside = os.path.normpath(os.path.join(os.path.dirname(including), text)).replace(os.sep, "/")
        if beside in self.places:
            return beside
        plain = os.path.normpath(text).replace(os.sep, "/")
        return plain if plain in self.places else None

    def includes(self, path):
        if path not in self._includes:
            found = []
            with open(self.places[path], encoding="utf-8", errors="replace") as source:
                for number, line in enumerate(source, 1):
                    match = INCLUDE.match(line)
                    if match:
                        target = self.resolve(path, match[1])
                        if target:
                            found.append((number, match[1], target))
            self._includes[path] = found
        return self._includes[path]

    def route(self, start, rule):
        """The shortest include chain from start to a file the rule forbids, as (file, line, target)
        steps, or None."""
        before = {start: None}
        queue = [start]
        while queue:
            current = queue.pop(0)
            for number, _, target in self.includes(current):
                if target in before:
                    continue
                before[target] = (current, number)
                if rule.forbids(target):
                    steps = []
                    node = target
                    while before[node]:
                        parent, line = before[node]
                        steps.append((parent, line, node))
                        node = parent
                    return list(reversed(steps))
                queue.append(target)
        return None


def crossings(tree, rules):
    """Every include line of a covered file that crosses a rule: it names a forbidden file, or a file
    outside the covered folders whose includes lead to one. A file inside them is checked itself."""
    found = []
    for rule in rules:
        for path in sorted(p for p in tree.places if rule.covers(p)):
            for number, text, target in tree.includes(path):
                if rule.forbids(target):
                    found.append((path, number, text, []))
                elif not rule.covers(target):
                    chain = tree.route(target, rule)
                    if chain:
                        found.append((path, number, text, chain))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--generated")
    parser.add_argument("--rule", action="append", required=True)
    parser.add_argument("--stamp")
    args = parser.parse_args(argv)
    if args.stamp and os.path.exists(args.stamp):
        os.remove(args.stamp)

    try:
        rules = [tRule(text) for text in args.rule]
        tree = tTree(args.root, args.generated)
        found = crossings(tree, rules)
    except (OSError, ValueError) as error:
        print("includecheck: %s" % error, file=sys.stderr)
        return 2
    if found:
        print("includecheck: includes that point up a layer:", file=sys.stderr)
        for path, number, text, chain in found:
            line = '  %s:%d includes "%s"' % (path, number, text)
            if chain:
                line += ", which leads on: " + ", ".join("%s:%d includes %s" % step for step in chain)
            print(line, file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write("%d files checked\n" % len(tree.places))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
