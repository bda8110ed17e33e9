#!/usr/bin/env python3
"""Writes the hand-designed levels of data/scenes/ from compact descriptions.

Levels stay plain scene data (docs/level-format.md); this script only saves typing and keeps the
common skeleton (camera with the level controller, swipe input) the same everywhere. Edit a level
here or in its JSON file; running the script again overwrites the JSON.
"""
import json
import os
import sys

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "data", "scenes")


def obj(prefab, name, x, y, **extra):
    o = {"prefab": prefab, "name": name, "position": [x, y]}
    o.update(extra)
    return o


def hook(name, x, y):
    return obj("Hook", name, x, y)


def rope(name, hook_name, weight, x, y):
    return obj("Rope", name, x, y, components=[{"type": "RopeCreator", "hook": hook_name, "weigth": weight}])


def flower(name, x, y, timer=None):
    o = obj("Flower", name, x, y)
    if timer:
        o["components"] = [{"type": "Flower", "isTimer": True, "time": timer}]
    return o


def platform(name, x, y, width=1.0, rotation=0):
    o = obj("Platform", name, x, y, scale=[width, 1])
    if rotation:
        o["rotation"] = rotation
    return o


def spikes(name, x, y, width=1.0, rotation=0):
    o = obj("Spikes", name, x, y, scale=[width, 1])
    if rotation:
        o["rotation"] = rotation
    return o


def level(name, objects, wind=None, rain=False, hint=None, backdrop=1):
    universe = {"type": "Universe"}
    if wind is not None:
        universe.update({"isWind": True, "powerOfWind": wind})
    if rain:
        universe["isRain"] = True
    camera = {"prefab": "LevelCamera", "components": [universe],
              "children": [{"name": "Backdrop", "components": [
                  {"type": "SpriteRenderer", "sprite": "backgrounds/world%d.svg" % backdrop}]}]}
    objs = [camera, {"prefab": "SwipeInput"}] + objects
    if hint:
        objs.append(obj("Hint", "Hint", hint[0], hint[1]))
    if rain:
        objs.append({"prefab": "Rain"})
    if wind is not None:
        objs.append({"prefab": "Wind"})
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump({"objects": objs}, f, indent=1)
        f.write("\n")


def main():
    # 1: one cut drops the Boy through three flowers onto the Girl.
    level("Level_1_1", [
        hook("Hook1", 0, 3.8),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.8),
        obj("BlobBoy", "BlobBoy", 0, 1.3),
        flower("Flower1", 0, 0.1),
        flower("Flower2", 0, -0.9),
        flower("Flower3", 0, -1.9),
        platform("Ground", 0, -4.0, width=2.4),
        obj("BlobGirl", "BlobGirl", 0, -3.35),
    ], hint=(0, 2.6))


if __name__ == "__main__":
    sys.exit(main())
