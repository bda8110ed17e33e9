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
from make_levels import (boy, door, flower, girl, hook, level, mover, patrol_ball, platform,  # noqa: E402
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
    # 2 (the Girl swings): she swings on her rope; let go while she flies over the Boy's ledge.
    L["Level_2_2"] = ([
        hook("Hook1", 0.9, 3.8),
        rope("Rope", "Hook1", "BlobGirl", 0.9, 3.8),
        girl(-0.5, 1.9),
        flower("Flower1", 0.85, 1.0),
        flower("Flower2", -0.75, 0.55),
        flower("Flower3", -1.55, -1.1),
        platform("Ledge", -1.75, -3.3, width=1.9, rotation=12),
        wall("Stop", -2.6, -2.8, height=1.4),
        boy(-2.0, -2.75),
    ], dict(hint=(0.3, 2.7)))

    # 3 (both on ropes, super flower): the Girl hangs on a rope of her own in the middle of the
    # screen; let go of the Boy's swing so his flight meets her. Cutting her rope drops her on the
    # spikes. The super flower waits high on the right, on a late letting go.
    L["Level_2_3"] = ([
        hook("HookB", -0.9, 3.8),
        rope("RopeB", "HookB", "BlobBoy", -0.9, 3.8),
        boy(0.5, 1.9),
        hook("HookG", 1.5, 1.6),
        rope("RopeG", "HookG", "BlobGirl", 1.5, 1.6),
        girl(1.5, -2.0),
        flower("Flower1", -0.85, 1.0),
        flower("Flower2", 0.75, 0.55),
        flower("Flower3", 1.3, -0.3),
        super_flower("Super", 2.2, 0.4),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 4 (a weight nail on a rail): the Boy's rope hangs from a nail that rides a platform across
    # the top; cut when the ride has brought him over the Girl.
    L["Level_2_4"] = ([
        way("WayR", 1.6, 3.9),
        mover("Rail", -1.6, 3.9, ["WayR"], 0.7, 1.2),
        weight_nail("Nail", -1.6, 3.9, on="Rail"),
        rope("Rope", "Nail", "BlobBoy", -1.6, 3.9),
        boy(-1.6, 1.7),
        flower("Flower1", 1.55, 0.6),
        flower("Flower2", 1.6, -0.6),
        flower("Flower3", 1.6, -1.8),
        platform("Ledge", 1.6, -4.0, width=1.8),
        girl(1.6, -3.35),
        spikes("SpikesFloor", -0.8, -4.75, width=3.8),
    ], {})

    # 5 (the spike ball): a spike ball waits right under the Boy; swing him round it and let go
    # at the end of the swing.
    L["Level_2_5"] = ([
        hook("Hook1", 0, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.7),
        boy(1.3, 1.5),
        spike_ball("Ball", 0, -0.7),
        flower("Flower1", -1.3, 0.4),
        flower("Flower2", -1.4, -0.8),
        flower("Flower3", -1.5, -2.0),
        platform("Ledge", -1.5, -4.0, width=1.8),
        girl(-1.5, -3.35),
        spikes("SpikesFloor", 1.0, -4.75, width=3.4),
    ], {})

    # 6 (a moving spike ball, super flower): a spike ball patrols across the middle under the
    # Boy's swing; let go of him at the right end of the swing while it is away, and the ramp
    # rolls him to the Girl. The super flower waits high by the wall, on a letting go while he
    # still swings to the right.
    L["Level_2_6"] = ([
        hook("Hook1", -0.3, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -0.3, 3.8),
        boy(1.0, 2.0),
        way("PatrolR", 1.59, -0.15),
        patrol_ball("Patrol", -1.6, -0.2, ["PatrolR"], 1.2, 0.5),
        flower("Flower1", 1.21, 0.95),
        flower("Flower2", 0.93, -1.13),
        flower("Flower3", 0.22, -2.66),
        super_flower("Super", 2.2, 0.3),
        wall("Side", 2.55, -2.0, height=2.4),
        platform("Ramp", 0.79, -3.0, width=3.4, rotation=15),
        platform("Ledge", -1.6, -4.0, width=1.6),
        girl(-1.6, -3.35),
        spikes("SpikesFloor", 1.0, -4.75, width=3.4),
    ], {})

    # 7 (wind): the wind leans the Boy's rope to the right and carries his fall across to the
    # Girl, who leans on a wall.
    L["Level_2_7"] = ([
        hook("Hook1", -1.6, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -1.6, 3.8),
        boy(-1.6, 1.5),
        flower("Flower1", -0.6, 0.7),
        flower("Flower2", 0.6, -0.6),
        flower("Flower3", 1.5, -2.0),
        platform("Ledge", 1.7, -4.0, width=1.6),
        wall("Windbreak", 2.55, -3.3, height=1.5),
        girl(1.85, -3.35),
        spikes("SpikesFloor", -1.0, -4.75, width=3.4),
    ], dict(wind=2.2))

    # 8 (rain): in the rain the Girl shelters under an awning of spikes; let go of the swing
    # early, while the Boy rises, so his flight dips under the awning's edge. All three flowers
    # lie on the way down (none on the swing, which would hand one over without a cut); the
    # awning's left end stands far enough out of the way that a drop from the top of the swing
    # has room for a player's timing.
    L["Level_2_8"] = ([
        hook("Hook1", -0.9, 3.6),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 3.6),
        boy(0.5, 1.7),
        flower("Flower1", 0.7, 0.45),
        flower("Flower2", 1.0, -0.5),
        flower("Flower3", 1.45, -1.45),
        platform("Awning", 2.28, -0.75, width=1.06),
        spikes("AwningSpikes", 2.28, -0.48, width=1.06),
        platform("Ledge", 1.75, -3.3, width=1.9, rotation=-12),
        wall("Stop", 2.6, -2.8, height=1.4),
        girl(2.0, -2.75),
        spikes("SpikesFloor", -0.9, -4.75, width=3.6),
    ], dict(rain=True))

    # 9 (the order of cuts): two long ropes hold the Boy between a spike ball and the Girl; the
    # rope cut first decides which way he swings: cut the right one first (the other way he swings
    # into the ball), then let go as the slow swing carries him over the Girl.
    L["Level_2_9"] = ([
        hook("HookL", -1.6, 3.9),
        hook("HookR", 1.6, 3.9),
        rope("RopeL", "HookL", "BlobBoy", -1.6, 3.9),
        rope("RopeR", "HookR", "BlobBoy", 1.6, 3.9),
        boy(0.0, 0.68),
        spike_ball("BallR", 1.7, -0.5),
        flower("Flower1", -1.0, 0.5),
        flower("Flower2", -2.0, -0.9),
        flower("Flower3", -1.95, -2.1),
        platform("Ledge", -1.85, -4.0, width=1.5),
        girl(-1.9, -3.35),
        spikes("SpikesFloor", 0.8, -4.75, width=3.8),
    ], {})

    # 10 (wind and the Girl's swing, super flower): the Girl swings on her rope in the wind; let
    # go so the wind carries her flight to the Boy's ledge. The super flower hangs high, on a
    # letting go at the top of the swing.
    L["Level_2_10"] = ([
        hook("Hook1", -1.2, 3.8),
        rope("Rope", "Hook1", "BlobGirl", -1.2, 3.8),
        girl(0.46, 2.47),
        flower("Flower1", -0.48, 0.85),
        flower("Flower2", 0.76, -0.09),
        flower("Flower3", 1.82, -1.67),
        super_flower("Super", 1.7, 1.2),
        platform("Ledge", 1.85, -4.0, width=1.5),
        wall("Windbreak", 2.65, -3.3, height=1.5),
        boy(1.95, -3.35),
        spikes("SpikesFloor", -0.8, -4.75, width=3.8),
    ], dict(wind=1.4))

    # 11 (wind and the spike ball): the wind blows to the left; a spike ball sits on the line the
    # wind would carry a plain drop along; let go while the swing throws the Boy over it.
    L["Level_2_11"] = ([
        hook("Hook1", 1.2, 3.8),
        rope("Rope", "Hook1", "BlobBoy", 1.2, 3.8),
        boy(1.97, 2.28),
        spike_ball("Ball", -0.19, -0.25),
        flower("Flower1", 0.16, 1.41),
        flower("Flower2", -0.74, -0.18),
        flower("Flower3", -1.62, -1.89),
        platform("Ledge", -1.6, -4.0, width=1.6),
        wall("Windbreak", -2.5, -3.3, height=1.5),
        girl(-1.75, -3.35),
        spikes("SpikesFloor", 1.0, -4.75, width=3.4),
    ], dict(wind=-1.4))

    # 12 (the rail between spike balls): the nail carries the Boy along a row of spike balls;
    # cut while he is over the gap between them.
    L["Level_2_12"] = ([
        way("WayR", 1.8, 3.9),
        mover("Rail", -1.8, 3.9, ["WayR"], 0.7, 0.9),
        weight_nail("Nail", -1.8, 3.9, on="Rail"),
        rope("Rope", "Nail", "BlobBoy", -1.8, 3.9),
        boy(-1.8, 2.1),
        spike_ball("BallL", -1.0, -1.3),
        spike_ball("BallR", 1.3, -1.3),
        flower("Flower1", 0.15, 0.9),
        flower("Flower2", 0.15, -0.6),
        flower("Flower3", 0.15, -2.0),
        platform("Ledge", 0.15, -4.0, width=1.4),
        girl(0.15, -3.35),
        spikes("SpikesL", -1.85, -4.75, width=1.8),
        spikes("SpikesR", 2.15, -4.75, width=1.8),
    ], {})

    # 13 (the Girl's swing in the rain, past the spike ball): the Girl swings in the rain over a
    # spike ball; let go so her flight clears it and comes down on the Boy's ledge.
    L["Level_2_13"] = ([
        hook("Hook1", 0.3, 3.8),
        rope("Rope", "Hook1", "BlobGirl", 0.3, 3.8),
        girl(1.7, 2.3),
        spike_ball("Ball", -0.7, 0.1),
        flower("Flower1", 0.3, 1.2),
        flower("Flower2", -1.5, 0.6),
        flower("Flower3", -1.9, -1.6),
        platform("Ledge", -1.85, -4.0, width=1.4),
        boy(-1.9, -3.35),
        spikes("SpikesFloor", 0.8, -4.75, width=3.8),
    ], dict(rain=True))

    # 14 (the Girl rides the rail, the Boy the platform): the Girl hangs from a nail riding the
    # rail above, the Boy rides a platform below the other way; cut her rope as they meet.
    L["Level_2_14"] = ([
        way("WayL", -1.6, 3.9),
        mover("Rail", 1.6, 3.9, ["WayL"], 0.8, 0.6),
        weight_nail("Nail", 1.6, 3.9, on="Rail"),
        rope("RopeG", "Nail", "BlobGirl", 1.6, 3.9),
        girl(1.6, 1.37),
        flower("Flower1", -0.2, 0.93),
        flower("Flower2", 0.19, -0.37),
        flower("Flower3", -0.18, -1.64),
        way("WayR", 1.8, -3.9),
        mover("Carrier", -1.8, -3.9, ["WayR"], 1.1, 0.5),
        boy(-1.8, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 15 (the storm): wind and rain; the wind carries the Boy's drop into the violet portal, and
    # out of it he falls past the spike ball onto the Girl.
    L["Level_2_15"] = ([
        hook("Hook1", -1.6, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -1.6, 3.8),
        boy(-0.52, 2.5),
        flower("Flower1", -1.04, 0.95),
        flower("Flower2", -0.49, -0.37),
    ] + portals(-0.4, -1.5, 1.5, 1.2) + [
        spike_ball("Ball", 0.9, -0.42),
        flower("Flower3", 1.81, -0.72),
        platform("Ledge", 1.75, -4.0, width=1.4),
        wall("Windbreak", 2.6, -3.3, height=1.5),
        girl(1.9, -3.35),
        spikes("SpikesFloor", -0.9, -4.75, width=3.6),
    ], dict(wind=1.3, rain=True))

    # 16 (the rail and the portal): the nail carries the Boy along the rail; cut so he drops into
    # the portal, which lets him out beside the Girl under her roof of spikes.
    L["Level_2_16"] = ([
        way("WayR", 1.7, 3.9),
        mover("Rail", -1.7, 3.9, ["WayR"], 0.8, 0.6),
        weight_nail("Nail", -1.7, 3.9, on="Rail"),
        rope("Rope", "Nail", "BlobBoy", -1.7, 3.9),
        boy(-1.7, 1.5),
        flower("Flower1", 0.43, 0.97),
        flower("Flower2", 1.19, -0.13),
    ] + portals(0.9, -1.0, -1.9, -2.1) + [
        spike_ball("Ball", 1.53, 0.08),
        flower("Flower3", -2.12, -2.84),
        platform("Roof", -1.8, -1.55, width=1.6),
        spikes("RoofSpikes", -1.8, -1.28, width=1.6),
        platform("Ledge", -1.9, -4.0, width=1.4),
        girl(-1.9, -3.35),
        spikes("SpikesFloor", 0.8, -4.75, width=3.8),
    ], {})

    # 17 (the Girl through the portal onto the platform): the Girl swings on her rope; let go so
    # she flies into the portal on the left, and out of it she falls onto the Boy as his platform
    # brings him under.
    L["Level_2_17"] = ([
        hook("Hook1", 0.4, 3.8),
        rope("Rope", "Hook1", "BlobGirl", 0.4, 3.8),
        girl(1.61, 2.23),
        flower("Flower1", -0.49, 1.13),
    ] + portals(-1.9, 0.4, 1.79, 0.41) + [
        flower("Flower2", 1.91, -1.09),
        flower("Flower3", 1.54, -2.27),
        way("WayR", 2.0, -3.9),
        mover("Carrier", -0.2, -3.9, ["WayR"], 1.0, 0.6),
        boy(-0.2, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 18 (all at once): in the wind the nail carries the Boy along the rail over a row of spike
    # balls; cut when the wind will carry his fall through the gap onto the Girl's ledge.
    L["Level_2_18"] = ([
        way("WayR", 1.6, 3.9),
        mover("Rail", -1.8, 3.9, ["WayR"], 0.8, 0.6),
        weight_nail("Nail", -1.8, 3.9, on="Rail"),
        rope("Rope", "Nail", "BlobBoy", -1.8, 3.9),
        boy(-1.8, 1.56),
        spike_ball("BallL", -1.36, -1.3),
        spike_ball("BallM", 1.06, -0.47),
        flower("Flower1", -0.65, 0.81),
        flower("Flower2", 0.11, -0.65),
        flower("Flower3", 0.28, -2.12),
        platform("Ledge", 0.35, -4.0, width=1.4),
        wall("Windbreak", 1.2, -3.3, height=1.5),
        girl(0.5, -3.35),
        spikes("SpikesL", -1.6, -4.75, width=2.2),
        spikes("SpikesR", 2.1, -4.75, width=1.4),
    ], dict(wind=0.8))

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
