#!/usr/bin/env python3
"""Writes world 3's levels (the seaside: portals that chain and move, flowers that travel).

    tools/levels/world3.py                 every level of world 3
    tools/levels/world3.py Level_3_5 ...   only those

Built from the helpers of make_levels.py; running it again overwrites the JSON files.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import (boy, carry, drifter, flower, girl, hook, mover, moving_portal, obj, platform,  # noqa: E402
                         rope, spikes, stage_level, super_flower, wall, way)

STAGE = 3


def portal(prefab, name, x, y, tag=None):
    o = obj(prefab, name, x, y)
    if tag:
        o["tag"] = tag
    return o


def world3():
    L = {}
    # 1 (the door, then one drop through a portal): the Boy falls into the portal on the left and
    # comes out high on the right, over the Girl.
    L["Level_3_1"] = ([
        hook("Hook1", -1.5, 3.9),
        rope("Rope", "Hook1", "BlobBoy", -1.5, 3.9),
        boy(-1.5, 1.6),
        flower("Flower1", -1.5, 0.3),
        portal("PortalA", "PortalIn", -1.5, -1.0),
        portal("PortalB", "PortalOut", 1.5, 2.6),
        flower("Flower2", 1.5, 1.1),
        flower("Flower3", 1.5, -0.6),
        wall("Divider", 0.0, -1.6, height=6.4),
        spikes("SpikesL", -1.35, -4.6, width=2.7),
        platform("Ledge", 1.5, -4.0, width=1.8),
        girl(1.5, -3.35),
    ], dict(hint=(-1.5, 2.8)))

    # 2 (the exit moves, super flower): the Boy drops into a still portal; its partner glides
    # along the top and he comes out wherever it is: over the Girl, or, for the super flower, at
    # the far right end of its glide, where the ramp rolls him back to her.
    L["Level_3_2"] = ([
        hook("Hook1", -2.0, 4.2),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 4.2),
        boy(-2.0, 2.1),
        flower("Flower1", -2.0, 0.9),
        flower("Flower2", -2.0, -0.3),
        portal("PortalA", "PortalIn", -2.0, -1.5),
        wall("Divider", -1.3, -2.2, height=5.2),
        way("WayR", 2.2, 3.3),
        moving_portal("PortalB", "PortalOut", -0.6, 3.3, ["WayR"], 1.1, 0.6),
        super_flower("Super", 2.2, 1.2),
        platform("Ramp", 1.75, -0.9, width=1.4, rotation=18),
        flower("Flower3", 0.3, -1.7),
        platform("Ledge", 0.3, -4.0, width=1.2),
        girl(0.3, -3.35),
        spikes("SpikesFloor", 1.2, -4.75, width=3.0),
    ], {})

    # 3 (a portal that moves): the entry glides to and fro under the Boy; drop as it comes under
    # him.
    L["Level_3_3"] = ([
        hook("Hook1", -0.5, 4.0),
        rope("Rope", "Hook1", "BlobBoy", -0.5, 4.0),
        boy(-0.5, 1.8),
        flower("Flower1", -0.5, 0.6),
        way("WayL", -2.0, -1.0),
        moving_portal("PortalA", "PortalIn", 0.6, -1.0, ["WayL"], 1.2, 0.3),
        portal("PortalB", "PortalOut", 2.0, 3.2),
        flower("Flower2", 2.0, 1.6),
        flower("Flower3", 2.0, -0.2),
        wall("Divider", 1.25, -2.2, height=5.2),
        spikes("SpikesFloor", -0.75, -4.75, width=3.9),
        platform("Ledge", 2.0, -3.9, width=1.1),
        girl(2.0, -3.25),
    ], {})

    # 4 (portals in a chain): out of the first pair, straight into the second; let go at the end
    # of the swing, over the first portal.
    L["Level_3_4"] = ([
        hook("Hook1", 0.4, 4.1),
        rope("Rope", "Hook1", "BlobBoy", 0.4, 4.1),
        boy(-0.9, 2.4),
        flower("Flower1", -0.9, 0.9),
        portal("PortalA", "PortalIn", -0.9, -0.5),
        portal("PortalB", "PortalOut", -2.1, 3.4),
        flower("Flower2", -2.1, 1.8),
        portal("PortalA", "PortalIn2", -2.1, -0.6, tag="PortalPair2"),
        portal("PortalB", "PortalOut2", 2.0, 1.2, tag="PortalPair2"),
        flower("Flower3", 2.0, -0.4),
        spikes("SpikesFloor", -0.8, -4.75, width=3.8),
        platform("Ledge", 2.0, -4.0, width=1.3),
        girl(2.0, -3.35),
    ], {})

    # 5 (a travelling flower, super flower): a flower drifts across the Boy's fall on an unseen
    # current; drop as it comes by. The super flower drifts on a quicker current of its own.
    L["Level_3_5"] = ([
        hook("Hook1", 0, 4.1),
        rope("Rope", "Hook1", "BlobBoy", 0, 4.1),
        boy(0, 1.9),
        flower("Flower1", 0, 0.7),
        way("WayFR", 2.2, -0.6),
        drifter("Drift", -2.2, -0.6, ["WayFR"], 1.3, 0.2, flower("Flower2", 0, 0)),
        way("WaySL", -2.2, -1.9),
        drifter("SuperDrift", 2.2, -1.9, ["WaySL"], 2.1, 0.1, super_flower("Super", 0, 0)),
        flower("Flower3", 0, -2.5),
        platform("Ground", 0, -4.0, width=1.8),
        girl(0, -3.35),
        spikes("SpikesL", -2.0, -4.6, width=1.4),
        spikes("SpikesR", 2.0, -4.6, width=1.4),
    ], {})

    # 6 (the portal keeps the speed): swing into the portal high on the right; he flies out of
    # the one low on the left at the same speed, over the spikes and onto the Girl's ledge.
    L["Level_3_6"] = ([
        hook("Hook1", -0.3, 3.9),
        rope("Rope", "Hook1", "BlobBoy", -0.3, 3.9),
        boy(-1.7, 2.6),
        flower("Flower1", -0.3, 1.3),
        portal("PortalA", "PortalIn", 1.8, 1.2),
        portal("PortalB", "PortalOut", -2.1, -2.3),
        flower("Flower2", -1.0, -1.7),
        flower("Flower3", 0.4, -1.9),
        spikes("SpikesPit", -0.9, -4.75, width=3.6),
        platform("Ledge", 1.8, -3.8, width=1.6),
        wall("Stop", 2.55, -3.2, height=1.4),
        girl(1.6, -3.15),
    ], {})
    return L


def main(argv):
    levels = world3()
    names = argv[1:] or sorted(levels)
    for name in names:
        objects, options = levels[name]
        stage_level(STAGE, name, objects, **options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
