#!/usr/bin/env python3
"""Line and function coverage of the module, per folder of module/, from a gcov-instrumented build.

Reads the counters the test programs and the demo left in the build tree (through gcovr) and prints
one row per folder of module/ (lines and functions run of those compiled), then the functions that
never ran, by folder, file and line. A function is a place in the source: its template instances
count as one, run when any ran. Inline functions that no program instantiated leave no code and so
appear nowhere. A developer's tool: it sets no threshold and its exit status says only whether it
could read the counters.

    coverageReport.py --root <source tree> --build <build tree> [--gcovr gcovr] [--jobs N]
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from collections import defaultdict


def object_directories(build, ran_only):
    """The instrumented objects of the build tree, by the directory the compiler ran in (each CMake
    directory): {directory: its targets' object directories that hold notes (.gcno), or with ran_only
    counters (.gcda)}."""
    found = defaultdict(set)
    suffix = ".gcda" if ran_only else ".gcno"
    for top, _, files in os.walk(build):
        if any(name.endswith(suffix) for name in files):
            parts = top.split(os.sep)
            if "CMakeFiles" in parts:
                at = len(parts) - 1 - parts[::-1].index("CMakeFiles")
                found[os.sep.join(parts[:at])].add(os.sep.join(parts[:at + 2]))
    return found


def merge(reports):
    """One report of several gcovr reports: lines by file and line number, their counts added (code
    where any report has code), the functions of all of them (summarise() takes them by line).
    Branches stay as the first report has them: nothing here reads them."""
    files = {}
    for report in reports:
        for entry in report["files"]:
            merged = files.setdefault(entry["file"], {"file": entry["file"], "lines": {}, "functions": []})
            for line in entry["lines"]:
                have = merged["lines"].setdefault(line["line_number"], dict(line, count=0))
                have["count"] += line["count"]
                have["gcovr/noncode"] = have.get("gcovr/noncode", False) and line.get("gcovr/noncode", False)
                have["gcovr/excluded"] = have.get("gcovr/excluded", False) or line.get("gcovr/excluded", False)
            merged["functions"].extend(entry.get("functions", []))
    for merged in files.values():
        merged["lines"] = [merged["lines"][n] for n in sorted(merged["lines"])]
    return {"files": [files[path] for path in sorted(files)]}


def run_gcovr(gcovr, root, build, jobs, ran_only=False):
    """The coverage of module/ as gcovr's JSON report. With ran_only it reads only the programs' objects
    that left counters: the lines that ran are the same, the lines of programs that did not run are left
    out (a map of what ran needs no more, and reading them all is the longest part)."""
    # The module's objects are compiled in <build>/module, the test programs' in <build>/tests and the
    # demo's in <build>/tools; the latter two hold their own copies of the module's inline functions and
    # templates. The notes name their sources relative to the directory the compiler ran in when a
    # compiler launcher (ccache with a base directory) made the paths relative, and gcovr takes one
    # object directory: it reads each directory on its own and the reports are merged.
    reports = []
    with tempfile.TemporaryDirectory() as scratch:
        for number, (objects, targets) in enumerate(sorted(object_directories(build, ran_only).items())):
            out = os.path.join(scratch, "coverage%d.json" % number)
            command = [gcovr, "--root", root, "--filter", os.path.join(root, "module") + "/",
                       "--object-directory", objects, "--json", out, "-j", str(jobs)] + sorted(targets)
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            if done.returncode != 0:
                sys.stderr.write(done.stderr)
                sys.exit("gcovr could not read the counters in %s" % objects)
            with open(out, encoding="utf-8") as f:
                reports.append(json.load(f))
    return merge(reports)


class Tally:
    def __init__(self):
        self.lines = 0
        self.lines_run = 0
        self.functions = 0
        self.functions_run = 0

    def add(self, other):
        self.lines += other.lines
        self.lines_run += other.lines_run
        self.functions += other.functions
        self.functions_run += other.functions_run


def percent(part, whole):
    return "%6.1f%%" % (100.0 * part / whole) if whole else "      -"


def folder_of(path):
    """The folder below module/ that holds the file ("." for module/ itself)."""
    relative = os.path.relpath(os.path.dirname(path), "module")
    return relative


def summarise(report):
    tallies = defaultdict(Tally)
    never_run = defaultdict(list)
    for entry in report["files"]:
        path = entry["file"]
        if not path.startswith("module/"):
            continue
        tally = tallies[folder_of(path)]
        for line in entry["lines"]:
            if line.get("gcovr/noncode") or line.get("gcovr/excluded"):
                continue
            tally.lines += 1
            if line["count"] > 0:
                tally.lines_run += 1
        # One function per place in the source: its template instantiations and its copies in
        # several programs count as one, run when any of them ran. Named by its shortest name.
        functions = {}
        for function in entry.get("functions", []):
            name, count = functions.get(function["lineno"], (function["name"], 0))
            if len(function["name"]) < len(name):
                name = function["name"]
            functions[function["lineno"]] = (name, count + function["execution_count"])
        for lineno, (name, count) in functions.items():
            tally.functions += 1
            if count > 0:
                tally.functions_run += 1
            else:
                never_run[folder_of(path)].append((path, lineno, name))
    return tallies, never_run


def print_report(tallies, never_run):
    width = max([len("folder of module/")] + [len(f) for f in tallies])
    header = "%-*s  %15s %7s  %13s %7s" % (width, "folder of module/", "lines run", "", "functions run", "")
    print(header)
    print("-" * len(header))
    total = Tally()
    for folder in sorted(tallies):
        t = tallies[folder]
        total.add(t)
        print("%-*s  %7d/%-7d %s  %6d/%-6d %s" % (width, folder, t.lines_run, t.lines, percent(t.lines_run, t.lines),
                                                  t.functions_run, t.functions,
                                                  percent(t.functions_run, t.functions)))
    print("-" * len(header))
    print("%-*s  %7d/%-7d %s  %6d/%-6d %s" % (width, "all of module/", total.lines_run, total.lines,
                                              percent(total.lines_run, total.lines), total.functions_run,
                                              total.functions, percent(total.functions_run, total.functions)))
    count = sum(len(v) for v in never_run.values())
    print()
    print("Functions never run: %d" % count)
    for folder in sorted(never_run):
        print()
        print("%s/" % folder)
        for path, lineno, name in sorted(never_run[folder]):
            print("  %s:%d  %s" % (os.path.basename(path), lineno, name))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--build", required=True, help="the instrumented build tree")
    parser.add_argument("--gcovr", default="gcovr")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    build = os.path.abspath(args.build)
    tallies, never_run = summarise(run_gcovr(args.gcovr, root, build, args.jobs))
    if not tallies:
        sys.exit("no coverage counters for module/ in %s: run the tests of that build first" % build)
    print_report(tallies, never_run)


if __name__ == "__main__":
    main()
