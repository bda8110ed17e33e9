#!/usr/bin/env python3
"""Writes the hand-designed levels of data/scenes/ from compact descriptions.

    tools/levels/make_levels.py                 every level
    tools/levels/make_levels.py Level_1_5 ...   only those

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
    # Each world plays its own music, named after the world whose backdrop the level shows.
    sound = {"prefab": "SoundManager", "components": [{"type": "SoundManager", "startMusic": "stage%dmusic" % backdrop}]}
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


def super_flower(name, x, y):
    return obj("SuperFlower", name, x, y)


def wall(name, x, y, height=1.0, rotation=0):
    o = obj("Wall", name, x, y, scale=[1, height])
    if rotation:
        o["rotation"] = rotation
    return o


def mover(name, x, y, points, speed, delay):
    return {"prefab": "MovingPlatform", "name": name, "position": [x, y],
            "components": [{"type": "MoveObjectByPoints", "points": points, "speed": speed, "delayInPoint": delay}]}


def way(name, x, y):
    return {"name": name, "position": [x, y]}


def portals(x_in, y_in, x_out, y_out, tag=None, names=("PortalIn", "PortalOut")):
    a = obj("PortalA", names[0], x_in, y_in)
    b = obj("PortalB", names[1], x_out, y_out)
    if tag:
        a["tag"] = tag
        b["tag"] = tag
    return [a, b]


def boy(x, y):
    return obj("BlobBoy", "BlobBoy", x, y)


def girl(x, y):
    return obj("BlobGirl", "BlobGirl", x, y)


# --- helpers added for world 2 ---


def door(index, objects, name="Door"):
    """A star door (data/prefabs/Door.json) holding the level's play: closed, it shows the
    stars held and needed and a button to the second note; open, `objects` (its NextLevel)."""
    return {"prefab": "Door", "name": name, "components": [{"type": "Door", "door": index}],
            "children": [{"name": "NextLevel", "children": objects}]}


def weight_nail(name, x, y, on=None, hidden=False):
    """A small weight pinned by its own hinge: to the world where it stands, or to the body of
    `on` (a moving platform, say) so a rope hung from it travels along."""
    o = obj("WeightNail", name, x, y)
    nail = {"type": "WeightNail", "isHiden": hidden}
    o["components"] = [nail]
    if on:
        o["components"].append({"type": "HingeJoint2D", "connectedBody": on})
    return o


def spike_ball(name, x, y):
    return obj("SpikeBall", name, x, y)


def hanging_ball(name, x, y):
    """A spike ball on a loose weight nail (its hinge off), to hang from a rope as its weight."""
    o = weight_nail(name, x, y, hidden=True)
    o["components"].append({"type": "HingeJoint2D", "enabled": False})
    o["children"] = [spike_ball(name + "Ball", 0, 0)]
    return o


def patrol_ball(name, x, y, points, speed, delay):
    """A spike ball carried round way points (a kinematic body with MoveObjectByPoints)."""
    return {"name": name, "position": [x, y],
            "components": [{"type": "Rigidbody2D", "bodyType": "Kinematic"},
                           {"type": "MoveObjectByPoints", "points": points, "speed": speed, "delayInPoint": delay}],
            "children": [spike_ball(name + "Ball", 0, 0)]}


# --- helpers added for world 3 ---
def drifter(name, x, y, points, speed, delay, *children):
    """An unseen carrier on a route (a moving platform without its board or collider): what it
    holds (a portal, a flower) glides along, its trigger riding on the carrier's body."""
    return {"prefab": "MovingPlatform", "name": name, "position": [x, y],
            "components": [{"type": "BoxCollider2D", "enabled": False},
                           {"type": "SpriteRenderer", "enabled": False},
                           {"type": "MoveObjectByPoints", "points": points, "speed": speed, "delayInPoint": delay}],
            "children": list(children)}


def moving_portal(prefab, name, x, y, points, speed, delay, tag=None):
    """A portal that glides along a route on an unseen carrier named name + "Carrier"."""
    portal = {"prefab": prefab, "name": name, "position": [0, 0]}
    if tag:
        portal["tag"] = tag
    return drifter(name + "Carrier", x, y, points, speed, delay, portal)


def carry(carrier, *children):
    """Puts objects (a flower, spikes...) on a moving platform; their positions are taken from the
    platform, and their colliders ride on its body."""
    carrier.setdefault("children", []).extend(children)
    return carrier


# --- helpers added for world 4 ---


def flying_spike_ball(name, x, y, points, speed, delay):
    """A spike ball that flies to and fro along its way points (a kinematic body moved as a
    moving platform is; `points` name way-point objects)."""
    return obj("SpikeBall", name, x, y, components=[
        {"type": "Rigidbody2D", "bodyType": "Kinematic"},
        {"type": "MoveObjectByPoints", "points": points, "speed": speed, "delayInPoint": delay}])


def world1():
    """World 1: the tutorial (one new idea a level, 1 to 7), then combinations (8 to 18)."""
    L = {}
    # 1 (one cut): one cut drops the Boy through three flowers onto the Girl.
    L["Level_1_1"] = ([
        hook("Hook1", 0, 3.8),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.8),
        boy(0, 1.3),
        flower("Flower1", 0, 0.1),
        flower("Flower2", 0, -0.9),
        flower("Flower3", 0, -1.9),
        platform("Ground", 0, -4.0, width=2.4),
        girl(0, -3.35),
    ], dict(hint=(0, 2.6)))

    # 2 (two ropes): cut one rope, let the Boy swing on the other, and cut that one as the swing
    # carries him over the Girl.
    L["Level_1_2"] = ([
        hook("HookL", -1.6, 3.9),
        hook("HookR", 1.6, 3.9),
        rope("RopeL", "HookL", "BlobBoy", -1.6, 3.9),
        rope("RopeR", "HookR", "BlobBoy", 1.6, 3.9),
        boy(0, 1.7),
        flower("Flower1", 1.15, 0.75),
        flower("Flower2", 1.6, -0.7),
        flower("Flower3", 1.6, -1.8),
        platform("Ledge", 1.6, -3.9, width=1.8),
        girl(1.6, -3.25),
    ], dict(hint=(-0.8, 2.8)))

    # 3 (timing a swing): the Boy swings on one rope; let go while he rises to the right and he
    # flies through the flowers onto the sloping ledge, which rolls him to the Girl. Every flower
    # lies on the flight, clear of the swing, so none comes without the cut.
    L["Level_1_3"] = ([
        hook("Hook1", -0.9, 3.6),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.6),
        boy(0.5, 1.7),
        flower("Flower1", 0.7, 0.5),
        flower("Flower2", 1.15, -0.3),
        flower("Flower3", 1.55, -1.1),
        platform("Ledge", 1.75, -3.3, width=1.9, rotation=-12),
        wall("Stop", 2.6, -2.8, height=1.4),
        girl(2.0, -2.75),
    ], dict(hint=(-0.3, 2.7)))

    # 4 (spikes): the spikes wait under the middle of the swing; let go at the top of the swing
    # above the Girl.
    L["Level_1_4"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(1.3, 1.4),
        flower("Flower1", -1.4, 0.3),
        flower("Flower2", -1.45, -0.9),
        flower("Flower3", -1.5, -2.1),
        platform("Ledge", -1.5, -4.0, width=1.3),
        girl(-1.5, -3.35),
        spikes("Spikes", 0.95, -4.6, width=3.6),
    ], dict(hint=(0.6, 2.6)))

    # 5 (a timed flower): its ring drains from the first cut. Cut the right rope, and let go of
    # the left one at the first end of the swing, before the ring runs out; the wall on the left
    # keeps him in.
    L["Level_1_5"] = ([
        hook("HookL", -1.2, 3.8),
        hook("HookR", 1.4, 3.8),
        rope("RopeL", "HookL", "BlobBoy", -1.2, 3.8),
        rope("RopeR", "HookR", "BlobBoy", 1.4, 3.8),
        boy(0.1, 1.8),
        flower("Flower1", -1.15, 0.85),
        flower("Flower2", -2.15, 0.0, timer=4.0),
        flower("Flower3", -2.15, -1.6),
        wall("WallL", -2.75, -1.0, height=7.0),
        platform("Ledge", -1.75, -3.95, width=2.0),
        girl(-2.0, -3.3),
        spikes("SpikesR", 1.2, -4.6, width=3.0),
    ], dict(hint=(0.75, 2.8)))

    # 6 (a moving platform): the platform carries the Girl under the Boy and away again.
    L["Level_1_6"] = ([
        hook("Hook1", 0, 4.0),
        rope("Rope", "Hook1", "BlobBoy", 0, 4.0),
        boy(0, 1.4),
        flower("Flower1", 0, 0.2),
        flower("Flower2", 0, -0.8),
        flower("Flower3", 0, -1.8),
        way("WayLeft", -1.9, -3.9),
        mover("Carrier", 1.9, -3.9, ["WayLeft"], 0.9, 0.8),
        girl(1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(hint=(0, 2.7)))

    # 7 (a portal pair): a wall keeps the Boy from the Girl; the violet portal sends him through.
    # Let go of the right rope first, or he swings into the wall and misses the portal.
    L["Level_1_7"] = ([
        hook("HookL", -1.8, 4.3),
        hook("HookR", 0.0, 3.8),
        rope("RopeL", "HookL", "BlobBoy", -1.8, 4.3),
        rope("RopeR", "HookR", "BlobBoy", 0.0, 3.8),
        boy(-1.1, 2.0),
        flower("Flower1", -1.8, 0.4),
        obj("PortalA", "PortalIn", -1.8, -1.0),
        obj("PortalB", "PortalOut", 1.5, 1.6),
        flower("Flower2", 1.5, 0.2),
        flower("Flower3", 1.5, -1.0),
        wall("Divider", 0.3, -1.3, height=7.0),
        spikes("SpikesL", -1.2, -4.6, width=3.0),
        platform("Ledge", 1.5, -3.9, width=1.8),
        girl(1.5, -3.25),
    ], dict(hint=(-0.55, 3.0)))
    # 8 (catch her in the air, super flower): the Girl rides a platform across the middle of
    # the screen above a floor of spikes; let go of the swing so the Boy's flight meets her. The
    # super flower hangs high on the right, on the flight of a late letting go.
    L["Level_1_8"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.75, 0.55),
        flower("Flower3", 1.3, -0.3),
        super_flower("Super", 2.2, 0.3),
        way("WayRight", 2.1, -2.8),
        mover("Carrier", -1.5, -2.8, ["WayRight"], 1.36, 0.3),
        girl(-1.5, -2.2),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 9 (portal under the spikes): a roof of spikes covers the Girl; drop into the violet portal
    # at the left end of the swing and come out under the roof.
    L["Level_1_9"] = ([
        hook("Hook1", 0, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.7),
        boy(1.3, 1.5),
        flower("Flower1", 0, 0.75),
        flower("Flower2", -1.3, -0.1),
        obj("PortalA", "PortalIn", -1.3, -1.2),
        obj("PortalB", "PortalOut", 2.0, -2.25),
        flower("Flower3", 2.0, -2.95),
        platform("Roof", 1.85, -1.5, width=1.7),
        spikes("RoofSpikes", 1.85, -1.23, width=1.7),
        wall("Side", 1.1, -3.0, height=3.2),
        platform("Ledge", 2.0, -4.55, width=1.3),
        girl(2.0, -3.9),
        spikes("SpikesFloor", -0.8, -4.75, width=3.8),
    ], {})

    # 10 (through the gap): a shelf of spikes fills the middle of the screen but for a gap on the
    # right; let go so the Boy's flight threads it.
    L["Level_1_10"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.75, 0.55),
        flower("Flower3", 1.7, -1.2),
        spikes("Shelf", -1.0, -1.3, width=3.4),
        platform("Ledge", 1.75, -3.6, width=1.9, rotation=-12),
        wall("Stop", 2.6, -3.1, height=1.4),
        girl(2.0, -3.05),
    ], {})

    # 11 (portal onto the platform, super flower): the swing drops the Boy into the portal at the
    # left; he comes out on the right, where the platform must be bringing the Girl. The super
    # flower hangs beside the way down from the exit.
    L["Level_1_11"] = ([
        hook("Hook1", -1.2, 3.7),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 3.7),
        boy(0.1, 1.5),
        flower("Flower1", -1.2, 0.75),
        flower("Flower2", -2.3, -0.2),
        obj("PortalA", "PortalIn", -2.3, -1.4),
        obj("PortalB", "PortalOut", 1.6, 0.9),
        flower("Flower3", 1.6, -0.4),
        super_flower("Super", 2.3, -1.6),
        wall("Divider", 0.1, -2.4, height=4.8),
        way("WayB", 2.7, -3.9),
        mover("Carrier", 0.9, -3.9, ["WayB"], 1.0, 1.0),
        girl(0.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 12 (a portal in the air): the Girl sits under a roof of spikes on the left; fly into the
    # portal low on the right and come out under the roof.
    L["Level_1_12"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 1.5, -0.7),
        obj("PortalA", "PortalIn", 2.0, -1.5),
        obj("PortalB", "PortalOut", -1.95, -1.75),
        flower("Flower3", -1.95, -2.55),
        platform("Roof", -1.9, -1.05, width=1.6),
        spikes("RoofSpikes", -1.9, -0.78, width=1.6),
        platform("Ledge", -1.95, -4.3, width=1.2),
        girl(-1.95, -3.65),
        spikes("SpikesR", 0.9, -4.6, width=3.6),
    ], {})

    # 13 (swing and platform): let go at the left end of the swing while the platform brings the
    # Girl under it; the platform's round and the swing keep the same beat.
    L["Level_1_13"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(1.3, 1.4),
        flower("Flower1", 0, 0.65),
        flower("Flower2", -1.35, -0.5),
        flower("Flower3", -1.4, -1.7),
        way("WayRight", 1.9, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayRight"], 1.65, 0.6),
        girl(-1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 14 (through the portal onto the platform, super flower): fly into the portal low on the
    # right, come out on the left and fall onto the Girl's platform; the super flower waits on
    # the far side of the way down.
    L["Level_1_14"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 1.5, -0.7),
        obj("PortalA", "PortalIn", 2.0, -1.5),
        obj("PortalB", "PortalOut", -1.2, -0.9),
        flower("Flower3", -1.2, -1.9),
        super_flower("Super", -0.1, -1.9),
        way("WayEnd", -0.3, -3.9),
        mover("Carrier", -2.1, -3.9, ["WayEnd"], 0.6, 0.3),
        girl(-2.1, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 15 (the ramp and the timer): the Boy lands on a long ramp and rolls down to the Girl; the
    # high flower wants a landing far up the ramp, the timed flower at its foot a quick roll.
    L["Level_1_15"] = ([
        hook("Hook1", 0.6, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0.6, 3.7),
        boy(-0.8, 1.7),
        platform("Ramp", -0.5, -1.8, width=4.3, rotation=-20),
        flower("Flower1", -1.6, -0.76),
        flower("Flower2", 0.3, -1.35),
        flower("Flower3", 1.35, -2.15, timer=1.95),
        platform("Ledge", 2.1, -3.6, width=1.2),
        wall("Stop", 2.65, -3.0, height=1.2),
        girl(2.1, -2.95),
        spikes("SpikesL", -1.7, -4.6, width=2.0),
    ], {})

    # 16 (the chimney): the Girl waits at the foot of a narrow shaft lined with spikes; only a
    # drop from the very end of the swing falls clean down it.
    L["Level_1_16"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(1.3, 1.4),
        flower("Flower1", 0, 0.65),
        flower("Flower2", -1.3, -1.0),
        flower("Flower3", -1.3, -2.3),
        spikes("ShaftL", -2.3, -2.0, width=2.5, rotation=-90),
        spikes("ShaftR", -0.3, -2.0, width=2.5, rotation=90),
        platform("Ledge", -1.3, -4.3, width=1.4),
        girl(-1.3, -3.65),
        spikes("SpikesFloor", 0.8, -4.75, width=3.8),
    ], {})

    # 17 (the quick flight, super flower): the timed flower on the way to the Girl's ledge lasts
    # only a moment after the cut: let go while the Boy is fast. The super flower sits high on
    # the right.
    L["Level_1_17"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.75, 0.55),
        flower("Flower3", 1.6, -1.4, timer=0.7),
        super_flower("Super", 2.2, -0.8),
        platform("Ledge", 1.75, -3.4, width=1.9, rotation=-12),
        wall("Stop", 2.6, -2.9, height=1.4),
        girl(2.0, -2.85),
        spikes("SpikesPit", -0.6, -4.6, width=4.2),
    ], {})

    # 18 (two portal pairs and the platform): drop into the first portal at the right end of the
    # swing, fall through the second, and meet the platform that carries the Girl.
    L["Level_1_18"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(1.3, 1.4),
        flower("Flower1", 0, 0.65),
        flower("Flower2", 1.3, 0.1),
        obj("PortalA", "PortalIn", 1.3, -1.0),
        obj("PortalB", "PortalOut", -2.0, 2.9),
        flower("Flower3", -2.0, 0.4),
        obj("PortalA", "PortalIn2", -2.0, -0.9, tag="PortalPair2"),
        obj("PortalB", "PortalOut2", 0.0, -0.9, tag="PortalPair2"),
        platform("Shelf", -2.0, -1.6, width=1.2),
        spikes("ShelfSpikes", -2.0, -1.33, width=1.2),
        way("WayEnd", 1.9, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayEnd"], 1.0, 0.45),
        girl(-1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})
    return L


def main(argv):
    levels = world1()
    names = argv[1:] or sorted(levels)
    for name in names:
        objects, options = levels[name]
        level(name, objects, **options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
