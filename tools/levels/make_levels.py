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
    # The level's own sound manager: in the full game the main scene's manager is already there
    # and this copy removes itself; a level opened on its own plays its sounds through it.
    sound = {"prefab": "SoundManager", "components": [{"type": "SoundManager", "startMusic": "stage1music"}]}
    objs = [camera, {"prefab": "SwipeInput"}, sound] + objects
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

    # 2: two ropes. Cut the left one first and the Boy swings over the Girl; the other way round
    # he swings over the spikes.
    level("Level_1_2", [
        hook("HookL", -1.6, 3.9),
        hook("HookR", 1.6, 3.9),
        rope("RopeL", "HookL", "BlobBoy", -1.6, 3.9),
        rope("RopeR", "HookR", "BlobBoy", 1.6, 3.9),
        obj("BlobBoy", "BlobBoy", 0, 1.7),
        flower("Flower1", 1.15, 0.75),
        flower("Flower2", 1.6, -0.7),
        flower("Flower3", 1.6, -1.8),
        spikes("SpikesL", -1.4, -4.6, width=2.6),
        platform("Ledge", 1.6, -3.9, width=1.8),
        obj("BlobGirl", "BlobGirl", 1.6, -3.25),
    ])

    # 3: the swing. The Boy hangs to the side and swings; let go at the right moment to fly over
    # the spikes to the Girl.
    level("Level_1_3", [
        hook("Hook1", -0.9, 3.6),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.6),
        obj("BlobBoy", "BlobBoy", -2.2, 1.6),
        flower("Flower1", -0.9, -0.1),
        flower("Flower2", 0.6, 0.2),
        flower("Flower3", 1.3, -1.3),
        spikes("SpikesPit", -0.6, -4.6, width=3.8),
        platform("Ledge", 1.9, -3.6, width=1.4),
        obj("BlobGirl", "BlobGirl", 1.9, -2.95),
    ], backdrop=1)

    # 4: a timed flower. Its ring drains from the first cut, so the second cut cannot wait long.
    level("Level_1_4", [
        hook("HookL", -1.8, 3.0),
        hook("HookR", 1.2, 4.2),
        rope("RopeL", "HookL", "BlobBoy", -1.8, 3.0),
        rope("RopeR", "HookR", "BlobBoy", 1.2, 4.2),
        obj("BlobBoy", "BlobBoy", -0.2, 1.6),
        flower("Flower1", 1.1, 0.9, timer=2.5),
        flower("Flower2", -1.72, -0.55),
        flower("Flower3", -1.7, -1.6),
        spikes("SpikesR", 1.4, -4.6, width=2.6),
        platform("Ledge", -1.7, -3.9, width=1.8),
        obj("BlobGirl", "BlobGirl", -1.7, -3.25),
    ], backdrop=1)

    # 5: a moving platform carries the Girl under the Boy and away again.
    level("Level_1_5", [
        hook("Hook1", 0, 4.0),
        rope("Rope", "Hook1", "BlobBoy", 0, 4.0),
        obj("BlobBoy", "BlobBoy", 0, 1.4),
        flower("Flower1", 0, 0.2),
        flower("Flower2", 0, -0.8),
        flower("Flower3", 0, -1.8),
        {"name": "WayLeft", "position": [-1.9, -3.9]},
        {"prefab": "MovingPlatform", "name": "Carrier", "position": [1.9, -3.9],
         "components": [{"type": "MoveObjectByPoints", "points": ["WayLeft"], "speed": 0.9, "delayInPoint": 0.8}]},
        obj("BlobGirl", "BlobGirl", 1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], backdrop=1)

    # 6: a portal pair. A wall keeps the Boy from the Girl; the violet portal sends him through.
    # Let go of the right rope first, or he swings into the wall and misses the portal.
    level("Level_1_6", [
        hook("HookL", -1.8, 4.3),
        hook("HookR", 0.0, 3.8),
        rope("RopeL", "HookL", "BlobBoy", -1.8, 4.3),
        rope("RopeR", "HookR", "BlobBoy", 0.0, 3.8),
        obj("BlobBoy", "BlobBoy", -1.1, 2.0),
        flower("Flower1", -1.8, 0.4),
        obj("PortalA", "PortalIn", -1.8, -1.0),
        obj("PortalB", "PortalOut", 1.5, 1.6),
        flower("Flower2", 1.5, 0.2),
        flower("Flower3", 1.5, -1.0),
        obj("Wall", "Divider", 0.3, -1.3, scale=[1, 7.0]),
        spikes("SpikesL", -1.2, -4.6, width=3.0),
        platform("Ledge", 1.5, -3.9, width=1.8),
        obj("BlobGirl", "BlobGirl", 1.5, -3.25),
    ], backdrop=1)


if __name__ == "__main__":
    sys.exit(main())
