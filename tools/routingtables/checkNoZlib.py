#!/usr/bin/env python3
"""Fails when one of the given objects needs a zlib symbol: the module keeps its routing tables
compressed and leaves inflating them to the routing library.

Usage: checkNoZlib.py --nm NM OBJECT...
"""
import argparse
import re
import subprocess
import sys

ZLIB = re.compile(r"^(inflate\w*|deflate\w*|uncompress\w*|compress\w*|crc32\w*|adler32\w*|zlibVersion|gz\w+)$")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--nm", default="nm")
    parser.add_argument("objects", nargs="+")
    args = parser.parse_args()
    found = []
    for path in args.objects:
        out = subprocess.run([args.nm, "-u", path], check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            name = line.split()[-1] if line.split() else ""
            if ZLIB.match(name):
                found.append("%s: %s" % (path, name))
    if found:
        print("the module needs zlib:\n  " + "\n  ".join(found))
        return 1
    print("%d objects, no zlib symbol" % len(args.objects))
    return 0


if __name__ == "__main__":
    sys.exit(main())
