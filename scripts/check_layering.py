#!/usr/bin/env python3
"""Checks every #include of the tree against the module table that CMake writes.

A module's files may include its own files and those of the modules it may use (the
table's closure). A test folder tests/<module>/ may include what its module may, the test
folders of those modules, and tests/support with what that may use; a module declared
under tests/ (tests/support, tests/soak) owns its folder like any other. A source file
under no module is a problem too, so a new folder cannot slip past its CMake line.
Problems are printed as `file:line: message`; the exit status is 1 when there is any.

    check_layering.py ROOT TABLE [--skip DIR]...
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".hpp", ".h", ".cc", ".inl")
SUPPORT = "tests/support"


def read_table(path):
    """module -> (folders, closure, tests' extra closure) from lines
    `module: folder... | used... [| used by its tests...]`."""
    modules = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            name, rest = line.split(":", 1)
            fields = rest.split("|")
            folders = fields[0].split()
            closure = fields[1].split() if len(fields) > 1 else []
            tests = fields[2].split() if len(fields) > 2 else []
            modules[name.strip()] = (folders, closure, tests)
    return modules


def owner_of(relpath, folders):
    """The module whose folder is the longest prefix of relpath, or None."""
    best = None
    best_len = -1
    for folder, module in folders.items():
        if (relpath == folder or relpath.startswith(folder + "/")) and len(folder) > best_len:
            best, best_len = module, len(folder)
    return best


def main(argv):
    args = argv[1:]
    skips = []
    while "--skip" in args:
        i = args.index("--skip")
        skips.append(args[i + 1].strip("/"))
        del args[i : i + 2]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root, table = os.path.abspath(args[0]), args[1]
    modules = read_table(table)
    folders = {}
    for module, (dirs, _, _) in modules.items():
        for d in dirs:
            folders[d] = module
    # A test folder is owned by the pseudo-module "tests/<module>"; modules declared under
    # tests/ own their folders themselves.
    product = {d: m for d, m in folders.items() if not m.startswith("tests/")}
    test_folders = {"tests/" + d: "tests/" + m for d, m in product.items()}
    test_folders.update({d: m for d, m in folders.items() if m.startswith("tests/")})
    support_reach = set(modules.get(SUPPORT, ([], []))[1]) | {SUPPORT}

    def allowed(module):
        if module in modules:
            reach = {module} | set(modules[module][1])
            return reach | support_reach if module.startswith("tests/") else reach
        base = module[len("tests/") :]
        below = set(modules[base][1]) | set(modules[base][2])
        # Fixtures of the test folders of modules below are usable too.
        return {module, base} | below | {"tests/" + b for b in below} | support_reach

    def owner(rel):
        if rel.startswith("tests/"):
            return owner_of(rel, test_folders)
        return owner_of(rel, product)

    scan_roots = sorted({d.split("/")[0] for d in folders} | {"tests"})
    problems = []
    for top in scan_roots:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, top)):
            rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
            if any(rel_dir == s or rel_dir.startswith(s + "/") for s in skips):
                dirnames[:] = []
                continue
            dirnames.sort()
            for name in sorted(filenames):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                rel = f"{rel_dir}/{name}"
                mine = owner(rel)
                if mine is None:
                    problems.append(f"{rel}:1: belongs to no module: declare its folder with "
                                    "casualkit_module() in CMakeLists.txt")
                    continue
                reach = allowed(mine)
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if os.path.exists(os.path.join(root, target)):
                            included = os.path.normpath(target).replace(os.sep, "/")
                        else:
                            local = os.path.normpath(os.path.join(rel_dir, target))
                            if not os.path.exists(os.path.join(root, local)):
                                continue  # generated, or not ours
                            included = local.replace(os.sep, "/")
                        theirs = owner(included)
                        if theirs is None or theirs in reach:
                            continue
                        uses = sorted(reach - {mine})
                        problems.append(
                            f'{rel}:{number}: {mine} may not include "{target}" ({theirs}); '
                            f"it may use: {', '.join(uses) if uses else 'nothing'}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} layering problem{'s' if len(problems) != 1 else ''}")
        return 1
    print("layering: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
