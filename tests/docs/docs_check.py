#!/usr/bin/env python3
"""The docs a newcomer reads keep up with the tree: the top README's layout block names
every top-level folder and every engine module, each engine module and each shared module has
its README, and every file the top README and docs/ link to exists.

Usage: docs_check.py SOURCE_ROOT
"""
import os
import re
import sys

failures = []


def layout_block(readme):
    """The fenced block under '## Layout'."""
    match = re.search(r"^## Layout\n+```\n(.*?)\n```", readme, re.S | re.M)
    return match.group(1) if match else ""


def folders(path):
    return sorted(d for d in os.listdir(path)
                  if os.path.isdir(os.path.join(path, d)) and not d.startswith(".")
                  and d != "build")


def named(block, folder):
    return re.search(r"(^|[\s/])" + re.escape(folder) + r"/", block, re.M) is not None


def main():
    root = sys.argv[1]
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    block = layout_block(readme)
    if not block:
        failures.append("README.md has no '## Layout' block")
    for folder in folders(root):
        if not named(block, folder):
            failures.append(f"README.md's layout does not name {folder}/")
    for module in folders(os.path.join(root, "engine")):
        if not named(block, module):
            failures.append(f"README.md's layout does not name engine/{module}/")
        if not os.path.isfile(os.path.join(root, "engine", module, "README.md")):
            failures.append(f"engine/{module}/ has no README.md")
    for module in ("framework", "datastore", "input", "hud", "monetization", "demos", "app"):
        if os.path.isdir(os.path.join(root, module)) and \
                not os.path.isfile(os.path.join(root, module, "README.md")):
            failures.append(f"{module}/ has no README.md")
    # Links into the tree from the top README and from docs/.
    pages = [os.path.join(root, "README.md")]
    pages += [os.path.join(root, "docs", p) for p in os.listdir(os.path.join(root, "docs"))
              if p.endswith(".md")]
    for page in pages:
        with open(page, encoding="utf-8") as f:
            text = f.read()
        for target in re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", text):
            path = os.path.normpath(os.path.join(os.path.dirname(page), target))
            if not os.path.exists(path):
                failures.append(f"{os.path.relpath(page, root)} links to missing {target}")
    if "docs/make_your_own_scene.md" not in readme:
        failures.append("README.md does not link the 'Make your own scene' walkthrough")

    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
