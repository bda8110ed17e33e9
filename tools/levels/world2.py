#!/usr/bin/env python3
"""Writes world 2's hand-designed levels (data/scenes/Level_2_*.json).

    tools/levels/world2.py                 every level of world 2
    tools/levels/world2.py Level_2_5 ...   only those

World 2 brings its new ideas one at a time (the Girl on ropes, weights and weight nails, the
spike ball, wind, rain, several ropes on one blob where the order of cuts matters), then combines
them. Level 2_1 stands behind the world's star door. The helpers come from make_levels.py.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_levels import (blob_weight, boy, door, flower, girl, hook, level, mover, platform,  # noqa: E402
                         portals, rope, spike_ball, spikes, super_flower, wall, way, weight_nail)

WORLD = 2


def world2():
    L = {}
    # 1 (the Girl on a rope, behind the star door): this time she hangs and the Boy waits below;
    # one cut drops her through the flowers onto him.
    L["Level_2_1"] = ([
        door(1, [
            hook("Hook1", 0, 3.8),
            rope("Rope", "Hook1", "BlobGirl", 0, 3.8),
            girl(0, 1.3),
            flower("Flower1", 0, 0.1),
            flower("Flower2", 0, -0.9),
            flower("Flower3", 0, -1.9),
            platform("Ground", 0, -4.0, width=2.4),
            boy(0, -3.35),
        ]),
    ], dict(hint=(0, 2.6)))
    return L


def main(argv):
    levels = world2()
    names = argv[1:] or sorted(levels)
    for name in names:
        objects, options = levels[name]
        options = dict(options)
        options.setdefault("backdrop", WORLD)
        level(name, objects, **options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
