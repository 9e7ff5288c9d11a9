#!/usr/bin/env python3
"""The program as a user runs it: headless runs leave no saves behind and repeat exactly,
--data-dir keeps them, a scene file finds the asset root it lies in, and bad arguments get
plain messages.

Usage: command_line_check.py CASUALKIT ASSETS
"""
import os
import shutil
import subprocess
import sys
import tempfile

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def run(program, args, env):
    return subprocess.run([program] + args, env=env, capture_output=True, text=True,
                          timeout=300)


def main():
    program, assets = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        tmp = os.path.join(home, "tmp")
        share = os.path.join(home, "share")
        os.makedirs(tmp)
        env.update(TMPDIR=tmp, XDG_DATA_HOME=share, HOME=home,
                   SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        env.pop("CASUALKIT_DATA_DIR", None)
        env.pop("CASUALKIT_ASSETS", None)
        scene = "monetization/monetization_demo"  # opens preferences and the analytics outbox

        # Headless runs: a fresh folder each time, removed afterwards.
        first = run(program, ["--assets", assets, "run", scene, "--frames", "120"], env)
        second = run(program, ["--assets", assets, "run", scene, "--frames", "120"], env)
        expect(first.returncode == 0, f"run failed: {first.stderr}")
        expect(first.stdout + first.stderr == second.stdout + second.stderr,
               "two identical runs printed different output")
        expect(not os.path.exists(share), "run wrote into the player's data folder")
        expect(os.listdir(tmp) == [], f"run left {os.listdir(tmp)} in the temporary folder")

        # --data-dir keeps what the game saved.
        kept = os.path.join(home, "kept")
        r = run(program, ["--assets", assets, "--data-dir", kept, "run", scene, "--frames",
                          "120"], env)
        expect(r.returncode == 0, f"run --data-dir failed: {r.stderr}")
        expect(os.path.isfile(os.path.join(kept, "preferences.sqlite")),
               "--data-dir did not keep the preferences")

        # A scene file in a copied asset tree reads its templates from that tree.
        tree = os.path.join(home, "mygame")
        for folder in ("scenes", "templates", "data"):
            shutil.copytree(os.path.join(assets, folder), os.path.join(tree, folder))
        with open(os.path.join(tree, "build.json"), "w") as f:
            f.write('{"scenes": ["framework_showcase"]}\n')
        os.remove(os.path.join(tree, "templates", "showcase_coin.template.json"))
        file = os.path.join(tree, "scenes", "framework_showcase.scene.json")
        r = run(program, ["check", file], env)
        expect(r.returncode == 1 and "unknown template" in r.stderr,
               f"check of a scene in a tree missing a template passed: {r.stdout}{r.stderr}")
        r = run(program, ["run", file, "--frames", "2"], env)
        expect(f"assets from {tree}" in r.stderr, f"run did not say where assets came from: {r.stderr}")

        # A shot succeeds as a shot: exit 0 and the picture written (in sanitizer builds the
        # GL driver's own leftovers at exit must not turn it into a failure).
        picture = os.path.join(home, "frame.png")
        r = run(program, ["--assets", assets, "shot", "wiring_demo", "--frames", "3", "--out",
                          picture], env)
        expect(r.returncode == 0 and os.path.isfile(picture),
               f"shot failed ({r.returncode}): {r.stderr[-400:]}")

        # Plain messages for bad arguments.
        for args, text in [
            (["shot", scene, "--frames", "0", "--out", "x.png"], "from 1 to"),
            (["shot", scene, "--dt", "0", "--out", "x.png"], "positive number of seconds"),
            (["shot", scene, "--out", "x.jpg"], "is not a .png file name"),
            (["run", "no_such_scene", "--frames", "1"], "the build list"),
        ]:
            r = run(program, ["--assets", assets] + args, env)
            expect(r.returncode != 0 and text in r.stderr,
                   f"{' '.join(args)}: expected '{text}', got: {r.stderr.strip()}")
        r = run(program, ["play", "--help"], env)
        expect("{false}" not in r.stdout, "play --help shows internal defaults")

    for f in failures:
        print("FAIL:", f)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
