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
import level_designs  # noqa: E402
import level_kit as kit  # noqa: E402
import level_scenery as scenery  # noqa: E402
import world_edge  # noqa: E402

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
        target=1,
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
        props=[("sign", (-9, 44))], flocks=[(10, 60)],
    ),
}
LEVELS.update(level_designs.LEVELS)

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
    # Ground and roads lie under everything and shade nothing: in the sun's map they would only
    # fill every texel (twice, top and bottom) for no shadow.
    out = [kit.scenery(block("Road%d" % i, (mid[0], -0.49, mid[1]), (ROAD_WIDTH, 1, length + ROAD_WIDTH), ROAD_COLOUR,
                 rot=(0, yaw, 0), layer="Road", castShadows=False))]
    fx, fz = (x1 - x0) / length, (z1 - z0) / length
    for k in range(int(length // 6)):
        d = 3 + k * 6
        out.append(kit.scenery({"name": "Dash%d_%d" % (i, k), "position": [x0 + fx * d, 0.015, z0 + fz * d],
                                "rotation": [0, yaw, 0], "components": [
                                    kit.mesh("box", (0.18, 0.01, 2.2), [0.95, 0.95, 0.92], castShadows=False)]}))
    return out


def house(i, x, z, w, d, h, wall, roof):
    return kit.scenery({"name": "House%d" % i, "position": [x, 0, z], "components": [
        {"type": "BoxCollider", "size": [w, h, d], "center": [0, h / 2, 0]}], "children": [
        kit.part("Walls", (0, h / 2, 0), "box", (w, h, d), wall),
        kit.part("Roof", (0, h + 0.6, 0), "box", (w + 0.6, 1.2, d + 0.6), roof),
        kit.part("Door", (w / 2 + 0.01 if x < 0 else -w / 2 - 0.01, 1.0, 0), "box", (0.05, 2.0, 1.1),
                 [0.45, 0.3, 0.2]),
    ]})


def vehicle(name, start, heading, target):
    controls = {"gasPedal": "RideControls/gasPedal", "brakePedal": "RideControls/brakePedal",
                "leftArrow": "RideControls/leftArrow", "rightArrow": "RideControls/rightArrow",
                "handBrakeGui": "RideControls/handBrakeGui"}
    return {"prefab": "Bicycle", "name": name, "position": list(start), "rotation": [0, heading, 0],
            "components": kit.level_components(name, target),
            "overrides": {"#CarControllerV2": controls},
            "children": kit.payment_effects()}


def bounds(design):
    """The ground the level needs: its roads and scenery area with a margin, (x0, z0, x1, z1)."""
    xs = [x for a, b in design["roads"] for x in (a[0], b[0])]
    zs = [z for a, b in design["roads"] for z in (a[1], b[1])]
    x0, z0, x1, z1 = min(xs), min(zs), max(xs), max(zs)
    if "area" in design:
        ax0, az0, ax1, az1 = design["area"]
        x0, z0, x1, z1 = min(x0, ax0), min(z0, az0), max(x1, ax1), max(z1, az1)
    return x0 - 40, z0 - 40, x1 + 40, z1 + 40


def lamp(i, x, z):
    return kit.scenery({"name": "Lamp%d" % i, "position": [x, 0, z], "components": [
        {"type": "CapsuleCollider", "radius": 0.15, "height": 4.6, "center": [0, 2.3, 0]}], "children": [
        kit.part("Post", (0, 2.2, 0), "cylinder", (0.14, 4.4, 0.14), (0.25, 0.27, 0.3), detail=6),
        kit.part("Head", (0, 4.5, 0), "sphere", (0.5, 0.35, 0.5), (1.0, 0.95, 0.75),
                 materials=[{"color": [1.0, 0.95, 0.75], "emission": [0.9, 0.8, 0.5, 1]}]),
        {"name": "Light", "position": [0, 4.2, 0], "components": [
            {"type": "Light", "lightType": "Point", "range": 16, "intensity": 1.2, "color": [1.0, 0.88, 0.6]}]}]})


def street_lamps(roads, every=30):
    """Lamps along the roads' right edges, never two within 10 m of each other."""
    spots = []
    for a, b in roads:
        length = math.hypot(b[0] - a[0], b[1] - a[1])
        yaw = math.radians(math.degrees(math.atan2(b[0] - a[0], b[1] - a[1])))
        rx, rz = math.cos(yaw), -math.sin(yaw)
        for k in range(int(length // every) + 1):
            x, z = level_designs.at((a, b), min(1.0, (k * every + every / 2) / max(length, 1)))
            p = (round(x + rx * (ROAD_WIDTH / 2 + 1.5), 2), round(z + rz * (ROAD_WIDTH / 2 + 1.5), 2))
            if all(math.hypot(p[0] - q[0], p[1] - q[1]) > 10 for q in spots) and \
                    all(scenery.project(p, *r)[2] > ROAD_WIDTH / 2 + 1.0 for r in roads):
                spots.append(p)
    return [lamp(i, x, z) for i, (x, z) in enumerate(spots)]


def mound(i, x, z, r, colour):
    """A grassy hill beside the roads (scenery: the roads stay flat)."""
    return kit.scenery(kit.part("Hill%d" % i, (x, -r * 0.15, z), "sphere", (2 * r, r * 0.7, 2 * r), colour, detail=16))


def check_layout(n, design):
    """Customers and freezer kiosks stand off every road, or riders run into them."""
    segs = scenery.segments([[a, b] for a, b in design["roads"]])

    def local_x(pos, yaw, d):
        return (pos[0] + d * math.cos(math.radians(yaw)), pos[1] - d * math.sin(math.radians(yaw)))

    things = [("customers of point %d" % (i + 1), local_x((x, z), yaw, kit.RING_RADIUS + 0.7))
              for i, (x, z, yaw) in enumerate(design["points"])]
    things += [("kiosk of zone %d" % (i + 1), local_x(pos, yaw, size[0] / 2 + 1.4))
               for i, (pos, size, yaw) in enumerate(design["cool_zones"])]
    # Props stand well back: a rider cutting a corner must not meet a pole.
    room = {"carousel": 2.6 + 2.0, "lighthouse": 1.3 + 2.0}
    things += [("prop %d (%s)" % (i + 1, kind), pos, room.get(kind, 2.0))
               for i, (kind, pos) in enumerate(design.get("props", []))]
    for what, p, *extra in things:
        near = min(scenery.project(p, a, b)[2] for a, b in segs)
        if near < ROAD_WIDTH / 2 + (extra[0] if extra else 0.3):
            sys.exit("Level%d: the %s stand on or by a road (%.1f m from its centre line)" % (n, what, near))


def level_objects(n, design):
    check_layout(n, design)
    look = design["look"]
    player = "Player1"
    x0, z0, x1, z1 = bounds(design)
    start = design["start"]
    objects = [
        {"name": "Main Camera", "tag": "MainCamera", "position": [start[0], 3, start[2] - 8], "components": [
            {"type": "Camera", "fieldOfView": 60},
            {"type": "FollowCamera", "target": player, "distance": 5.2, "height": 2.4, "lookHeight": 1.0,
             "positionDamping": 4, "rotationDamping": 8}]},
        {"name": "Environment", "components": [{"type": "Environment", "skyTop": look["sky_top"],
         "skyHorizon": look["sky_horizon"], "ground": look["grass"], "ambient": look["ambient"], "fog": True,
         "fogColor": look["sky_horizon"], "fogStart": 50, "fogEnd": 170}]},
        {"name": "Sun", "position": [0, 10, 0], "rotation": list(look["sun"]), "components": [
            {"type": "Light", "lightType": "Directional", "intensity": look.get("sun_intensity", 0.95),
             "color": look.get("sun_color", [1.0, 0.95, 0.85])}]},
        {"name": "LevelMusic", "components": [
            {"type": "AudioSource", "clip": "LevelMusic", "loop": True, "playOnAwake": True, "mix": "Music",
             "spatial": False}]},
        kit.scenery(block("Ground", ((x0 + x1) / 2, -0.5, (z0 + z1) / 2), (x1 - x0, 1, z1 - z0), look["grass"],
                          castShadows=False)),
    ]
    for i, (a, b) in enumerate(design["roads"]):
        objects += road(i, a, b)
    for i, (pos, size, yaw) in enumerate(design["cool_zones"]):
        zone = kit.cool_zone(size)
        zone.update(name="CoolZone%d" % (i + 1), position=[pos[0], 0, pos[1]], rotation=[0, yaw, 0])
        objects.append(zone)
    for i, (x, z, yaw) in enumerate(design["points"]):
        objects.append({"prefab": "DeliveryPoint", "name": "DeliveryPoint%d" % (i + 1),
                        "position": [x, 0, z], "rotation": [0, yaw, 0],
                        "overrides": {"#Deliver": {"Player": player}}})
    stops = [(x, z) for x, z, _ in design["points"]] + [pos for pos, _, _ in design["cool_zones"]]
    objects.append({"name": "Roads", "components": [scenery.road_graph([[a, b] for a, b in design["roads"]], stops)]})

    # Scenery, kept off the roads and clear of the stops and of each other.
    houses = design.get("blocks", []) + design.get("houses", [])
    for i, b in enumerate(houses):
        objects.append(house(i, *b))
    for i, (pos, size) in enumerate(design.get("water", [])):
        objects.append(scenery.water("Water%d" % (i + 1), pos, size))
    for i, (kind, pos) in enumerate(design.get("props", [])):
        objects.append(scenery.spinning_prop("Spinner%d" % (i + 1), kind, pos))
    for i, centre in enumerate(design.get("flocks", [])):
        objects.append(scenery.flock("Flock%d" % (i + 1), centre, birds=5 + i % 2))
    for i, (x, z, r) in enumerate(design.get("mounds", [])):
        objects.append(mound(i, x, z, r, [c * 0.85 for c in look["grass"]]))
    if design.get("lamps"):
        objects += street_lamps(design["roads"])
    trees = list(design["trees"])
    if design.get("tree_count"):
        clear = [(p, 4.0) for p in stops] + [((b[0], b[1]), max(b[2], b[3]) * 0.75 + 1.5) for b in houses]
        clear += [(pos, max(size) / 2 + 1.5) for pos, size in design.get("water", [])]
        clear += [(pos, 4.0) for _, pos in design.get("props", [])]
        clear += [((x, z), r + 1) for x, z, r in design.get("mounds", [])]
        trees += scenery.scatter_trees(n, design["tree_count"], design["area"],
                                       (scenery.segments([[a, b] for a, b in design["roads"]]), clear))
    for i, (x, z) in enumerate(trees):
        t = kit.tree("Tree%d" % i, (x, 0, z), h=3.2 + (i * 37 % 10) / 10, kind=i)
        t["components"].append({"type": "Tree"})
        objects.append(t)

    # The five vehicles: the vehicle choice keeps one of them; the scene rides Player1.
    for k in range(1, 6):
        v = vehicle("Player%d" % k, design["start"], design["heading"], design["target"])
        if k > 1:
            v["active"] = False
        objects.append(v)
    objects.append({"name": "LevelSetup", "components": [
        {"type": "InstantiatePlayer", **{"Player%d" % k: "Player%d" % k for k in range(1, 6)}}]})
    far = design["roads"][-1][1]
    objects += [
        {"name": "SpawnRoad", "position": list(start), "rotation": [0, design["heading"], 0]},
        {"name": "SpawnHill", "position": [far[0], 0.6, far[1]], "rotation": [0, 0, 0]},
        {"name": "DebugRespawn", "components": [{"type": "LevelSpawner", "spawnPointRoad": "SpawnRoad",
                                                 "spawnPointHill": "SpawnHill", "playerCar": player}]},
    ]
    # Walls at the ground's edges, and a guard that puts the rider back should it get out.
    objects += [world_edge.edge_walls(x0, x1, z0, z1), world_edge.world_edge(player, x0, x1, z0, z1)]
    objects.append({"prefab": "RideControls", "name": "RideControls"})
    kit_obj = kit.kit_instance(player)
    if not design.get("help"):
        kit_obj["overrides"]["inGame/HelpBG#Image"] = {"enabled": False}
    if design.get("alert"):
        kit_obj["overrides"]["inGame/AlertText#Text"] = {"text": design["alert"], "enabled": True}
    objects.append(kit_obj)
    return objects


def write_scenery():
    kit.write("prefabs/Bird.json", scenery.bird_prefab())
    kit.write("anim/controllers/Bird.json", scenery.bird_controller())
    for name, clip in scenery.bird_clips().items():
        kit.write("anim/clips/%s.json" % name, None, kit.clip_text(clip))
    path = os.path.join(kit.OUT["root"], "textures", "Water.png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(scenery.water_texture())


def write_all():
    kit.write_kit()
    write_scenery()
    for n, design in sorted(LEVELS.items()):
        kit.write("scenes/Level%d.json" % n, {"objects": level_objects(n, design)})


def main():
    if "--out" in sys.argv:  # the convention of docs/content.md: write under another folder
        kit.OUT["root"] = sys.argv[sys.argv.index("--out") + 1]
        write_all()
        return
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
