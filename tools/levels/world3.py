#!/usr/bin/env python3
"""Writes world 3's levels (the seaside: portals that chain and move, flowers that travel).

    tools/levels/world3.py                 every level of world 3
    tools/levels/world3.py Level_3_5 ...   only those

Built from the helpers of make_levels.py; running it again overwrites the JSON files.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_levels import (boy, carry, door, drifter, flower, girl, hook, level, mover, moving_portal, obj,  # noqa: E402
                         platform, rope, spikes, super_flower, wall, way)

STAGE = 3
DOOR = 2  # world 3's star door in the game manager's doors table


# Tints that tell a level's portal pairs apart: the first pair keeps its own colours.
PAIR_TINTS = {"PortalPair2": "#8fe8ff"}


def tinted(o, tag):
    if tag:
        o["tag"] = tag
    if tag in PAIR_TINTS:
        o["components"] = [{"type": "SpriteRenderer", "color": PAIR_TINTS[tag]}]
    return o


def portal(prefab, name, x, y, tag=None):
    return tinted(obj(prefab, name, x, y), tag)


def hanging_portal(prefab, name, x, y, tag=None):
    """A portal on a small body for a rope to hold (the rope names "PortalBob" as its weight):
    cut the rope and the portal falls."""
    inner = tinted({"prefab": prefab, "name": name, "position": [0, 0]}, tag)
    return {"name": "PortalBob", "position": [x, y],
            "components": [{"type": "Rigidbody2D", "mass": 0.5, "angularDamping": 0.5},
                           {"type": "Weight", "distanceFromChainEnd": 0.3}],
            "children": [inner]}


def swinging_portal(prefab, name, x, y, pivot, tag=None):
    """A portal on a rod that swings from the hook named pivot[0] at (pivot[1], pivot[2]): a small
    body hinged to the hook, with the rod drawn from the portal to the hook."""
    hook_name, px, py = pivot
    dx, dy = px - x, py - y
    length = math.hypot(dx, dy)
    inner = tinted({"prefab": prefab, "name": name, "position": [0, 0]}, tag)
    rod = {"name": name + "Rod", "position": [dx / 2, dy / 2], "rotation": math.degrees(math.atan2(dy, dx)) - 90,
           "components": [{"type": "SpriteRenderer", "sprite": "level/wall.svg", "size": [0.09, length],
                           "sortingOrder": 2}]}
    return {"name": name + "Bob", "position": [x, y],
            "components": [{"type": "Rigidbody2D", "mass": 0.5, "angularDamping": 0.0},
                           {"type": "HingeJoint2D", "connectedBody": hook_name, "anchor": [dx, dy]}],
            "children": [inner, rod]}


def mirrored(objects):
    """The same objects reflected left to right (positions, rotations, hinge anchors), so a level
    can take the other side of the screen."""
    def flip(o):
        o = dict(o)
        if "position" in o:
            o["position"] = [-o["position"][0]] + list(o["position"][1:])
        if o.get("rotation"):
            o["rotation"] = -o["rotation"]
        if "components" in o:
            comps = []
            for c in o["components"]:
                c = dict(c)
                if "anchor" in c:
                    c["anchor"] = [-c["anchor"][0], c["anchor"][1]]
                comps.append(c)
            o["components"] = comps
        if "children" in o:
            o["children"] = [flip(ch) for ch in o["children"]]
        return o
    return [flip(o) for o in objects]


def world3():
    L = {}
    # 1 (the door, then one drop through a portal): the Boy falls into the portal on the left and
    # comes out high on the right, over the Girl.
    L["Level_3_1"] = ([
        door(DOOR, [
            hook("Hook1", -1.5, 3.6),
            rope("Rope", "Hook1", "BlobBoy", -1.5, 3.6),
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
        ]),
    ], {})

    # 2 (the exit moves, super flower): the Boy drops into a still portal; its partner glides
    # along the top and he comes out wherever it is: over the Girl, or, for the super flower, at
    # the far right end of its glide, where the ramp rolls him back to her.
    L["Level_3_2"] = ([
        hook("Hook1", -2.0, 3.7),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 3.7),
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

    # 3 (the exit rides with the Girl): the partner of the still portal rides high above the Girl
    # on her platform, so the Boy always comes down on her; the flowers hang over one spot of
    # her way only.
    L["Level_3_3"] = ([
        hook("Hook1", -2.0, 3.75),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 3.75),
        boy(-2.0, 2.6),
        flower("Flower1", -2.0, 1.3),
        portal("PortalA", "PortalIn", -2.0, 0.0),
        wall("Divider", -1.3, -2.0, height=6.0),
        way("WayR", 2.0, -3.6),
        carry(mover("Carrier", -0.5, -3.6, ["WayR"], 0.9, 0.5),
              portal("PortalB", "PortalOut", 0, 3.7)),
        girl(-0.5, -3.0),
        flower("Flower2", 1.3, -1.0),
        flower("Flower3", 1.3, -2.0),
        spikes("SpikesFloor", 0.7, -4.75, width=4.0),
    ], {})

    # 4 (portals in a chain): out of the first pair onto a ramp that rolls the Boy into the second
    # (a portal sends him on only once it has cooled down), and out over the platform that
    # carries the Girl to and fro above the spikes: drop as she comes.
    L["Level_3_4"] = ([
        hook("Hook1", -2.0, 3.75),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 3.75),
        boy(-2.0, 2.5),
        flower("Flower1", -2.0, 1.1),
        portal("PortalA", "PortalIn", -2.0, -0.3),
        portal("PortalB", "PortalOut", 2.0, 3.7),
        platform("Ramp", 1.05, 2.45, width=2.7, rotation=18),
        flower("Flower2", 0.6, 2.95),
        portal("PortalA", "PortalIn2", -1.0, 1.9, tag="PortalPair2"),
        portal("PortalB", "PortalOut2", 0.9, -0.3, tag="PortalPair2"),
        flower("Flower3", 0.9, -1.5),
        way("WayL", -0.9, -3.6),
        mover("Carrier", 2.0, -3.6, ["WayL"], 1.0, 0.5),
        girl(2.0, -3.0),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 5 (a chain whose last exit glides, super flower): out of the first pair onto the ramp, into
    # the second, and out of its partner wherever it glides: over the Girl, or over the super
    # flower on the far right, where the slope brings him back to her.
    L["Level_3_5"] = (mirrored([
        hook("Hook1", -2.0, 3.75),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 3.75),
        boy(-2.0, 2.5),
        flower("Flower1", -2.0, 1.1),
        portal("PortalA", "PortalIn", -2.0, -0.3),
        portal("PortalB", "PortalOut", 2.0, 3.7),
        platform("Ramp", 1.05, 2.45, width=2.7, rotation=18),
        flower("Flower2", 0.6, 2.95),
        portal("PortalA", "PortalIn2", -1.0, 1.9, tag="PortalPair2"),
        way("WayOutR", 2.2, 0.6),
        moving_portal("PortalB", "PortalOut2", -0.5, 0.6, ["WayOutR"], 1.2, 0.5, tag="PortalPair2"),
        super_flower("Super", 2.2, -0.5),
        platform("Slope", 1.75, -1.7, width=1.3, rotation=22),
        flower("Flower3", 0.2, -1.6),
        platform("Ledge", 0.2, -4.0, width=1.1),
        girl(0.2, -3.35),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ]), {})

    # 6 (the Girl comes through): the Boy rides a platform to and fro over the spikes; drop the
    # Girl through the portal as he comes under its partner.
    L["Level_3_6"] = ([
        hook("HookG", -2.0, 3.85),
        rope("RopeGirl", "HookG", "BlobGirl", -2.0, 3.85),
        obj("BlobGirl", "BlobGirl", -2.0, 2.8),
        flower("Flower1", -2.0, 1.5),
        portal("PortalA", "PortalIn", -2.0, 0.2),
        wall("Divider", -1.3, 0.2, height=3.0),
        portal("PortalB", "PortalOut", 0.3, 3.6),
        flower("Flower2", 0.3, 2.2),
        flower("Flower3", 0.3, 0.6),
        way("WayR", 1.9, -3.3),
        dict(mover("Carrier", -1.9, -3.3, ["WayR"], 1.2, 0.3), scale=[0.6, 1]),
        obj("BlobBoy", "BlobBoy", -1.9, -2.7),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 7 (thrown onto the moving Girl): the Boy rolls down the ramp into the portal and flies out
    # of its partner with the ramp's speed, over the spikes: drop him so that the platform brings
    # the Girl under his flight.
    L["Level_3_7"] = ([
        hook("Hook1", -1.9, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -1.9, 3.8),
        boy(-1.9, 2.75),
        flower("Flower1", -1.9, 1.7),
        platform("Ramp", -1.3, 0.9, width=2.6, rotation=-20),
        flower("Flower2", -0.6, 1.2),
        portal("PortalA", "PortalIn", 0.45, 0.55),
        wall("Stop", 1.05, 0.9, height=1.6),
        portal("PortalB", "PortalOut", -1.3, -1.2),
        flower("Flower3", -0.4, -1.55),
        way("WayR", 2.0, -3.6),
        dict(mover("Carrier", -2.0, -3.6, ["WayR"], 2.2, 0.2), scale=[0.5, 1]),
        girl(-2.0, -3.0),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 8 (a portal that moves): the entry glides to and fro under the Boy; drop as it comes under
    # him.
    L["Level_3_8"] = ([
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

    # 9 (a travelling flower, super flower): a flower drifts across the Boy's fall on an unseen
    # current; drop as it comes by. The super flower drifts on a quicker current of its own.
    L["Level_3_9"] = ([
        hook("Hook1", 0, 3.7),
        rope("Rope", "Hook1", "BlobBoy", 0, 3.7),
        boy(0, 1.9),
        flower("Flower1", 0, 0.7),
        way("WayFR", 2.2, -0.6),
        drifter("Drift", -2.2, -0.6, ["WayFR"], 1.3, 0.2, flower("Flower2", 0, 0)),
        way("WaySL", -2.2, -1.9),
        drifter("SuperDrift", 2.2, -1.9, ["WaySL"], 2.1, 0.1, super_flower("Super", 0, 0)),
        flower("Flower3", 0, -2.3),
        platform("Ground", 0, -4.0, width=1.8),
        girl(0, -3.35),
        spikes("SpikesL", -2.0, -4.6, width=1.4),
        spikes("SpikesR", 2.0, -4.6, width=1.4),
    ], {})

    # 10 (a swinging portal): the entry hangs on a rod and swings to and fro under the Boy; drop
    # him as it swings under him.
    L["Level_3_10"] = ([
        hook("Hook1", 0.5, 4.5),
        rope("Rope", "Hook1", "BlobBoy", 0.5, 4.5),
        boy(0.5, 3.0),
        flower("Flower1", 0.5, 1.8),
        hook("HookPortal", -0.8, 2.5),
        swinging_portal("PortalA", "PortalIn", -2.2, 0.9, ("HookPortal", -0.8, 2.5)),
        portal("PortalB", "PortalOut", 2.0, 3.6),
        flower("Flower2", 2.0, 2.1),
        flower("Flower3", 2.0, 0.5),
        wall("Divider", 1.35, -2.0, height=5.6),
        platform("Ledge", 2.0, -3.9, width=1.0),
        girl(2.0, -3.25),
        spikes("SpikesFloor", -0.6, -4.75, width=4.2),
    ], {})

    # 11 (both halves glide): the entry glides under the Boy and the exit along the top; drop when
    # the entry is under him and the exit over the Girl.
    L["Level_3_11"] = (mirrored([
        hook("Hook1", -1.2, 3.75),
        rope("Rope", "Hook1", "BlobBoy", -1.2, 3.75),
        boy(-1.2, 2.6),
        flower("Flower1", -1.2, 1.3),
        way("WayInL", -2.2, -0.4),
        moving_portal("PortalA", "PortalIn", 0.0, -0.4, ["WayInL"], 1.0, 0.0),
        way("WayOutL", -0.6, 3.5),
        way("WayOutR", 2.2, 3.5),
        moving_portal("PortalB", "PortalOut", 0.9, 3.5, ["WayOutL", "WayOutR"], 1.29, 0.0),
        wall("Divider", 0.8, -2.2, height=4.6),
        flower("Flower2", 1.8, 1.9),
        flower("Flower3", 1.8, 0.3),
        platform("Ledge", 1.8, -3.9, width=1.2),
        girl(1.8, -3.25),
        spikes("SpikesFloor", -0.95, -4.75, width=3.5),
    ]), {})

    # 12 (drop the portal): the entry hangs on a rope over the platform that carries the Boy to
    # and fro; cut the rope as he comes under it, and the falling portal sends him up to the exit
    # above the Girl.
    L["Level_3_12"] = ([
        hook("HookPortal", 0.0, 3.9),
        rope("PortalRope", "HookPortal", "PortalBob", 0.0, 3.9),
        hanging_portal("PortalA", "PortalIn", 0.0, 2.4),
        way("WayL", -2.0, -2.3),
        mover("Carrier", 1.2, -2.3, ["WayL"], 1.2, 0.5),
        obj("BlobBoy", "BlobBoy", 1.2, -1.7),
        flower("Flower1", -2.0, -1.6),
        portal("PortalB", "PortalOut", 2.1, 3.4),
        flower("Flower2", 2.1, 2.2),
        flower("Flower3", 2.1, 1.15),
        platform("Shelf", 2.1, -0.55, width=1.0),
        girl(2.0, 0.1),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})

    # 13 (two gliding entries, super flower): the upper entry leads into the spikes, the lower
    # one to the Girl; drop when the upper one is away and the lower one under him. The super
    # flower drifts on the same beat and crosses his way only now and then.
    L["Level_3_13"] = ([
        hook("Hook1", -0.6, 4.0),
        rope("Rope", "Hook1", "BlobBoy", -0.6, 4.0),
        boy(-0.6, 2.9),
        flower("Flower1", -0.6, 1.7),
        way("WayUpR", 0.9, 0.7),
        way("WayUpL", -2.1, 0.7),
        moving_portal("PortalA", "PortalInUp", -1.50, 0.7, ["WayUpR", "WayUpL"], 1.3, 0.0, tag="PortalPair2"),
        portal("PortalB", "PortalOutUp", -2.1, -2.4, tag="PortalPair2"),
        way("WaySuperR", 0.9, 1.25),
        way("WaySuperL", -2.1, 1.25),
        drifter("SuperDrift", -0.2, 1.25, ["WaySuperR", "WaySuperL"], 0.65, 0.0, super_flower("Super", 0, 0)),
        way("WayLowL", -2.1, -0.9),
        moving_portal("PortalA", "PortalIn", 0.9, -0.9, ["WayLowL"], 1.3, 0.0),
        portal("PortalB", "PortalOut", 2.0, 3.4),
        flower("Flower2", 2.0, 1.9),
        flower("Flower3", 2.0, 0.3),
        wall("Divider", 1.35, -2.0, height=5.6),
        platform("Ledge", 2.0, -3.9, width=1.0),
        girl(2.0, -3.25),
        spikes("SpikesFloor", -0.6, -4.75, width=4.2),
    ], {})

    # 14 (mines on the current): two spike balls glide to and fro across the way down from the
    # exit; drop the Boy into the portal so that he comes through between them.
    L["Level_3_14"] = ([
        hook("Hook1", -2.0, 3.8),
        rope("Rope", "Hook1", "BlobBoy", -2.0, 3.8),
        boy(-2.0, 2.7),
        flower("Flower1", -2.0, 1.4),
        portal("PortalA", "PortalIn", -2.0, 0.1),
        wall("Divider", -1.3, -2.0, height=6.0),
        portal("PortalB", "PortalOut", 0.9, 3.6),
        flower("Flower2", 0.9, 2.2),
        way("WayMineR", 2.3, 1.0),
        drifter("MineDrift", -0.6, 1.0, ["WayMineR"], 1.5, 0.1, obj("SpikeBall", "Mine", 0, 0)),
        flower("Flower3", 0.9, -0.3),
        way("WayMine2L", -0.6, -1.6),
        drifter("Mine2Drift", 2.3, -1.6, ["WayMine2L"], 1.5, 0.1, obj("SpikeBall", "Mine2", 0, 0)),
        platform("Ledge", 0.9, -3.9, width=1.2),
        girl(0.9, -3.25),
        spikes("SpikesFloor", 0.7, -4.75, width=4.0),
    ], {})

    # 15 (the portal takes him off the rope): the Boy hangs between two ropes; cut the right one
    # and he swings into the portal at the bottom of the left one's swing, which unhooks him and
    # throws him out of its partner with the swing's speed, over the spikes to the Girl.
    L["Level_3_15"] = ([
        hook("HookL", -1.7, 4.1),
        hook("HookR", 1.0, 4.1),
        rope("RopeL", "HookL", "BlobBoy", -1.7, 4.1),
        rope("RopeR", "HookR", "BlobBoy", 1.0, 4.1),
        boy(-0.7, 2.3),
        flower("Flower1", -1.4, 1.3),
        portal("PortalA", "PortalIn", -1.75, 1.55),
        portal("PortalB", "PortalOut", 2.1, -0.2),
        flower("Flower2", 1.35, -0.55),
        flower("Flower3", 0.55, -1.5),
        spikes("SpikesPit", 1.2, -4.75, width=3.0),
        platform("Ledge", -0.5, -4.0, width=1.9),
        wall("Stop", -1.55, -3.4, height=1.4),
        girl(-0.7, -3.35),
    ], {})

    # 16 (let go on the first swing): cutting the rope that holds the Boy back starts his swing
    # and the ring of the timed flower in the closed room; let go at the far end of the first
    # swing, into the portal, and he comes down in the room before the flower wilts.
    L["Level_3_16"] = ([
        hook("HookBack", -2.4, 2.9),
        hook("HookUp", -0.1, 4.6),
        rope("RopeBack", "HookBack", "BlobBoy", -2.4, 2.9),
        rope("RopeUp", "HookUp", "BlobBoy", -0.1, 4.6),
        boy(-1.4, 2.7),
        flower("Flower1", -0.1, 1.8),
        flower("Flower3", 1.3, 1.45),
        portal("PortalA", "PortalIn", 1.5, 0.3),
        platform("Roof", -1.75, -0.6, width=1.9),
        spikes("RoofSpikes", -1.75, -0.33, width=1.9),
        wall("RoomWall", -0.8, -2.3, height=3.2),
        portal("PortalB", "PortalOut", -1.85, -1.35),
        flower("Flower2", -1.85, -2.25, timer=3.0),
        platform("Ledge", -1.75, -4.0, width=1.9),
        girl(-1.85, -3.35),
        spikes("SpikesFloor", 0.95, -4.75, width=3.5),
    ], {})

    # 17 (the portal cannon): let go at the top of the swing so that the Boy flies on into the
    # portal beyond it; he comes out of the low one with the same speed, straight in under the
    # spiky roof to the Girl.
    L["Level_3_17"] = ([
        hook("Hook1", -0.4, 4.4),
        rope("Rope", "Hook1", "BlobBoy", -0.4, 4.4),
        boy(-2.3, 2.9),
        flower("Flower1", -0.4, 1.55),
        portal("PortalA", "PortalIn", 2.15, 2.5),
        portal("PortalB", "PortalOut", -0.3, -2.4),
        flower("Flower2", 0.4, -2.55),
        flower("Flower3", 1.1, -2.7),
        spikes("SpikesFloor", -0.6, -4.75, width=4.2),
        platform("Roof", 0.95, -1.45, width=3.5),
        spikes("RoofSpikes", 0.95, -1.18, width=3.5),
        platform("Ledge", 1.0, -3.6, width=3.2),
        wall("Stop", 2.6, -2.55, height=2.0),
        girl(2.0, -2.95),
    ], {})

    # 18 (everything on one beat): drop the Boy through the swinging portal; he falls from its
    # partner between two gliding mines onto the platform that carries the Girl. Portal, mines
    # and platform keep one beat, so the right moment comes back.
    L["Level_3_18"] = ([
        hook("Hook1", -0.4, 4.05),
        rope("Rope", "Hook1", "BlobBoy", -0.4, 4.05),
        boy(-0.4, 3.0),
        flower("Flower1", -0.4, 1.85),
        hook("HookPortal", -1.1, 2.5),
        swinging_portal("PortalA", "PortalIn", -2.4, 1.0, ("HookPortal", -1.1, 2.5)),
        platform("Shelf", -0.4, -0.45, width=1.4),
        spikes("ShelfSpikes", -0.4, -0.18, width=1.4),
        portal("PortalB", "PortalOut", 1.9, 3.7),
        flower("Flower2", 1.9, 2.3),
        way("WayMineL", 0.6, 0.6),
        drifter("MineDrift", 2.5, 0.6, ["WayMineL"], 1.15, 0.0, obj("SpikeBall", "Mine", 0, 0)),
        flower("Flower3", 1.9, -0.9),
        way("WayMine2L", 0.6, -2.0),
        drifter("Mine2Drift", 2.4, -2.0, ["WayMine2R", "WayMine2L"], 1.15, 0.0, obj("SpikeBall", "Mine2", 0, 0)),
        way("WayMine2R", 2.5, -2.0),
        way("WayR", 1.9, -3.6),
        mover("Carrier", 0.4, -3.6, ["WayR"], 0.89, 0.0),
        girl(0.4, -3.0),
        spikes("SpikesFloor", 0, -4.75, width=5.4),
    ], {})
    return L


def main(argv):
    levels = world3()
    names = argv[1:] or sorted(levels)
    for name in names:
        objects, options = levels[name]
        level(name, objects, backdrop=STAGE, **options)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
