#!/usr/bin/env python3
"""World 4, the windy heights: wind that bends every swing and fall, mines fixed and flying, rain.

    tools/levels/world4.py                 every level of world 4
    tools/levels/world4.py Level_4_3 ...   only those

Uses the helpers of make_levels.py; each level plays the fourth world's music over its own far
background.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_levels import (boy, door, flower, flying_spike_ball, girl, hook, level, mover,  # noqa: E402
                         platform, portals, rope, spike_ball, spikes, super_flower, wall, way)


def lowered(objects, by):
    """The objects moved down by `by`, all but the strips along the floor (below y = -4.5), so
    the hooks come out from under the in-level buttons along the top edge."""
    out = []
    for o in objects:
        o = dict(o)
        if "position" in o and o["position"][1] > -4.5:
            o["position"] = [o["position"][0], round(o["position"][1] - by, 3)]
        if "children" in o:
            o["children"] = [dict(c, children=lowered(c.get("children", []), by)) if "children" in c else c
                             for c in o["children"]]
        out.append(o)
    return out


def level4(name, objects, lower=0.0, **options):
    """Writes a world 4 level: its backdrop, and with it the world's music."""
    level(name, lowered(objects, lower) if lower else objects, backdrop=4, **options)


def world4():
    """World 4: wind (sideways gravity) in every level, first alone, then with mines, rain,
    platforms and portals; harder towards the end."""
    L = {}
    # 1 (the wind's slant, star door, super flower): the wind bends the drop to the right; the
    # flowers lie on the slant. The super flower waits higher on the right, for a cut made while
    # the swing carries the Boy that way.
    L["Level_4_1"] = ([
        door(3, [
            hook("Hook1", -0.9, 3.9),
            rope("Rope", "Hook1", "BlobBoy", -0.9, 3.9),
            boy(-0.1, 1.8),
            flower("Flower1", -0.35, 0.4),
            flower("Flower2", 0.05, -0.8),
            flower("Flower3", 0.45, -2.0),
            super_flower("Super", 1.7, -0.9),
            platform("Ground", 1.0, -4.0, width=2.4),
            wall("Stop", 2.3, -3.4, height=1.4),
            girl(1.0, -3.35),
        ]),
    ], dict(wind=2.0, hint=(-0.55, 2.9)))

    # 2 (the gale over the fence): a strong wind carries the dropped Boy far to the right, over a
    # tall fence of spikes; let go while the swing lifts him, or he falls short onto it.
    L["Level_4_2"] = ([
        hook("Hook1", -1.6, 4.0),
        rope("Rope", "Hook1", "BlobBoy", -1.6, 4.0),
        boy(-0.9, 2.1),
        flower("Flower1", -1.0, 0.9),
        flower("Flower2", -0.2, -0.3),
        flower("Flower3", 1.3, -1.9),
        spikes("Fence", 0.5, -3.75, width=1.7, rotation=90),
        platform("Ledge", 1.65, -4.0, width=1.8),
        wall("Stop", 2.6, -3.4, height=1.4),
        girl(1.6, -3.35),
    ], dict(wind=4.0, lower=0.15))

    # 3 (under the roof): the Girl sits under a roof of spikes on the left; only the wind's slant
    # (it blows to the left here) carries the falling Boy in under its edge.
    L["Level_4_3"] = ([
        hook("Hook1", 1.6, 3.9),
        rope("Rope", "Hook1", "BlobBoy", 1.6, 3.9),
        boy(1.1, 1.8),
        flower("Flower1", 0.25, 0.6),
        flower("Flower2", -0.3, -0.6),
        flower("Flower3", -1.0, -2.4),
        platform("Roof", -1.95, -1.3, width=1.5),
        spikes("RoofSpikes", -1.95, -1.03, width=1.5),
        platform("Ledge", -1.7, -4.1, width=2.0),
        wall("Stop", -2.6, -3.5, height=1.4),
        girl(-1.8, -3.45),
        spikes("SpikesR", 1.4, -4.6, width=2.8),
    ], dict(wind=-4.0))

    # 4 (the wind into the portal): a wall splits the screen; the wind slants the drop into the
    # portal at its foot, and the Boy comes out high on the far side, above the Girl.
    L["Level_4_4"] = ([
        hook("Hook1", -1.9, 4.0),
        rope("Rope", "Hook1", "BlobBoy", -1.9, 4.0),
        boy(-1.0, 2.2),
        flower("Flower1", -2.3, 2.0),
        *portals(-0.85, -1.4, 1.5, 2.2),
        flower("Flower2", -0.5, 0.6),
        flower("Flower3", 1.2, -1.6),
        wall("Divider", 0.0, -1.0, height=7.4),
        spikes("SpikesL", -1.35, -4.6, width=2.6),
        platform("Ledge", 1.5, -4.0, width=2.0),
        wall("Stop", 2.6, -3.4, height=1.4),
        girl(1.6, -3.35),
    ], dict(wind=1.2, lower=0.15))

    # 5 (the drifting catch): the Girl rides a platform to and fro above a floor of spikes; the
    # wind carries the falling Boy to the right, so let go before she is under him.
    L["Level_4_5"] = ([
        hook("Hook1", -0.8, 4.0),
        rope("Rope", "Hook1", "BlobBoy", -0.8, 4.0),
        boy(-0.2, 1.9),
        flower("Flower1", -1.6, 2.0),
        flower("Flower2", 0.0, 0.0),
        flower("Flower3", -0.1, -1.8),
        way("WayLeft", -1.6, -3.9),
        mover("Carrier", 1.7, -3.9, ["WayLeft"], 1.2, 0.5),
        girl(1.7, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=1.0, lower=0.15))

    # 6 (a mine in the way): a spike ball hangs fixed under the Boy; the plain drop hits it, the
    # wind's slant takes him past it only when he is let go on the left of the swing.
    L["Level_4_6"] = ([
        hook("Hook1", -0.4, 3.9),
        rope("Rope", "Hook1", "BlobBoy", -0.4, 3.9),
        boy(0.7, 1.9),
        spike_ball("Mine", 0.1, -0.8),
        flower("Flower1", -0.9, 0.7),
        flower("Flower2", -0.8, -0.9),
        flower("Flower3", -0.35, -2.4),
        platform("Ledge", -0.35, -4.0, width=2.7),
        wall("Stop", 1.1, -3.4, height=1.4),
        girl(0.1, -3.35),
        spikes("SpikesL", -2.3, -4.6, width=0.9),
        spikes("SpikesR", 2.0, -4.6, width=1.4),
    ], dict(wind=1.5))

    # 7 (the portal over the moving Girl, super flower): the wind slants the drop into the
    # portal; the Boy comes out above the platform that carries the Girl to and fro. The super
    # flower hangs out on the left, for a Boy let go while the swing carries him that way.
    L["Level_4_7"] = ([
        hook("Hook1", -1.3, 4.1),
        rope("Rope", "Hook1", "BlobBoy", -1.3, 4.1),
        boy(-0.4, 2.2),
        flower("Flower1", -0.9, 1.1),
        *portals(-0.6, -0.9, 1.3, 1.6),
        flower("Flower2", 1.45, 0.3),
        super_flower("Super", -1.7, 0.3),
        flower("Flower3", 1.7, -1.3),
        wall("Divider", 0.35, -2.6, height=4.2),
        spikes("SpikesL", -1.2, -4.6, width=2.9),
        way("WayRight", 2.0, -3.9),
        mover("Carrier", 0.9, -3.9, ["WayRight"], 0.8, 0.55),
        girl(0.9, -3.3),
        spikes("SpikesFloor", 1.5, -4.75, width=2.4),
    ], dict(wind=1.0, lower=0.25))

    # 8 (the mine's beat): a spike ball flies to and fro across the middle of the screen; the
    # wind slants the Boy's drop through the line it sweeps, so let go just behind it.
    L["Level_4_8"] = ([
        hook("Hook1", -1.5, 4.2),
        rope("Rope", "Hook1", "BlobBoy", -1.5, 4.2),
        boy(-1.2, 2.5),
        way("MineLeft", -1.6, -0.6),
        flying_spike_ball("Mine", 1.2, -0.6, ["MineLeft"], 1.8, 0.2),
        flower("Flower1", -1.0, 1.1),
        flower("Flower2", -0.65, 0.15),
        flower("Flower3", 0.1, -2.1),
        platform("Ledge", 0.3, -4.0, width=2.0),
        wall("Stop", 1.35, -3.4, height=1.4),
        girl(0.4, -3.35),
        spikes("SpikesL", -1.8, -4.6, width=1.8),
        spikes("SpikesR", 2.1, -4.6, width=1.2),
    ], dict(wind=1.5, lower=0.35))

    # 9 (against the wind): the Boy hangs on two ropes and the wind blows to the right, away from
    # the Girl. Cut the right rope first so he swings left, and let go at the left end of the
    # swing; the other order swings him downwind over the spikes.
    L["Level_4_9"] = ([
        hook("HookL", -1.5, 3.9),
        hook("HookR", 1.3, 3.9),
        rope("RopeL", "HookL", "BlobBoy", -1.5, 3.9),
        rope("RopeR", "HookR", "BlobBoy", 1.3, 3.9),
        boy(-0.1, 1.7),
        flower("Flower1", -1.0, 0.9),
        flower("Flower2", -1.9, 0.1),
        flower("Flower3", -1.7, -1.7),
        platform("Ledge", -1.6, -4.0, width=1.8),
        wall("Stop", -0.6, -3.5, height=1.4),
        girl(-1.7, -3.35),
        spikes("SpikesR", 1.3, -4.6, width=2.8),
    ], dict(wind=1.8))

    # 10 (the storm's flower): rain and wind; the timed flower above the Girl wilts soon after the
    # cut, so let go while the swing is fast and low, not at its slow far end.
    L["Level_4_10"] = ([
        hook("Hook1", -1.2, 4.2),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 4.2),
        boy(0.4, 2.6),
        flower("Flower1", -0.9, 1.2),
        flower("Flower2", 0.2, 0.2),
        flower("Flower3", 1.1, -1.6, timer=1.1),
        platform("Ledge", 1.5, -4.0, width=2.0),
        wall("Stop", 2.6, -3.4, height=1.4),
        girl(1.5, -3.35),
        spikes("SpikesL", -1.0, -4.6, width=3.4),
    ], dict(wind=1.5, rain=True, lower=0.35))

    # 11 (into the wind): a strong wind blows to the right, but the Girl waits on a ledge up on
    # the left; only a Boy let go while the swing throws him upwind reaches her.
    L["Level_4_11"] = ([
        hook("Hook1", 0.4, 4.2),
        rope("Rope", "Hook1", "BlobBoy", 0.4, 4.2),
        boy(-1.4, 3.2),
        flower("Flower1", 0.8, 1.5),
        flower("Flower2", -0.9, 1.3),
        flower("Flower3", -1.7, 0.3),
        platform("Ledge", -1.8, -1.9, width=1.6),
        wall("Stop", -0.9, -1.4, height=1.2),
        girl(-1.9, -1.25),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=2.5, lower=0.35))

    # 12 (the long drift, super flower): a gale carries the dropped Boy across the whole screen
    # to the Girl far down on the right, over a floor of spikes. The super flower floats high in
    # the middle, for a Boy let go while the swing throws him up into the wind.
    L["Level_4_12"] = ([
        hook("Hook1", -1.2, 4.4),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 4.4),
        boy(-2.3, 2.6),
        flower("Flower1", 0.0, 2.5),
        flower("Flower2", 0.7, -0.9),
        flower("Flower3", 0.9, -1.9),
        super_flower("Super", 0.7, 1.5),
        platform("Ledge", 1.15, -4.0, width=1.5),
        wall("Stop", 1.95, -3.4, height=1.4),
        girl(1.3, -3.35),
        spikes("SpikesFloor", -1.15, -4.75, width=3.1),
        spikes("SpikesRight", 2.35, -4.75, width=0.7),
        spikes("SpikesWall", 2.6, -2.2, width=3.6, rotation=90),
    ], dict(wind=4.5, lower=0.55))

    # 13 (the storm's portal): rain and a wind from the right; it carries the falling Boy into
    # the portal by the wall, and he comes out on the right over the moving Girl; the timed
    # flower there wilts if he takes too long. The Girl waits a little longer at the left end of
    # her way, so a drop that comes down late beside her still meets her.
    L["Level_4_13"] = ([
        hook("Hook1", 1.3, 4.2),
        rope("Rope", "Hook1", "BlobBoy", 1.3, 4.2),
        boy(0.2, 2.6),
        flower("Flower1", -1.2, 0.8),
        *portals(-1.8, 0.2, 1.4, -0.4),
        flower("Flower2", 0.2, -0.7, timer=3.0),
        flower("Flower3", -0.4, -2.2),
        wall("Divider", -0.9, -2.4, height=4.6),
        spikes("SpikesL", -1.8, -4.6, width=1.8),
        way("WayLeft", 0.0, -3.9),
        mover("Carrier", 1.8, -3.9, ["WayLeft"], 0.8, 0.58),
        girl(1.8, -3.3),
        spikes("SpikesFloor", 0.9, -4.75, width=3.6),
    ], dict(wind=-1.2, rain=True, lower=0.35))

    # 14 (the slalom): two mines hang fixed on either side of the way down; the wind's slant
    # threads them only when the Boy is let go from the right point of his swing.
    L["Level_4_14"] = ([
        hook("Hook1", -0.7, 4.1),
        rope("Rope", "Hook1", "BlobBoy", -0.7, 4.1),
        boy(0.5, 2.2),
        flower("Flower1", -0.8, 1.2),
        spike_ball("MineHigh", -1.2, -0.3),
        flower("Flower2", 0.2, -0.5),
        spike_ball("MineLow", 1.75, -1.4),
        flower("Flower3", 1.0, -1.7),
        platform("Ledge", 0.8, -4.0, width=2.2),
        wall("Stop", 1.95, -3.4, height=1.4),
        girl(1.0, -3.35),
        spikes("SpikesL", -1.6, -4.6, width=2.4),
    ], dict(wind=1.8, lower=0.25))

    # 15 (the storm over the platform, super flower): rain and wind; the Girl rides a platform
    # under the Boy's swing, and the timed flower on the way down wilts soon after the cut: let
    # go when she is coming, not when she is there. The super flower hangs left of the way
    # down, for a Boy let go just as the swing turns back.
    L["Level_4_15"] = ([
        hook("Hook1", 0.0, 4.2),
        rope("Rope", "Hook1", "BlobBoy", 0.0, 4.2),
        boy(1.3, 2.4),
        flower("Flower1", -1.0, 2.2),
        flower("Flower2", 0.0, 1.7),
        super_flower("Super", -0.8, 1.0),
        flower("Flower3", 0.8, 0.1, timer=1.4),
        way("WayRight", 1.9, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayRight"], 1.4, 0.4),
        girl(-1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=1.0, rain=True, lower=0.35))

    # 16 (the slanting chimney): the way down to the Girl is a narrow shaft of spikes leaning
    # with the wind; only a drop from the right point of the swing falls clean along it.
    L["Level_4_16"] = ([
        hook("Hook1", -0.9, 4.4),
        rope("Rope", "Hook1", "BlobBoy", -0.9, 4.4),
        boy(0.3, 2.6),
        flower("Flower1", -1.4, 1.1),
        flower("Flower2", -0.4, 0.2),
        flower("Flower3", -0.05, -2.3),
        spikes("ShaftL", -1.25, -1.35, width=2.3, rotation=-75),
        spikes("ShaftR", 1.05, -1.35, width=2.3, rotation=105),
        platform("Ledge", 0.4, -4.1, width=1.8),
        wall("Stop", 1.35, -3.5, height=1.4),
        girl(0.5, -3.45),
    ], dict(wind=2.5, lower=0.55))

    # 17 (under the mine): a mine hangs fixed above the platform's route; the wind slants the
    # Boy's drop, and he must meet the moving Girl on the far side of the mine.
    L["Level_4_17"] = ([
        hook("Hook1", -1.4, 4.1),
        rope("Rope", "Hook1", "BlobBoy", -1.4, 4.1),
        boy(-0.6, 2.3),
        flower("Flower1", -2.2, 2.6),
        flower("Flower2", -1.7, 0.2),
        spike_ball("Mine", 0.9, -1.0),
        flower("Flower3", -0.7, -1.6),
        way("WayRight", 1.9, -3.9),
        mover("Carrier", -1.9, -3.9, ["WayRight"], 1.3, 0.5),
        girl(-1.9, -3.3),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], dict(wind=1.0, lower=0.25))

    # 18 (everything at once): wind, a mine that flies to and fro over the portal, a timed
    # flower and the moving Girl: drop the Boy past the mine into the portal, through the
    # flower before it wilts, onto the platform. The low flower stands a touch to the right, on
    # the way out of the portal, so that a late drop takes it whether or not it grazes the mine.
    L["Level_4_18"] = ([
        hook("Hook1", -1.2, 4.3),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 4.3),
        boy(-0.2, 2.7),
        way("MineLeft", -1.9, 0.2),
        flying_spike_ball("Mine", 0.45, 0.2, ["MineLeft"], 1.3, 0.3),
        flower("Flower1", -0.6, 1.5),
        *portals(-0.2, -1.2, 1.6, 1.4),
        flower("Flower2", 1.8, 0.1, timer=1.6),
        flower("Flower3", 2.15, -1.6),
        wall("Divider", 0.9, -2.1, height=5.2),
        spikes("SpikesL", -0.9, -4.6, width=3.6),
        way("WayLeft", 1.4, -3.9),
        mover("Carrier", 2.2, -3.9, ["WayLeft"], 0.5, 0.8),
        girl(2.2, -3.3),
    ], dict(wind=1.0, lower=0.45))
    return L


def main(argv):
    levels = world4()
    names = argv[1:] or sorted(levels, key=lambda n: int(n.split("_")[2]))
    for name in names:
        objects, options = levels[name]
        level4(name, objects, **options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
