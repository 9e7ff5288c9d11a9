#!/usr/bin/python3
"""The editor schema accepts every shipped authored file and refuses planted typos.

usage: schema_check.py CASUALKIT ASSETS_DIR
"""
import copy
import json
import pathlib
import subprocess
import sys
import tempfile

import jsonschema

KINDS = ("*.scene.json", "*.template.json", "*.asset.json", "build.json", "*.inputactions.json")


def main():
    program, assets = sys.argv[1], pathlib.Path(sys.argv[2])
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "casualkit.schema.json"
        subprocess.run([program, "schema", "--out", str(out)], check=True,
                       stdout=subprocess.DEVNULL)
        schema = json.loads(out.read_text())
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)

    files = sorted({f for kind in KINDS for f in assets.rglob(kind)})
    failures = 0
    for f in files:
        errors = list(validator.iter_errors(json.loads(f.read_text())))
        if errors:
            failures += 1
            print(f"FAIL {f}: {errors[0].message} at {list(errors[0].absolute_path)}")
    print(f"{len(files) - failures} passed, {failures} failed: shipped files against the schema")
    if not files:
        print("no shipped files found under", assets)
        return 1

    # Planted typos must be refused: a field name, a type name, an enum value, a pose key.
    scene = None
    for f in files:
        if f.name.endswith(".scene.json"):
            doc = json.loads(f.read_text())
            for e in doc.get("entities", []):
                for c in e.get("components", []):
                    if c.get("fields"):
                        scene = (doc, e, c)
                        break
                if scene:
                    break
        if scene:
            break
    if not scene:
        print("no scene with component fields to plant typos in")
        return 1
    doc, entity, component = scene
    planted = []
    missed = 0
    bad = copy.deepcopy(doc)
    c = bad["entities"][doc["entities"].index(entity)]["components"][entity["components"].index(component)]
    key = next(iter(c["fields"]))
    c["fields"][key.lower() + "x"] = c["fields"].pop(key)
    planted.append(("field name typo", bad))
    bad = copy.deepcopy(doc)
    c = bad["entities"][doc["entities"].index(entity)]["components"][entity["components"].index(component)]
    c["type"] = c["type"] + "Typo"
    planted.append(("type name typo", bad))
    bad = copy.deepcopy(doc)
    bad["entities"][0]["postion"] = [0, 0, 0]
    planted.append(("entity key typo", bad))
    planted.append(("enum value typo", {"entities": [{"components": [
        {"type": "Engine.Rigidbody", "fields": {"constraints": "FreezeEverything"}}]}]}))
    planted.append(("field case typo", {"entities": [{"components": [
        {"type": "Engine.Rigidbody", "fields": {"usegravity": False}}]}]}))
    # ... while the same file spelled right passes.
    if not validator.is_valid({"entities": [{"components": [
            {"type": "Engine.Rigidbody", "fields": {"useGravity": False, "constraints": 0}}]}]}):
        print("FAIL a correct Rigidbody was refused")
        missed += 1
    for what, bad in planted:
        if validator.is_valid(bad):
            missed += 1
            print(f"FAIL planted {what} was accepted")
    print(f"{len(planted) - missed} passed, {missed} failed: planted typos refused")
    return 1 if failures or missed else 0


if __name__ == "__main__":
    sys.exit(main())
