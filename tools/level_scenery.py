"""Scenery for the level scenes, used by make_levels.py: flocks of birds (the Bird prefab, its
clips and controller), spinning props, scrolling water, trees scattered away from the roads,
and the road graph the autopilot rides on. The writers return JSON-ready dicts."""
import math
import random
import struct
import zlib

import level_kit as kit

# ---------------------------------------------------------------- shared assets


def bird_prefab():
    """A small gull: body, head, beak and two wings that the clips flap."""
    white, grey, beak = [0.96, 0.96, 0.94], [0.55, 0.58, 0.62], [1.0, 0.7, 0.2]

    def part(name, pos, shape, size, color, rot=(0, 0, 0)):
        return {"name": name, "position": list(pos), "rotation": list(rot), "components": [
            {"type": "MeshRenderer", "shape": shape, "size": list(size), "detail": 6,
             "castShadows": False, "materials": [{"color": color}]}]}

    def wing(name, side):
        return {"name": name, "position": [0.06 * side, 0.03, 0], "children": [
            part("Feathers", (0.32 * side, 0, 0), "box", (0.62, 0.03, 0.22), grey)]}

    return {"name": "Bird", "components": [
        {"type": "Animator", "controller": "Bird", "decorative": True},
        {"type": "Bird", "animCount": 2, "speedX": 40, "speedY": 70, "speedZ": 30,
         "amplitudeX": 0.6, "amplitudeY": 0.4, "amplitudeZ": 0.6}],
        "children": [
            part("Body", (0, 0, 0), "sphere", (0.22, 0.2, 0.5), white),
            part("Head", (0, 0.08, 0.27), "sphere", (0.15, 0.15, 0.16), white),
            part("Beak", (0, 0.07, 0.38), "cone", (0.05, 0.1, 0.05), beak, rot=(90, 0, 0)),
            part("Tail", (0, 0.02, -0.3), "box", (0.16, 0.02, 0.14), grey),
            wing("WingL", -1), wing("WingR", 1)]}


def bird_clips():
    """Flap (quick beats), glide (wings held, a slow rock) and swoop (slow deep beats)."""
    def beats(length, up, down, n):
        keys_l, keys_r = [], []
        for i in range(n * 2 + 1):
            t = round(length * i / (n * 2), 4)
            a = up if i % 2 == 0 else down
            keys_l.append([t, 0, 0, -a])
            keys_r.append([t, 0, 0, a])
        return {"wrap": "loop", "length": length, "tracks": [
            {"path": "WingL", "rotation": keys_l}, {"path": "WingR", "rotation": keys_r}]}

    return {"BirdFlap": beats(0.5, 35, -25, 2), "BirdGlide": beats(2.0, 8, 2, 1),
            "BirdSwoop": beats(1.2, 50, -35, 1)}


def bird_controller():
    """Each pose plays for a while, then a short state tagged "NewAnim" lets the bird pick the
    next one by "AnimNum" (0 flap, 1 glide, 2 swoop)."""
    picks = [{"from": "Pick", "to": s, "conditions": [{"param": "AnimNum", "equals": i}]}
             for i, s in enumerate(["Flap", "Glide", "Swoop"])]
    return {"parameters": {"AnimNum": "int"}, "default": "Flap",
            "states": [{"name": "Flap", "clip": "BirdFlap"}, {"name": "Glide", "clip": "BirdGlide"},
                       {"name": "Swoop", "clip": "BirdSwoop"},
                       {"name": "Pick", "clip": "BirdGlide", "tags": ["NewAnim"]}],
            "transitions": [{"from": "Flap", "to": "Pick", "exitTime": 4},
                            {"from": "Glide", "to": "Pick", "exitTime": 1.5},
                            {"from": "Swoop", "to": "Pick", "exitTime": 3}] + picks}


def png(width, height, pixel, alpha=False):
    """A PNG file's bytes; pixel(x, y) gives (r, g, b), or (r, g, b, a) with alpha, in 0..255."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def water_texture():
    """Ripples on blue that tile both ways, so a scrolling offset shows as moving water."""
    n = 64

    def pixel(x, y):
        u, v = 2 * math.pi * x / n, 2 * math.pi * y / n
        w = 0.5 + 0.25 * math.sin(2 * u + math.sin(v)) + 0.25 * math.sin(3 * v + 2 * math.cos(u))
        return (int(40 + 60 * w), int(110 + 70 * w), int(170 + 70 * w))

    return png(n, n, pixel)


# ---------------------------------------------------------------- scenery in a level


def mesh(shape, size, color, **extra):
    c = {"type": "MeshRenderer", "shape": shape, "size": list(size), "materials": [{"color": list(color)}]}
    c.update(extra)
    return c


def part(name, pos, shape, size, color, rot=(0, 0, 0), **extra):
    return {"name": name, "position": list(pos), "rotation": list(rot), "components": [mesh(shape, size, color, **extra)]}


def flock(name, centre, radius=8, birds=5, height=14, speed=18):
    """A centre that turns, carrying one flock round it."""
    x, z = centre
    return {"name": name, "position": [x, height, z], "components": [{"type": "SwarmCenter", "speed": speed}],
            "children": [{"name": "Swarm", "position": [radius, 0, 0], "components": [
                {"type": "Swarm", "bird": "Bird", "birdsCount": birds, "swarmRadius": 4, "birdsDistance": 1.2,
                 "amplitude": 0.8, "speed": 40}]}]}


def spinning_prop(name, kind, pos, yaw=0):
    """Things that turn at 100 degrees per second about the vertical: an ice-cream sign on a
    pole, a carousel, a lighthouse lamp or a weather vane."""
    x, z = pos
    solid = {"type": "CapsuleCollider", "radius": 0.25, "height": 6, "center": [0, 3, 0]}
    if kind == "sign":
        turning = {"name": "Sign", "position": [0, 4.6, 0], "components": [{"type": "Rotate"}], "children": [
            part("Cone", (0, -0.5, 0), "cone", (0.9, 1.4, 0.9), [0.95, 0.75, 0.45], rot=(180, 0, 0), detail=10),
            part("Scoop", (0, 0.35, 0), "sphere", (1.05, 0.95, 1.05), [1.0, 0.6, 0.75], detail=10),
            part("Cherry", (0, 0.95, 0), "sphere", (0.25, 0.25, 0.25), [0.9, 0.1, 0.15], detail=6)]}
        fixed = [part("Pole", (0, 2, 0), "cylinder", (0.18, 4, 0.18), [0.8, 0.8, 0.85], detail=8)]
    elif kind == "carousel":
        solid = {"type": "CapsuleCollider", "radius": 2.6, "height": 4, "center": [0, 2, 0]}
        horses = [part("Seat%d" % i, (2.0 * math.cos(i * math.pi / 3), 0.9, 2.0 * math.sin(i * math.pi / 3)),
                       "roundedBox", (0.3, 0.5, 0.7), c, radius=0.08)
                  for i, c in enumerate([[0.95, 0.4, 0.4], [0.4, 0.7, 0.95], [0.95, 0.85, 0.3]] * 2)]
        turning = {"name": "Ride", "position": [0, 0, 0], "components": [{"type": "Rotate"}], "children": [
            part("Floor", (0, 0.2, 0), "cylinder", (5, 0.3, 5), [0.9, 0.85, 0.75], detail=16),
            part("Roof", (0, 3.2, 0), "cone", (5.6, 1.4, 5.6), [0.9, 0.3, 0.35], detail=16)] + horses}
        fixed = [part("Mast", (0, 1.5, 0), "cylinder", (0.3, 3, 0.3), [0.95, 0.8, 0.3], detail=8)]
    elif kind == "lighthouse":
        solid = {"type": "CapsuleCollider", "radius": 1.3, "height": 10, "center": [0, 5, 0]}
        turning = {"name": "Lamp", "position": [0, 9.4, 0], "components": [{"type": "Rotate"}], "children": [
            part("Beam", (0, 0, 1.6), "box", (0.5, 0.5, 3.2), [1.0, 0.95, 0.6, 0.35],
                 castShadows=False),
            {"name": "Light", "position": [0, 0, 1.2], "components": [
                {"type": "Light", "lightType": "Point", "range": 18, "intensity": 1.4, "color": [1.0, 0.92, 0.6]}]}]}
        fixed = [part("Tower", (0, 4.5, 0), "cylinder", (2.2, 9, 2.2), [0.96, 0.96, 0.94], detail=12),
                 part("Band", (0, 6, 0), "cylinder", (2.25, 1.2, 2.25), [0.85, 0.2, 0.2], detail=12),
                 part("Cap", (0, 10.3, 0), "cone", (1.8, 1.2, 1.8), [0.85, 0.2, 0.2], detail=12)]
    else:  # weather vane on a post
        turning = {"name": "Vane", "position": [0, 3.3, 0], "components": [{"type": "Rotate"}], "children": [
            part("Arrow", (0, 0, 0.3), "box", (0.08, 0.08, 1.4), [0.25, 0.25, 0.3]),
            part("Fin", (0, 0.15, -0.35), "box", (0.04, 0.4, 0.4), [0.25, 0.25, 0.3]),
            part("Ball", (0, -0.1, 0), "sphere", (0.18, 0.18, 0.18), [0.9, 0.75, 0.2])]}
        fixed = [part("Post", (0, 1.6, 0), "cylinder", (0.12, 3.2, 0.12), [0.5, 0.38, 0.25], detail=6)]
    return {"name": name, "position": [x, 0, z], "rotation": [0, yaw, 0], "components": [solid],
            "children": [kit.scenery(f) for f in fixed] + [turning]}


def water(name, centre, size, rate=(0.04, 0.02)):
    """A sheet of water over the ground and under the roads (a pier crosses it), its ripples
    scrolling."""
    x, z = centre
    w, d = size
    return {"name": name, "position": [x, -0.004, z], "components": [
        mesh("box", (w, 0.02, d), [1, 1, 1], castShadows=False,
             materials=[{"color": [1, 1, 1, 1], "texture": "Water", "tiling": [w / 6, d / 6]}]),
        {"type": "ScrollingUVs", "uvAnimationRate": list(rate), "ScrollBump": False}]}


# ---------------------------------------------------------------- geometry


def segments(roads):
    """Road polylines [(x, z), ...] as straight pieces ((x0, z0), (x1, z1))."""
    out = []
    for line in roads:
        for a, b in zip(line, line[1:]):
            out.append((tuple(a), tuple(b)))
    return out


def project(p, a, b):
    """(t, point, distance) of the point on segment a-b nearest to p."""
    ax, az = a
    dx, dz = b[0] - ax, b[1] - az
    l2 = dx * dx + dz * dz
    t = 0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / l2))
    q = (ax + dx * t, az + dz * t)
    return t, q, math.hypot(p[0] - q[0], p[1] - q[1])


def crossing(a, b, c, d):
    """Parameters (t, u) where segments a-b and c-d cross, or None."""
    r = (b[0] - a[0], b[1] - a[1])
    s = (d[0] - c[0], d[1] - c[1])
    den = r[0] * s[1] - r[1] * s[0]
    if abs(den) < 1e-9:
        return None
    qp = (c[0] - a[0], c[1] - a[1])
    t = (qp[0] * s[1] - qp[1] * s[0]) / den
    u = (qp[0] * r[1] - qp[1] * r[0]) / den
    if -1e-6 <= t <= 1 + 1e-6 and -1e-6 <= u <= 1 + 1e-6:
        return t, u
    return None


def road_graph(roads, stops):
    """Nodes and edges over the road centre lines: road ends, bends and crossings, a node where
    each stop (a delivery point or cool zone centre) is nearest to a road, and the stop itself
    joined to it by a spur."""
    segs = segments(roads)
    cuts = [{0.0, 1.0} for _ in segs]
    for i, (a, b) in enumerate(segs):
        for j in range(i + 1, len(segs)):
            hit = crossing(a, b, *segs[j])
            if hit:
                cuts[i].add(min(1.0, max(0.0, hit[0])))
                cuts[j].add(min(1.0, max(0.0, hit[1])))
    spurs = []
    for p in stops:
        best = min(range(len(segs)), key=lambda i: project(p, *segs[i])[2])
        t, q, dist = project(p, *segs[best])
        cuts[best].add(t)
        spurs.append((p, q, dist))
    nodes, edges = [], set()

    def node(p):
        for i, n in enumerate(nodes):
            if math.hypot(n[0] - p[0], n[1] - p[1]) < 0.5:
                return i
        nodes.append((round(p[0], 3), round(p[1], 3)))
        return len(nodes) - 1

    for (a, b), ts in zip(segs, cuts):
        pts = [node((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)) for t in sorted(ts)]
        for u, v in zip(pts, pts[1:]):
            if u != v:
                edges.add((min(u, v), max(u, v)))
    for p, q, dist in spurs:
        u, v = node(q), node(p)
        if u != v:
            edges.add((min(u, v), max(u, v)))
    return {"type": "RoadGraph", "nodes": [[x, 0, z] for x, z in nodes], "edges": [list(e) for e in sorted(edges)]}


def scatter_trees(seed, count, area, keep_clear, clear=6.0, spacing=3.0):
    """Up to `count` tree spots in area (x0, z0, x1, z1), at least `clear` metres from every
    segment in keep_clear[0] and from every point in keep_clear[1]."""
    rnd = random.Random(seed)
    segs, points = keep_clear
    out = []
    tries = 0
    while len(out) < count and tries < count * 60:
        tries += 1
        p = (round(rnd.uniform(area[0], area[2]), 2), round(rnd.uniform(area[1], area[3]), 2))
        if any(project(p, a, b)[2] < clear for a, b in segs):
            continue
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < r for q, r in points):
            continue
        if any(math.hypot(p[0] - q[0], p[1] - q[1]) < spacing for q in out):
            continue
        out.append(p)
    return out
