#!/usr/bin/env python3
# Mutation run over the driver code: how many small faults do the tests catch?
#
#   tools/mutation/mutate.py --seed 7 --count 120 module/source/qxkavp module/broker ...
#   tools/mutation/mutate.py --list module/qxlowt                    # the sites only, nothing applied
#   tools/mutation/mutate.py --site module/qxlowt/tX.cpp:42:17:cmp   # one mutant again (from a summary)
#   tools/mutation/mutate.py --map build/coverage/testMap.json ...   # also the tests that ran the line
#
# Run it from the top of a work tree whose release tree is built (cmake --preset release): it picks random
# mutation sites in the .cpp/.h files below the folders and applies one at a time. For each it rebuilds
# build/release (only the test programs that will run, when some are found), runs the test programs whose
# sources name the mutated file's stem or the stem of a module file that includes its header, directly or
# through up to two more includers, and those that ran the mutated line by the map of tools/mutation/testMap.py
# when one is given with --map (all of ctest when none does), under ctest --timeout 120, and counts the
# mutant killed (a test failed or timed out), survived, or build-failed (not counted). The file is
# restored with `git checkout -- <file>` after each mutant, also on Ctrl-C or a kill, so the folders must
# have no uncommitted change. A survivor may be an equivalent mutant: judge each by hand. It takes a
# while: run it in a separate work tree of the branch, in the background, and read its output as it goes.
import argparse
import json
import os
import random
import re
import signal
import subprocess
import sys
import time

CMP = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
RE_CMP = re.compile(r"(?<= )(<=|>=|==|!=|<|>)(?= )")
RE_LOGIC = re.compile(r"(?<= )(&&|\|\|)(?= )")
RE_INT = re.compile(r"(?<![\w.'])(0[xX][0-9A-Fa-f]+|\d+)([uUlL]*)(?![\w.'])")
RE_BOOL = re.compile(r"\breturn (true|false);")
RE_EARLY_RETURN = re.compile(r"^\s*if \(.*\) return\b.*;\s*$")
RE_BARE_CALL = re.compile(r"^\s*[A-Za-z_][\w:.]*(?:->[\w:.]+)*(?:<[\w:, ]*>)?\(.*\);\s*$")
KEYWORDS = ("return", "if", "while", "for", "switch", "sizeof", "static_assert", "delete", "case")


def masked(line):
    """The line with comments cut and string/char literals blanked, so that no site lies inside them."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', lambda m: '"' + "_" * (len(m.group(0)) - 2) + '"', line)
    line = re.sub(r"'(?:\\.|[^'\\])'", lambda m: "'" + "_" * (len(m.group(0)) - 2) + "'", line)
    cut = line.find("//")
    return line if cut < 0 else line[:cut]


def balanced(text):
    return text.count("(") == text.count(")")


def sites_of(path):
    """Every mutation site of a file: (path, line, column, kind, old text, new text)."""
    out = []
    in_block = False
    with open(path, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")
    for no, raw in enumerate(lines, 1):
        if in_block:
            if "*/" in raw:
                in_block = False
            continue
        if raw.lstrip().startswith("/*") and "*/" not in raw:
            in_block = True
            continue
        text = masked(raw)
        stripped = text.strip()
        if not stripped or stripped.startswith(("#", "*", "/*")):
            continue
        for m in RE_CMP.finditer(text):
            out.append((path, no, m.start() + 1, "cmp", m.group(1), CMP[m.group(1)]))
        for m in RE_LOGIC.finditer(text):
            out.append((path, no, m.start() + 1, "logic", m.group(1), "||" if m.group(1) == "&&" else "&&"))
        for m in RE_INT.finditer(text):
            digits = m.group(1)
            value = int(digits, 16) + 1 if digits[:2] in ("0x", "0X") else int(digits) + 1
            new = hex(value) if digits[:2] in ("0x", "0X") else str(value)
            out.append((path, no, m.start() + 1, "int", digits, new))
        for m in RE_BOOL.finditer(text):
            old = m.group(1)
            out.append((path, no, m.start(1) + 1, "bool", old, "false" if old == "true" else "true"))
        if RE_EARLY_RETURN.match(text) and balanced(text):
            out.append((path, no, 1, "delete-return", raw, ""))
        elif RE_BARE_CALL.match(text) and balanced(text) and not stripped.startswith(KEYWORDS):
            out.append((path, no, 1, "delete-call", raw, ""))
    return out


def all_sites(folders):
    # A file below two of the folders (one nested in the other) is read once.
    paths = set()
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in files:
                if name.endswith((".cpp", ".h")) and not name.endswith((".gen.cpp", ".gen.h")):
                    paths.add(os.path.normpath(os.path.join(root, name)))
    return sorted(site for path in sorted(paths) for site in sites_of(path))


def key(site):
    return "%s:%d:%d:%s" % site[:4]


def describe(site):
    path, no, col, kind, old, new = site
    if kind.startswith("delete"):
        return "%s:%d  %s: %s" % (path, no, kind, old.strip())
    return "%s:%d  %s: '%s' -> '%s' (column %d)" % (path, no, kind, old, new, col)


def apply(site):
    path, no, col, kind, old, new = site
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    line = lines[no - 1]
    if kind.startswith("delete"):
        lines[no - 1] = ""
    else:
        assert line[col - 1 : col - 1 + len(old)] == old, key(site)
        lines[no - 1] = line[: col - 1] + new + line[col - 1 + len(old) :]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def sources(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(root, name), errors="replace") as f:
                    yield name, f.read()


def stems_for(path, depth=3):
    """The file's stem and the stems of the module files that include its header, and theirs in turn (up
    to `depth` steps): a test reaches a header or a base class through the classes built on it (a family
    driver's header through each family's driver, a base supervisor's body through its subclasses)."""
    name = os.path.basename(path)
    stem = os.path.splitext(name)[0]
    stems = {stem}
    module = list(sources("module"))
    headers = {stem + ".h"}
    for _ in range(depth):
        found = set()
        for header in headers:
            include = re.compile(r'#include\s+"(?:[^"]*/)?%s"' % re.escape(header))
            found |= {n for n, text in module if include.search(text)}
        new = {os.path.splitext(n)[0] for n in found} - stems
        if not new:
            break
        stems |= new
        headers = {s + ".h" for s in new}
    return stems


def labels_for(path, line, coverage):
    """Test folders whose sources name one of the stems, and those the map says ran the line; empty when
    none does (then all tests run)."""
    stems = stems_for(path)
    found = set(coverage.get(path, {}).get(str(line), []))
    for folder in sorted(os.listdir("tests")):
        full = os.path.join("tests", folder)
        if folder == "support" or not os.path.isdir(full):
            continue
        if any(stem in text for _, text in sources(full) for stem in stems):
            found.add(folder)
    return sorted(found)


def load_map(path):
    """The line -> test folders map, without the files changed since it was made (their lines may have
    moved); {} when the commit it was made from is unknown here."""
    if not path:
        return {}
    with open(path, encoding="utf-8") as f:
        made = json.load(f)
    diff = subprocess.run(["git", "diff", "--name-only", made["commit"], "--", "module"], capture_output=True,
                          text=True)
    if diff.returncode != 0:
        print("the map %s was made from %s, which this tree does not know: not used" % (path, made["commit"]))
        return {}
    changed = {name for name in diff.stdout.split() if name.endswith((".cpp", ".h"))}
    if changed:
        print("the map %s was made from %s: not used for the %d module sources changed since" %
              (path, made["commit"], len(changed)))
    return {name: lines for name, lines in made["lines"].items() if name not in changed}


def run(cmd, timeout):
    try:
        return subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return None


def test_one(site, args, coverage):
    """'killed', 'survived' or 'build-failed'; the file is always restored."""
    path = site[0]
    try:
        apply(site)
        labels = labels_for(path, site[1], coverage)
        # Only the test programs that will run are rebuilt (with the module under them): much faster.
        targets = ["--target"] + ["qxtest-" + label for label in labels] if labels else []
        if run(["cmake", "--build", args.build, "-j", str(args.jobs)] + targets, 3600) != 0:
            return "build-failed"
        cmd = ["ctest", "--test-dir", args.build, "-j", str(args.jobs), "--timeout", str(args.timeout),
               "--stop-on-failure", "--no-tests=error"]
        if labels:
            cmd += ["-L", "^(%s)$" % "|".join(labels)]
        code = run(cmd, args.timeout * 20)
        return "survived" if code == 0 else "killed"  # a time-out (ctest's or ours) kills the mutant
    finally:
        subprocess.run(["git", "checkout", "--", path], check=True)


def main():
    p = argparse.ArgumentParser(description="Random mutation run over driver folders.")
    p.add_argument("folders", nargs="*")
    p.add_argument("--seed", type=int, default=int(time.time()))
    p.add_argument("--count", type=int, default=100)
    p.add_argument("--build", default="build/release")
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--timeout", type=int, default=120)
    p.add_argument("--skip", type=int, default=0, help="go on after the first SKIP mutants of the seed")
    p.add_argument("--list", action="store_true", help="print the sites and apply nothing")
    p.add_argument("--site", action="append", default=[], help="run only this site (path:line:column:kind)")
    p.add_argument("--map", help="the line -> test folders map written by tools/mutation/testMap.py")
    args = p.parse_args()
    folders = args.folders or sorted({s.split(":")[0].rsplit("/", 1)[0] for s in args.site})
    sites = all_sites(folders)
    if args.list:
        for s in sites:
            print(key(s), describe(s))
        return 0
    if args.site:
        chosen = [s for s in sites if key(s) in args.site]
    else:
        chosen = random.Random(args.seed).sample(sites, min(args.count, len(sites)))[args.skip :]
    dirty = subprocess.run(["git", "status", "--porcelain", "--"] + folders, capture_output=True, text=True).stdout
    if dirty.strip():
        print("uncommitted changes below the folders; commit or stash them first:\n" + dirty)
        return 2
    # Ctrl-C and a plain kill both end the run through the finally blocks that restore the file (a run
    # started in the background of a script would otherwise ignore SIGINT).
    coverage = load_map(args.map)
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    print("seed %d: %d of %d sites" % (args.seed, len(chosen), len(sites)), flush=True)
    results = {"killed": [], "survived": [], "build-failed": []}
    try:
        for i, site in enumerate(chosen, 1):
            start = time.time()
            verdict = test_one(site, args, coverage)
            results[verdict].append(site)
            print("[%d/%d] %-12s %4.0fs  %s" % (i, len(chosen), verdict, time.time() - start, describe(site)),
                  flush=True)
    except KeyboardInterrupt:
        print("interrupted; the mutated file is restored")
    finally:
        run(["cmake", "--build", args.build, "-j", str(args.jobs)], 3600)  # leave the tree built as committed
    killed, survived = len(results["killed"]), len(results["survived"])
    print("\nkilled %d, survived %d, build-failed %d (not counted)" % (killed, survived, len(results["build-failed"])))
    if killed + survived:
        print("caught %.1f%% (survivors may include equivalent mutants)" % (100.0 * killed / (killed + survived)))
    for s in results["survived"]:
        print("survivor  %s  [%s]" % (describe(s), key(s)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
