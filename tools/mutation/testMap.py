#!/usr/bin/env python3
"""Which test programs run each line of the module: the map mutate.py uses to choose the tests of a mutant.

    tools/mutation/testMap.py --build build/coverage [--out build/coverage/testMap.json] [--jobs N]

Run it from the top of a work tree whose coverage tree is built (cmake --preset coverage && cmake --build
--preset coverage). For each test folder's label it clears the counters, runs that label's tests under
ctest and reads through gcovr which module lines ran. A test reaches many classes only through fixtures
and the board devices (a family's analog input through a board fixture, the calibration store through a
driver), so the names in a test's sources miss them; the counters do not. The map records the commit it
was made from: mutate.py leaves out the entries of the module sources changed since.
"""

import argparse
import glob
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "coverage"))
from coverageReport import run_gcovr  # noqa: E402


def labels(root):
    tests = os.path.join(root, "tests")
    return [name for name in sorted(os.listdir(tests))
            if name != "support" and os.path.isdir(os.path.join(tests, name))]


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--build", default="build/coverage")
    p.add_argument("--out")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--timeout", type=int, default=300)
    p.add_argument("--gcovr", default="gcovr")
    args = p.parse_args()
    root = os.path.abspath(".")
    build = os.path.abspath(args.build)
    out = args.out or os.path.join(build, "testMap.json")
    commit = subprocess.run(["git", "rev-parse", "HEAD"], capture_output=True, text=True, check=True).stdout.strip()
    lines = {}  # path -> line -> labels that ran it
    for label in labels(root):
        for counters in glob.glob(os.path.join(build, "**", "*.gcda"), recursive=True):
            os.remove(counters)
        code = subprocess.run(["ctest", "--test-dir", build, "-L", "^%s$" % label, "-j", str(args.jobs),
                               "--timeout", str(args.timeout)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode
        report = run_gcovr(args.gcovr, root, build, args.jobs, ran_only=True)
        ran = 0
        for entry in report["files"]:
            path = entry["file"]
            if not path.startswith("module/"):
                continue
            for line in entry["lines"]:
                if line["count"] > 0:
                    lines.setdefault(path, {}).setdefault(str(line["line_number"]), []).append(label)
                    ran += 1
        print("%-14s %6d module lines run%s" % (label, ran, "" if code == 0 else " (some tests failed)"),
              flush=True)
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"commit": commit, "lines": lines}, f)
    print("map of %d files written to %s" % (len(lines), out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
