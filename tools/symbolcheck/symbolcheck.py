#!/usr/bin/env python3
"""Fails when an object file names a symbol of a forbidden namespace, defined or referenced, or
needs a symbol that a forbidden library defines.

The module must not reach the test bench or the virtual hardware (qxbench, qxhw), and the platform
must not reach the virtual hardware: the build runs this over their objects and stops, listing each
offending symbol under its object.

Run: symbolcheck.py --nm NM [--namespace NS ...] [--not-from LIBRARY ...] [--stamp FILE] OBJECT...
An archive is read member by member. On success the stamp file, if given, is written.
"""

import argparse
import os
import re
import subprocess
import sys


# One line of `nm -C -A`: the object (archive:member for an archive), the address unless the symbol
# is undefined, its kind letter and the demangled name. GNU and LLVM nm differ only in spacing.
LINE = re.compile(r"^(?P<where>.*?\.o):\s*(?:[0-9a-fA-F]+\s+)?(?P<kind>[A-Za-z?-])\s+(?P<symbol>.*)$")


def symbols(nm, path):
    """(object, kind, symbol) of every line nm gives for the file."""
    run = subprocess.run([nm, "-C", "-A", path], capture_output=True, text=True)
    if run.returncode != 0:
        raise RuntimeError("%s failed on %s: %s" % (nm, path, run.stderr.strip()))
    for line in run.stdout.splitlines():
        parsed = LINE.match(line)
        if parsed:
            yield parsed["where"], parsed["kind"], parsed["symbol"]
        elif line.strip() and not line.endswith(":"):
            raise RuntimeError("%s gave a line that is not understood: %s" % (nm, line))


def offending_symbols(nm, paths, namespaces, libraries):
    """(object, symbol) pairs of every symbol that names one of the namespaces, and of every undefined
    symbol that one of the libraries defines (strong definitions only: code, data, constants)."""
    pattern = None
    if namespaces:
        pattern = re.compile(r"(?<![A-Za-z0-9_:])(?:%s)::" % "|".join(map(re.escape, namespaces)))
    forbidden = set()
    for library in libraries:
        forbidden.update(symbol for _, kind, symbol in symbols(nm, library) if kind in "TDBR")
    found = []
    for path in paths:
        for where, kind, symbol in symbols(nm, path):
            if (pattern and pattern.search(symbol)) or (kind == "U" and symbol in forbidden):
                found.append((where, symbol))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--nm", default="nm")
    parser.add_argument("--namespace", action="append", default=[])
    parser.add_argument("--not-from", action="append", default=[], dest="libraries")
    parser.add_argument("--stamp")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args(argv)
    if args.stamp and os.path.exists(args.stamp):
        os.remove(args.stamp)

    try:
        found = offending_symbols(args.nm, args.objects, args.namespace, args.libraries)
    except (OSError, RuntimeError) as error:
        print("symbolcheck: %s" % error, file=sys.stderr)
        return 2
    if found:
        what = ["symbols of %s" % ", ".join(args.namespace)] if args.namespace else []
        what += ["what %s defines" % os.path.basename(library) for library in args.libraries]
        print("symbolcheck: objects name %s:" % " or ".join(what), file=sys.stderr)
        for where, symbol in sorted(set(found)):
            print("  %s names %s" % (where, symbol), file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as stamp:
            stamp.write("%d objects checked\n" % len(args.objects))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
