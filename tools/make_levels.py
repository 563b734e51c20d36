#!/usr/bin/env python3
"""Writes the level scenes (assets/scenes/Level<N>.json) from the table LEVELS below, and the
level kit they share (see level_kit.py). Edit the table, run it, and commit the outputs;
`--check` writes to a scratch folder and reports any file that differs from the committed one.

A level is: where the rider starts, the roads (straight pieces), the cool zones, the delivery
points, the trees, scenery blocks, the sales target and the look (sky, grass, light)."""
import filecmp
import math
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import level_kit as kit  # noqa: E402

ROAD_WIDTH = 7.0
ROAD_COLOUR = [0.33, 0.35, 0.4]

# ---------------------------------------------------------------- the table

# Bicycle 1 rides at about 5 m/s and loses a point of coldness every 0.4 s: without cooling the
# ice cream pays 100 for the first 9 s, 80 until about 21 s and melts at about 25 s. A zone
# gives back 10 points a second.
LEVELS = {
    1: dict(
        # A straight street: a customer right ahead, a long blue zone, a second customer just
        # after it, and a third further on. About 110 m, under 30 s for a newcomer.
        target=3,
        start=(0, 0.4, -2), heading=0,
        roads=[((0, -10), (0, 125))],
        cool_zones=[((0, 44), (9, 18), 0)],
        points=[(1.6, 22, 0), (1.6, 66, 0), (-1.6, 100, 180)],
        trees=[(x, z) for z in range(-6, 126, 9) for x in (-7.5, 7.5) if not 30 < z < 58] +
              [(-11, 10), (12, 30), (-13, 62), (11.5, 84), (-12, 110)],
        blocks=[  # houses along the street: (x, z, width, depth, height, colour, roof colour)
            (-16, 20, 6, 8, 4, [0.95, 0.85, 0.7], [0.75, 0.3, 0.25]),
            (17, 54, 7, 6, 3.5, [0.8, 0.88, 0.95], [0.3, 0.4, 0.6]),
            (-17, 80, 6, 7, 4.5, [0.98, 0.9, 0.6], [0.55, 0.35, 0.25]),
            (16, 104, 6, 8, 4, [0.9, 0.75, 0.8], [0.45, 0.3, 0.5]),
        ],
        look=dict(sky_top=[0.3, 0.55, 0.92], sky_horizon=[0.86, 0.92, 0.98], grass=[0.45, 0.7, 0.38],
                  ambient=0.55, sun=[50, -30, 0]),
        help=True,
        alert="Stop inside the yellow ring to hand over the ice cream",
    ),
}

# ---------------------------------------------------------------- building a level


def block(name, pos, size, color, rot=(0, 0, 0), layer="Default", shape="box", solid=True, **extra):
    comps = [kit.mesh(shape, size, color, **extra)]
    if solid:
        comps.append({"type": "BoxCollider", "size": list(size)})
    return {"name": name, "layer": layer, "position": list(pos), "rotation": list(rot), "components": comps}


def road(i, a, b):
    (x0, z0), (x1, z1) = a, b
    length = math.hypot(x1 - x0, z1 - z0)
    yaw = math.degrees(math.atan2(x1 - x0, z1 - z0))
    mid = ((x0 + x1) / 2, (z0 + z1) / 2)
    out = [block("Road%d" % i, (mid[0], -0.49, mid[1]), (ROAD_WIDTH, 1, length + ROAD_WIDTH), ROAD_COLOUR,
                 rot=(0, yaw, 0), layer="Road")]
    fx, fz = (x1 - x0) / length, (z1 - z0) / length
    for k in range(int(length // 6)):
        d = 3 + k * 6
        out.append({"name": "Dash%d_%d" % (i, k), "position": [x0 + fx * d, 0.015, z0 + fz * d],
                    "rotation": [0, yaw, 0], "components": [
                        kit.mesh("box", (0.18, 0.01, 2.2), [0.95, 0.95, 0.92], castShadows=False)]})
    return out


def house(i, x, z, w, d, h, wall, roof):
    return {"name": "House%d" % i, "position": [x, 0, z], "components": [
        {"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]}], "children": [
        kit.part("Walls", (0, h / 2, 0), "box", (w, h, d), wall),
        kit.part("Roof", (0, h + 0.6, 0), "box", (w + 0.6, 1.2, d + 0.6), roof),
        kit.part("Door", (w / 2 + 0.01 if x < 0 else -w / 2 - 0.01, 1.0, 0), "box", (0.05, 2.0, 1.1),
                 [0.45, 0.3, 0.2]),
    ]}


def vehicle(name, start, heading, target):
    controls = {"gasPedal": "RideControls/gasPedal", "brakePedal": "RideControls/brakePedal",
                "leftArrow": "RideControls/leftArrow", "rightArrow": "RideControls/rightArrow",
                "handBrakeGui": "RideControls/handBrakeGui"}
    return {"prefab": "Bicycle", "name": name, "position": list(start), "rotation": [0, heading, 0],
            "components": kit.level_components(name, target),
            "overrides": {"#CarControllerV2": controls},
            "children": kit.payment_effects()}


def level_objects(n, spec):
    look = spec["look"]
    player = "Player1"
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 3, -8], "components": [
            {"type": "Camera", "fieldOfView": 60},
            {"type": "FollowCamera", "target": player, "distance": 5.2, "height": 2.4, "lookHeight": 1.0,
             "positionDamping": 4, "rotationDamping": 8}]},
        {"name": "Environment", "components": [{"type": "Environment", "skyTop": look["sky_top"],
         "skyHorizon": look["sky_horizon"], "ground": look["grass"], "ambient": look["ambient"], "fog": True,
         "fogColor": look["sky_horizon"], "fogStart": 50, "fogEnd": 170}]},
        {"name": "Sun", "position": [0, 10, 0], "rotation": list(look["sun"]), "components": [
            {"type": "Light", "lightType": "Directional", "intensity": 0.95, "color": [1.0, 0.95, 0.85]}]},
        {"name": "LevelMusic", "components": [
            {"type": "AudioSource", "clip": "LevelMusic", "loop": True, "playOnAwake": True}]},
        block("Ground", (0, -0.5, 60), (240, 1, 280), look["grass"]),
    ]
    for i, (a, b) in enumerate(spec["roads"]):
        objects += road(i, a, b)
    for i, (pos, size, yaw) in enumerate(spec["cool_zones"]):
        zone = kit.cool_zone(size)
        zone.update(name="CoolZone%d" % (i + 1), position=[pos[0], 0, pos[1]], rotation=[0, yaw, 0])
        objects.append(zone)
    for i, (x, z, yaw) in enumerate(spec["points"]):
        objects.append({"prefab": "DeliveryPoint", "name": "DeliveryPoint%d" % (i + 1),
                        "position": [x, 0, z], "rotation": [0, yaw, 0],
                        "overrides": {"#Deliver": {"Player": player}}})
    for i, (x, z) in enumerate(spec["trees"]):
        objects.append(kit.tree("Tree%d" % i, (x, 0, z), h=3.2 + (i * 37 % 10) / 10, kind=i))
    for i, b in enumerate(spec.get("blocks", [])):
        objects.append(house(i, *b))
    objects.append(vehicle(player, spec["start"], spec["heading"], spec["target"]))
    objects.append({"prefab": "RideControls", "name": "RideControls"})
    kit_obj = kit.kit_instance(player)
    if not spec.get("help"):
        kit_obj["overrides"]["HelpBG#Image"] = {"enabled": False}
    if spec.get("alert"):
        kit_obj["overrides"]["inGame/AlertText#Text"] = {"text": spec["alert"], "enabled": True}
    objects.append(kit_obj)
    return objects


def write_all():
    kit.write_kit()
    for n, spec in sorted(LEVELS.items()):
        kit.write("scenes/Level%d.json" % n, {"objects": level_objects(n, spec)})


def main():
    if "--check" in sys.argv:
        with tempfile.TemporaryDirectory() as tmp:
            kit.OUT["root"] = tmp
            write_all()
            bad = []
            for dirpath, _, files in os.walk(tmp):
                for f in files:
                    rel = os.path.relpath(os.path.join(dirpath, f), tmp)
                    committed = os.path.join(kit.ROOT, rel)
                    if not os.path.exists(committed) or not filecmp.cmp(os.path.join(dirpath, f), committed,
                                                                          shallow=False):
                        bad.append(rel)
            for rel in bad:
                print("differs from tools/make_levels.py:", "assets/" + rel)
            sys.exit(1 if bad else 0)
    write_all()
    print("wrote the level kit and", len(LEVELS), "level(s) under", kit.ROOT)


if __name__ == "__main__":
    main()
