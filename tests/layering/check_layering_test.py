#!/usr/bin/env python3
"""The layering check's own test, on the small tree beside this file: the two planted
back-references are named with file and line (exit status 1), and the same tree without
them passes (exit status 0).

    check_layering_test.py CHECKER
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "modules.txt")
EXPECTED = (
    'engine/core/object.hpp:3: engine/core may not include "framework/base.hpp" (framework); '
    "it may use: nothing\n"
    'games/a/a.cpp:2: games/a may not include "games/b/b.hpp" (games/b); '
    "it may use: engine/core, framework\n"
    "2 layering problems\n"
)


def run(checker, root):
    done = subprocess.run([sys.executable, checker, root, TABLE], capture_output=True, text=True)
    return done.returncode, done.stdout


def main(argv):
    checker = argv[1]
    failures = []
    code, out = run(checker, os.path.join(HERE, "tree"))
    if code != 1 or out != EXPECTED:
        failures.append(f"planted tree: exit {code}, output:\n{out}\nwanted exit 1, output:\n{EXPECTED}")
    with tempfile.TemporaryDirectory() as scratch:
        clean = os.path.join(scratch, "tree")
        shutil.copytree(os.path.join(HERE, "tree"), clean)
        for dirpath, _, files in os.walk(clean):
            for name in files:
                path = os.path.join(dirpath, name)
                with open(path, encoding="utf-8") as f:
                    lines = [line for line in f if "planted" not in line]
                with open(path, "w", encoding="utf-8") as f:
                    f.writelines(lines)
        code, out = run(checker, clean)
        if code != 0:
            failures.append(f"tree without the planted includes: exit {code}, output:\n{out}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
