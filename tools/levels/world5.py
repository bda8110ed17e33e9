#!/usr/bin/env python3
"""Writes world 5's levels (Level_5_1 ... Level_5_18) into data/scenes/.

    tools/levels/world5.py                 every level of world 5
    tools/levels/world5.py Level_5_3 ...   only those

The final world asks for everything the earlier ones taught: wind, the Girl on ropes, spike
balls, portals, moving platforms and timed flowers, combined, with the hardest levels last.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import make_levels as m  # noqa: E402
from make_levels import (boy, flower, girl, hook, mover, obj, platform, portals, rope,  # noqa: E402,F401
                         spikes, super_flower, wall, way)

WORLD = 5


def spike_ball(name, x, y):
    return obj("SpikeBall", name, x, y)


def write(name, objects, options):
    opts = dict(options)
    door_index = opts.pop("door", None)
    if door_index is not None and hasattr(m, "door"):
        # The star door holds the level's play; the level tool plays it as open.
        objects = [m.door(door_index, objects)]
    m.level(name, objects, backdrop=WORLD, **opts)
    # Each world plays its own music.
    path = os.path.join(m.OUT, name + ".json")
    with open(path) as f:
        scene = json.load(f)
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "SoundManager":
                c["startMusic"] = "stage%dmusic" % WORLD
    with open(path, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def world5():
    L = {}
    # 1 (the door, wind): behind the star door, the wind pushes the falling Boy aside; one cut and
    # he drifts along the slanting line of flowers onto the Girl.
    L["Level_5_1"] = ([
        hook("Hook1", -1.6, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -1.6, 3.8),
        boy(-1.6, 1.5),
        flower("Flower1", -1.2, 0.4),
        flower("Flower2", -0.85, -0.7),
        flower("Flower3", -0.5, -1.8),
        platform("Ground", -0.1, -4.05, width=2.6),
        wall("Stop", 1.15, -3.55, height=1.2),
        girl(0.4, -3.4),
    ], dict(wind=3.0, door=4))

    # 2 (two ropes in the wind): the wind blows towards the wall on the left; cut the right rope,
    # swing left on the other and let go, and the wind presses the fall onto the Girl's ledge.
    L["Level_5_2"] = ([
        hook("HookL", -1.9, 3.9),
        hook("HookR", 1.5, 3.9),
        rope("RopeL", "HookL", "BlobBoy", -1.9, 3.9),
        rope("RopeR", "HookR", "BlobBoy", 1.5, 3.9),
        boy(-0.2, 1.8),
        flower("Flower1", -1.6, 1.0),
        flower("Flower2", -1.9, -0.6),
        flower("Flower3", -1.4, -2.0),
        wall("WallL", -2.75, -1.0, height=7.0),
        platform("Ledge", -1.7, -4.0, width=2.0),
        girl(-2.0, -3.35),
        spikes("SpikesR", 1.4, -4.6, width=2.6),
    ], dict(wind=-1.2))

    # 3 (the platform in the wind): the Girl rides a platform along the bottom; the wind drifts
    # the falling Boy to the right, so drop him before she is under him.
    L["Level_5_3"] = ([
        hook("Hook1", -1.6, 3.9),
        rope("Rope", "Hook1", "BlobBoy", -1.6, 3.9),
        boy(-1.6, 1.6),
        flower("Flower1", -1.3, 0.5),
        flower("Flower2", -0.9, -0.6),
        flower("Flower3", -0.5, -1.6),
        way("WayRight", 1.9, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayRight"], 1.2, 0.6),
        girl(-1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=1.1))

    # 4 (the timed flower in the wind, super flower): the flower on the way down lasts only a
    # moment after the first cut, and the wind leans the swing; let go at once and fast. The super
    # flower floats high on the right, for a flight let go late in the rise.
    L["Level_5_4"] = ([
        hook("Hook1", 0.6, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0.6, 3.7),
        boy(-0.8, 1.7),
        flower("Flower1", 0.6, 0.8),
        flower("Flower2", 1.5, 0.2, timer=1.8),
        flower("Flower3", 2.0, -1.3),
        super_flower("Super", 2.25, -0.1),
        platform("Ledge", 1.9, -3.9, width=1.4),
        wall("Stop", 2.6, -3.3, height=1.6),
        wall("Lip", 1.3, -3.6, height=0.45),
        girl(2.05, -3.25),
        spikes("SpikesPit", -0.8, -4.6, width=3.8),
    ], dict(wind=-1.0))

    # 5 (rain and wind, a portal): in the storm the Boy falls into the portal; he comes out high
    # on the left and the wind leans his fall onto the platform that carries the Girl.
    L["Level_5_5"] = ([
        hook("Hook1", 0.3, 3.9),
        rope("Rope", "Hook1", "BlobBoy", 0.3, 3.9),
        boy(0.3, 1.6),
        flower("Flower1", 0.5, 0.4),
        *portals(0.6, -0.8, -2.0, 3.2),
        flower("Flower2", -1.9, 1.4),
        flower("Flower3", -1.6, -0.6),
        platform("Shelf", 0.6, -1.64, width=1.2),
        spikes("ShelfSpikes", 0.6, -1.37, width=1.2),
        way("WayRight", 1.2, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayRight"], 0.6, 0.5),
        girl(-1.9, -3.3),
        wall("WallR", 2.2, -3.6, height=1.6),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(rain=True, wind=1.0))

    # 6 (a swing in the wind): the wind stretches the flight to the right; let go while he rises
    # and the wind carries him over the pit to the Girl behind the far wall.
    L["Level_5_6"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.9, 0.6),
        flower("Flower3", 1.8, -1.0),
        platform("Ledge", 1.75, -3.9, width=1.6),
        wall("Stop", 2.6, -3.3, height=1.6),
        girl(1.9, -3.25),
        spikes("Pit", -0.9, -4.6, width=3.6),
    ], dict(wind=1.5))

    # 7 (the hanging Girl): the Girl hangs on her own rope at the right over the spikes; let go of
    # the Boy's swing so his flight meets her in the air (her rope is better left alone).
    L["Level_5_7"] = ([
        hook("Hook1", -1.2, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 3.8),
        boy(0.2, 2.0),
        flower("Flower1", -1.15, 1.1),
        flower("Flower2", 0.4, 0.8),
        flower("Flower3", 1.1, 0.0),
        hook("HookGirl", 1.6, 1.0),
        rope("RopeGirl", "HookGirl", "BlobGirl", 1.6, 1.0),
        girl(1.6, -0.9),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 8 (spike balls round the portal): the portal at the foot of the swing is ringed by spike
    # balls; only a drop from the right point falls between them, and the exit drops him on her.
    L["Level_5_8"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(-1.3, 1.4),
        flower("Flower1", 0, 0.65),
        flower("Flower2", 1.3, 0.45),
        spike_ball("BallL", 0.25, -0.6),
        spike_ball("BallR", 2.35, -0.6),
        *portals(1.32, -0.5, -1.9, 1.2),
        flower("Flower3", -1.9, -0.4),
        platform("Ledge", -1.9, -4.0, width=1.4),
        girl(-1.9, -3.35),
        spikes("SpikesFloor", 0.8, -4.75, width=3.8),
    ], {})

    # 9 (the slalom in the wind): the wind swings the hanging Boy to and fro; only a drop from
    # the right moment slips between the spike balls on the slanting way down.
    L["Level_5_9"] = ([
        hook("Hook1", -1.2, 4.1),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 4.1),
        boy(-1.2, 1.8),
        flower("Flower1", -0.7, 1.0),
        flower("Flower2", -0.2, -0.6),
        flower("Flower3", 0.4, -2.0),
        spike_ball("BallA", -1.9, -0.5),
        spike_ball("BallB", 1.2, -0.9),
        spike_ball("BallC", -0.9, -2.6),
        platform("Ledge", 0.9, -4.0, width=1.6),
        wall("Stop", 1.8, -3.4, height=1.6),
        girl(0.9, -3.35),
        spikes("SpikesFloor", -1.5, -4.75, width=2.4),
    ], dict(wind=2.5))

    # 10 (the spike ball): a spike ball sits where the plain drop would land; let go at the far
    # end of the swing, beyond the ball, onto the Girl.
    L["Level_5_10"] = ([
        hook("Hook1", 0.4, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0.4, 3.7),
        boy(-0.9, 1.6),
        flower("Flower1", 0.4, 0.7),
        flower("Flower2", 1.7, 0.0),
        flower("Flower3", 1.8, -1.3),
        spike_ball("Ball", 0.4, -0.9),
        spike_ball("Ball2", 0.9, -2.4),
        platform("Ledge", 1.8, -4.0, width=1.4),
        girl(1.8, -3.35),
        spikes("SpikesFloor", -0.9, -4.75, width=3.6),
    ], {})

    # 11 (the Girl on a pendulum): the Girl swings on her rope under the Boy; drop him as she
    # comes to the end of her swing below him. She starts at the far end, so a cut of her rope at
    # once falls long enough; the small spike pad left of her swing pops a Boy who missed her
    # before a cut Girl can fly into him by luck, and lies clear of where she falls when cut
    # just before he reaches her.
    L["Level_5_11"] = ([
        hook("HookBoy", -1.3, 4.4),
        rope("RopeBoy", "HookBoy", "BlobBoy", -1.3, 4.4),
        boy(-1.3, 2.7),
        flower("Flower1", -1.3, 1.5),
        flower("Flower2", -1.3, 0.85),
        flower("Flower3", -1.3, 0.2),
        hook("HookGirl", 0.7, 0.5),
        rope("RopeGirl", "HookGirl", "BlobGirl", 0.7, 0.5),
        girl(2.7, -1.0),
        spikes("SpikesPad", -1.95, -2.35, width=0.6),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 12 (the quick flower through the portal in the wind): the timed flower beyond the portal
    # lasts only a moment after the cut; let go while the Boy is fast, so the wind and the portal
    # bring him to it in time.
    L["Level_5_12"] = ([
        hook("Hook1", -0.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.8, 0.5),
        *portals(1.6, -0.9, -1.9, 2.6),
        flower("Flower3", -1.7, 0.6, timer=1.3),
        platform("Ledge", -1.5, -4.0, width=1.6),
        wall("Stop", -2.5, -3.4, height=1.6),
        girl(-1.6, -3.35),
        spikes("SpikesR", 1.2, -4.6, width=3.0),
    ], dict(wind=-1.0))

    # 13 (the Girl through the portal): this time the Boy waits below among the spikes, and the
    # Girl swings on her rope; let her go into the portal, and she comes out above him.
    L["Level_5_13"] = ([
        hook("HookGirl", -0.4, 3.9),
        rope("RopeGirl", "HookGirl", "BlobGirl", -0.4, 3.9),
        girl(1.0, 1.9),
        flower("Flower1", -0.4, 1.0),
        flower("Flower2", -1.8, 0.5),
        *portals(-1.8, -0.8, 1.6, 1.0),
        flower("Flower3", 1.6, -0.6),
        platform("Ledge", 1.6, -4.0, width=1.4),
        boy(1.6, -3.35),
        spikes("SpikesFloor", -0.9, -4.75, width=3.6),
    ], {})

    # 14 (two ropes, a ball and a timer): the timed flower starts with the first cut; swing past
    # the spike ball on the left rope and let go before the flower wilts.
    L["Level_5_14"] = ([
        hook("HookL", -1.2, 3.8),
        hook("HookR", 1.4, 3.8),
        rope("RopeL", "HookL", "BlobBoy", -1.2, 3.8),
        rope("RopeR", "HookR", "BlobBoy", 1.4, 3.8),
        boy(0.1, 1.8),
        flower("Flower1", -1.15, 0.85),
        flower("Flower2", -2.15, 0.0, timer=2.6),
        flower("Flower3", -2.1, -1.7),
        spike_ball("Ball", -0.3, -1.5),
        wall("WallL", -2.75, -1.0, height=7.0),
        platform("Ledge", -1.9, -3.95, width=1.5),
        girl(-2.0, -3.3),
        spikes("SpikesR", 0.9, -4.6, width=3.6),
    ], {})

    # 15 (the portal and the platform in the wind): the Boy swings; a shelf of spikes keeps him
    # from dropping straight onto the Girl, but the portal at the right end of the swing sends him
    # high on the left, and the wind drifts his fall onto her moving platform.
    L["Level_5_15"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(-1.3, 1.4),
        flower("Flower1", 0, 0.65),
        flower("Flower2", 1.55, -0.1),
        *portals(1.55, -1.1, -2.25, 3.0),
        flower("Flower3", -1.95, 0.0),
        spikes("Shelf", 0.25, -1.8, width=2.0),
        way("WayLeft", -2.0, -3.9),
        mover("Carrier", 0.6, -3.9, ["WayLeft"], 0.7, 0.3),
        girl(0.6, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=0.9))

    # 16 (the Girl flies to him, super flower): the Boy waits in a pit of spikes; the Girl hangs
    # on two ropes. Cut one to swing her, the other to throw her down to him; the super flower
    # waits at the far end of her swing.
    L["Level_5_16"] = ([
        hook("HookL", -0.4, 4.2),
        hook("HookR", 2.2, 4.0),
        rope("RopeL", "HookL", "BlobGirl", -0.4, 4.2),
        rope("RopeR", "HookR", "BlobGirl", 2.2, 4.0),
        girl(1.0, 2.2),
        flower("Flower1", -0.4, 1.4),
        flower("Flower2", -1.6, 0.6),
        flower("Flower3", -1.8, -1.4),
        super_flower("Super", -2.2, 2.6),
        platform("Ledge", -1.8, -4.0, width=1.4),
        boy(-1.8, -3.35),
        spikes("SpikesFloor", 0.9, -4.75, width=3.6),
    ], {})

    # 17 (portal onto the swinging Girl): drop into the portal at the left end of the swing; the
    # Boy falls from the high exit on the right onto the Girl, who swings on her own rope below;
    # her rope may be cut too, to bring her under him. The first two flowers mark the way down into
    # the portal, below the reach of the swing (the swing alone takes none of them).
    L["Level_5_17"] = ([
        hook("Hook1", 0, 3.6),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.6),
        boy(1.3, 1.4),
        flower("Flower1", -1.2, 0.25),
        flower("Flower2", -1.35, -0.3),
        *portals(-1.35, -1.3, 2.0, 3.3),
        flower("Flower3", 1.2, 0.2),
        hook("HookGirl", 1.6, -0.6),
        rope("RopeGirl", "HookGirl", "BlobGirl", 1.6, -0.6),
        girl(1.0, -1.9),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 18 (everything, super flower): two ropes in the wind, a spike ball, a portal and the moving
    # Girl; cut the right rope, swing round the ball and drop into the portal; the super flower
    # hangs beside the exit for the boldest swing.
    L["Level_5_18"] = ([
        hook("HookL", -1.8, 4.3),
        hook("HookR", 0.2, 3.8),
        rope("RopeL", "HookL", "BlobBoy", -1.8, 4.3),
        rope("RopeR", "HookR", "BlobBoy", 0.2, 3.8),
        boy(-1.0, 2.0),
        flower("Flower1", -1.8, 0.4),
        spike_ball("Ball", -0.5, -1.05),
        *portals(-1.9, -1.1, 1.6, 2.2),
        flower("Flower2", 1.7, 0.9, timer=3.0),
        flower("Flower3", 1.8, -0.8),
        super_flower("Super", 2.3, 1.6),
        wall("Divider", 0.4, -1.6, height=6.0),
        way("WayLeft", 1.0, -3.9),
        mover("Carrier", 2.0, -3.9, ["WayLeft"], 0.8, 0.4),
        girl(2.0, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=0.8))
    return L


def main(argv):
    levels = world5()
    names = argv[1:] or sorted(levels)
    for name in names:
        objects, options = levels[name]
        write(name, objects, options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
