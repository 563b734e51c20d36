"""Levels 2 to 15 for make_levels.py, in the same table form as its Level1, built from a few
layouts: park paths round a pond, a town grid, a beach promenade by the sea, a night town with
street lamps, and a winding hill road. They grow in size and sales target with their number,
each inside its time limit; Level15 is a short, hard finale.

Bicycle 1 rides at about 5 m/s and loses a point of coldness every 0.4 s, so about 80 m of
riding takes the ice cream from 100 to 50; a zone gives back 10 points a second."""
import math

ROAD_WIDTH = 7.0
POINT_OFFSET = 1.6  # metres from the road's centre line to a delivery point's centre

LOOKS = {
    "town": dict(sky_top=[0.3, 0.55, 0.92], sky_horizon=[0.86, 0.92, 0.98], grass=[0.45, 0.7, 0.38],
                 ambient=0.55, sun=[50, -30, 0]),
    "park": dict(sky_top=[0.25, 0.5, 0.9], sky_horizon=[0.8, 0.9, 0.96], grass=[0.36, 0.66, 0.3],
                 ambient=0.58, sun=[55, 40, 0]),
    "beach": dict(sky_top=[0.2, 0.6, 0.95], sky_horizon=[0.95, 0.93, 0.85], grass=[0.86, 0.77, 0.54],
                  ambient=0.65, sun=[60, 120, 0]),
    "night": dict(sky_top=[0.02, 0.03, 0.1], sky_horizon=[0.12, 0.1, 0.25], grass=[0.16, 0.24, 0.18],
                  ambient=0.3, sun=[35, -60, 0], sun_intensity=0.35, sun_color=[0.6, 0.7, 1.0]),
    "hills": dict(sky_top=[0.35, 0.55, 0.85], sky_horizon=[0.92, 0.85, 0.75], grass=[0.52, 0.62, 0.32],
                  ambient=0.5, sun=[30, 60, 0], sun_color=[1.0, 0.85, 0.65]),
}


# ---------------------------------------------------------------- placing things on roads

def yaw_of(a, b):
    return math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))


def at(piece, frac):
    (x0, z0), (x1, z1) = piece
    return (x0 + (x1 - x0) * frac, z0 + (z1 - z0) * frac)


def point_on(piece, frac, side):
    """A delivery point beside the centre line, its customers off the road on that side
    (side +1 is right of the piece's direction, -1 left)."""
    a, b = piece
    yaw = yaw_of(a, b)
    x, z = at(piece, frac)
    rx, rz = math.cos(math.radians(yaw)), -math.sin(math.radians(yaw))
    return (round(x + rx * POINT_OFFSET * side, 3), round(z + rz * POINT_OFFSET * side, 3),
            round(yaw if side > 0 else yaw + 180, 3) % 360)


def zone_on(piece, frac, length=10):
    """A cool zone across the road, its kiosk beside it."""
    a, b = piece
    x, z = at(piece, frac)
    return ((round(x, 3), round(z, 3)), (ROAD_WIDTH + 2, length), round(yaw_of(a, b), 3))


def grid(nx, nz, size, x0=0.0, z0=0.0):
    """Streets of a town: nx + 1 running along z and nz + 1 along x, `size` metres apart. The
    pieces are numbered: first the z streets west to east, then the x streets south to north."""
    ns = [((x0 + i * size, z0), (x0 + i * size, z0 + nz * size)) for i in range(nx + 1)]
    ew = [((x0, z0 + j * size), (x0 + nx * size, z0 + j * size)) for j in range(nz + 1)]
    return ns + ew


def centre(i, j, size):
    """The middle of block (i, j) of a grid: free of houses and streets."""
    return ((i + 0.5) * size, (j + 0.5) * size)


def block_houses(nx, nz, size, x0, z0, colours, skip=()):
    """Houses on the corners of each block, clear of the streets."""
    out = []
    inner = size - ROAD_WIDTH
    w = min(8.0, inner / 2 - 3)
    k = 0
    for i in range(nx):
        for j in range(nz):
            if (i, j) in skip:
                continue
            cx, cz = x0 + (i + 0.5) * size, z0 + (j + 0.5) * size
            for sx, sz in ((-1, -1), (1, 1)):
                wall, roof = colours[k % len(colours)]
                k += 1
                out.append((round(cx + sx * (inner / 4), 2), round(cz + sz * (inner / 4), 2), w, w,
                            3.5 + (k * 7 % 4) * 0.5, wall, roof))
    return out


HOUSE_COLOURS = [([0.95, 0.85, 0.7], [0.75, 0.3, 0.25]), ([0.8, 0.88, 0.95], [0.3, 0.4, 0.6]),
                 ([0.98, 0.9, 0.6], [0.55, 0.35, 0.25]), ([0.9, 0.75, 0.8], [0.45, 0.3, 0.5]),
                 ([0.85, 0.92, 0.8], [0.35, 0.5, 0.3])]
NIGHT_HOUSES = [([0.45, 0.42, 0.55], [0.25, 0.2, 0.3]), ([0.5, 0.45, 0.4], [0.3, 0.22, 0.2]),
                ([0.4, 0.48, 0.55], [0.2, 0.25, 0.32])]


def loop(points):
    """A closed path through the points."""
    return [(points[i], points[(i + 1) % len(points)]) for i in range(len(points))]


def rounded_rect(x0, z0, x1, z1, cut):
    """A rectangle with its corners cut, as a closed path."""
    return loop([(x0 + cut, z0), (x1 - cut, z0), (x1, z0 + cut), (x1, z1 - cut),
                 (x1 - cut, z1), (x0 + cut, z1), (x0, z1 - cut), (x0, z0 + cut)])


def zigzag(start, legs):
    """A winding road: (heading degrees, length) legs from start."""
    pts = [start]
    for heading, length in legs:
        x, z = pts[-1]
        pts.append((round(x + length * math.sin(math.radians(heading)), 3),
                    round(z + length * math.cos(math.radians(heading)), 3)))
    return [(pts[i], pts[i + 1]) for i in range(len(pts) - 1)]


def level(target, roads, points, zones, look, start, heading, **extra):
    design = dict(target=target, start=(start[0], 0.4, start[1]), heading=heading, roads=roads,
                cool_zones=zones, points=points, trees=[], blocks=[], look=LOOKS[look], theme=look)
    design.update(extra)
    return design


# ---------------------------------------------------------------- the levels

def level2():
    # A park: a path round a pond, two customers and a zone half-way.
    roads = rounded_rect(-30, 0, 30, 50, 10)
    return level(2, roads, [point_on(roads[1], 0.5, -1), point_on(roads[4], 0.5, -1),
                            point_on(roads[6], 0.5, -1)],
                 [zone_on(roads[2], 0.5, 8)], "park", start=(0, 0), heading=90,
                 water=[((0, 25), (30, 20))], props=[("carousel", (-18, 25))], flocks=[(0, 25)],
                 tree_count=40, area=(-50, -15, 50, 65))


def level3():
    # The beach: a promenade by the sea with two streets up into the dunes.
    prom = ((-70, 0), (70, 0))
    up1, up2 = ((-30, 0), (-30, 40)), ((35, 0), (35, 40))
    roads = [prom, up1, up2]
    return level(3, roads, [point_on(prom, 0.15, 1), point_on(up1, 0.8, 1), point_on(prom, 0.62, -1),
                            point_on(up2, 0.85, -1)],
                 [zone_on(prom, 0.42, 10)], "beach", start=(-60, 0), heading=90,
                 water=[((0, -30), (200, 44))], props=[("lighthouse", (60, -14)), ("sign", (0, 8))],
                 flocks=[(10, -20), (-40, 30)], tree_count=25, area=(-80, 8, 80, 60))


def level4():
    roads = grid(2, 2, 40)
    return level(3, roads, [point_on(roads[1], 0.25, 1), point_on(roads[4], 0.75, -1),
                            point_on(roads[2], 0.75, -1), point_on(roads[0], 0.75, 1),
                            point_on(roads[5], 0.25, -1)],
                 [zone_on(roads[1], 0.4), zone_on(roads[4], 0.25)], "town", start=(40, 0),
                 heading=0, houses=block_houses(2, 2, 40, 0, 0, HOUSE_COLOURS),
                 props=[("sign", centre(1, 0, 40)), ("vane", centre(0, 1, 40))], flocks=[(40, 40)],
                 tree_count=30, area=(-20, -20, 100, 100))


def level5():
    # Hills: a road winding up a valley, a branch to a farm.
    main = zigzag((0, 0), [(0, 40), (40, 40), (0, 40), (-45, 45), (0, 40)])
    farm = zigzag(main[2][1], [(90, 45)])
    roads = main + farm
    return level(4, roads, [point_on(main[0], 0.8, 1), point_on(main[1], 0.6, -1), point_on(farm[0], 0.9, 1),
                            point_on(main[3], 0.5, 1), point_on(main[4], 0.6, -1)],
                 [zone_on(main[1], 0.2), zone_on(main[3], 0.1)], "hills", start=(0, 0), heading=0,
                 mounds=[(-30, 40, 18), (45, 20, 14), (-25, 120, 20), (70, 110, 16), (40, 170, 18),
                         (-70, 180, 22)],
                 props=[("vane", (12, 70)), ("vane", (-40, 150))], flocks=[(0, 90), (50, 150)],
                 tree_count=45, area=(-90, -20, 110, 220))


def level6():
    g = 34
    roads = grid(3, 2, g)
    return level(4, roads, [point_on(roads[1], 0.25, 1), point_on(roads[5], 0.4, 1), point_on(roads[3], 0.75, -1),
                            point_on(roads[6], 0.85, -1), point_on(roads[2], 0.75, 1),
                            point_on(roads[4], 0.15, 1)],
                 [zone_on(roads[1], 0.75), zone_on(roads[5], 0.8)], "night", start=(0, 0), heading=0,
                 houses=block_houses(3, 2, g, 0, 0, NIGHT_HOUSES), lamps=True,
                 props=[("sign", centre(1, 0, g)), ("sign", centre(2, 1, g))], flocks=[(50, 34)],
                 tree_count=25, area=(-20, -20, 122, 88))


def level7():
    # A big park: the ring path, two paths across it and the pond between them.
    ring = rounded_rect(-60, 0, 60, 80, 15)
    across = [((-60, 40), (60, 40)), ((0, 0), (0, 80))]
    roads = ring + across
    return level(5, roads, [point_on(ring[0], 0.3, -1), point_on(ring[2], 0.3, 1), point_on(ring[4], 0.3, 1),
                            point_on(ring[6], 0.3, -1), point_on(across[0], 0.2, 1), point_on(across[1], 0.8, 1),
                            point_on(across[0], 0.8, -1)],
                 [zone_on(across[1], 0.35), zone_on(ring[2], 0.15), zone_on(ring[6], 0.8)], "park",
                 start=(-30, 0), heading=90,
                 water=[((-30, 60), (40, 24)), ((30, 20), (36, 22))],
                 props=[("carousel", (30, 62)), ("sign", (-30, 18))], flocks=[(-30, 60), (30, 20)],
                 tree_count=60, area=(-80, -20, 80, 100))


def level8():
    prom = ((-75, 0), (75, 0))
    ups = [((-45, 0), (-45, 36)), ((0, 0), (0, 36)), ((45, 0), (45, 36))]
    back = ((-45, 36), (45, 36))
    pier = ((20, 0), (20, -25))
    roads = [prom] + ups + [back, pier]
    return level(5, roads, [point_on(prom, 0.08, 1), point_on(ups[0], 0.6, 1), point_on(back, 0.3, -1),
                            point_on(pier, 0.85, 1), point_on(ups[2], 0.7, -1), point_on(prom, 0.92, -1),
                            point_on(back, 0.8, 1)],
                 [zone_on(prom, 0.35), zone_on(ups[1], 0.6), zone_on(prom, 0.75)], "beach",
                 start=(-70, 0), heading=90, water=[((0, -40), (210, 60))],
                 props=[("lighthouse", (68, -16)), ("sign", (-25, 8)), ("sign", (30, 8))],
                 flocks=[(20, -25), (-40, 25)], tree_count=35, area=(-85, 8, 85, 60))


def level9():
    g = 34
    roads = grid(3, 3, g)
    pts = [point_on(roads[1], 0.15, 1), point_on(roads[5], 0.5, -1), point_on(roads[2], 0.85, 1),
           point_on(roads[7], 0.15, 1), point_on(roads[3], 0.5, -1), point_on(roads[0], 0.5, 1),
           point_on(roads[6], 0.85, -1), point_on(roads[4], 0.5, 1)]
    return level(6, roads, pts, [zone_on(roads[1], 0.5), zone_on(roads[6], 0.5), zone_on(roads[2], 0.2)],
                 "town", start=(g, 0), heading=0, houses=block_houses(3, 3, g, 0, 0, HOUSE_COLOURS),
                 props=[("sign", centre(1, 1, g)), ("vane", centre(0, 2, g)), ("sign", centre(2, 0, g))],
                 flocks=[(51, 51)], tree_count=30, area=(-20, -20, 122, 122))


def level10():
    main = zigzag((0, 0), [(0, 45), (60, 40), (10, 45), (-50, 50), (-10, 40), (45, 45)])
    cut = [(main[1][1], main[3][1])]
    spur = zigzag(main[4][0], [(-90, 40)])
    roads = main + cut + spur
    return level(6, roads, [point_on(main[0], 0.6, 1), point_on(main[1], 0.7, -1), point_on(main[2], 0.5, 1),
                            point_on(spur[0], 0.9, -1), point_on(main[3], 0.6, -1), point_on(main[4], 0.5, 1),
                            point_on(main[5], 0.8, -1), point_on(cut[0], 0.5, 1)],
                 [zone_on(main[1], 0.2), zone_on(main[3], 0.2), zone_on(main[5], 0.3)], "hills",
                 start=(0, 0), heading=0,
                 mounds=[(-35, 30, 20), (70, 30, 16), (75, 110, 20), (-30, 130, 18), (-90, 200, 24),
                         (60, 220, 20), (0, 260, 22)],
                 props=[("vane", (-15, 40)), ("vane", (-30, 190)), ("sign", (55, 95))],
                 flocks=[(20, 120), (-50, 200)], tree_count=55, area=(-110, -20, 110, 270))


def level11():
    g = 36
    roads = grid(4, 3, g)
    pts = [point_on(roads[1], 0.15, 1), point_on(roads[6], 0.4, -1), point_on(roads[3], 0.5, 1),
           point_on(roads[8], 0.9, -1), point_on(roads[4], 0.85, -1), point_on(roads[2], 0.85, 1),
           point_on(roads[7], 0.35, 1), point_on(roads[0], 0.5, 1), point_on(roads[5], 0.65, -1)]
    return level(7, roads, pts, [zone_on(roads[2], 0.5), zone_on(roads[7], 0.625), zone_on(roads[3], 0.17),
                                 zone_on(roads[5], 0.375)],
                 "night", start=(g, 0), heading=0, houses=block_houses(4, 3, g, 0, 0, NIGHT_HOUSES),
                 lamps=True, props=[("sign", centre(1, 1, g)), ("sign", centre(3, 0, g)),
                                    ("vane", centre(0, 2, g))],
                 flocks=[(72, 54)], tree_count=30, area=(-20, -20, 164, 128))


def level12():
    ring = rounded_rect(-80, 0, 80, 100, 20)
    across = [((-80, 50), (80, 50)), ((-30, 0), (-30, 100)), ((30, 0), (30, 100))]
    roads = ring + across
    pts = [point_on(ring[0], 0.3, -1), point_on(ring[2], 0.3, 1), point_on(ring[4], 0.7, 1),
           point_on(ring[6], 0.3, -1), point_on(across[0], 0.5, 1), point_on(across[1], 0.2, -1),
           point_on(across[2], 0.8, 1), point_on(ring[4], 0.2, -1), point_on(across[1], 0.8, 1)]
    return level(7, roads, pts, [zone_on(across[0], 0.2), zone_on(across[2], 0.3), zone_on(ring[4], 0.45)],
                 "park", start=(0, 0), heading=90,
                 water=[((0, 25), (44, 30)), ((-55, 78), (30, 24)), ((55, 78), (30, 24))],
                 props=[("carousel", (0, 78)), ("sign", (-55, 22)), ("vane", (55, 22))],
                 flocks=[(0, 25), (-55, 78)], tree_count=70, area=(-100, -20, 100, 120))


def level13():
    prom = ((-130, 0), (130, 0))
    ups = [((-90, 0), (-90, 50)), ((-30, 0), (-30, 50)), ((30, 0), (30, 50)), ((90, 0), (90, 50))]
    back = ((-90, 50), (90, 50))
    piers = [((-60, 0), (-60, -30)), ((60, 0), (60, -30))]
    roads = [prom] + ups + [back] + piers
    pts = [point_on(prom, 0.05, 1), point_on(ups[0], 0.6, -1), point_on(piers[0], 0.85, 1),
           point_on(back, 0.45, 1), point_on(ups[2], 0.4, 1), point_on(piers[1], 0.85, -1),
           point_on(ups[3], 0.7, 1), point_on(prom, 0.95, -1), point_on(back, 0.7, -1)]
    return level(8, roads, pts, [zone_on(prom, 0.3), zone_on(back, 0.5), zone_on(prom, 0.7), zone_on(ups[0], 0.3),
                            zone_on(ups[3], 0.3)], "beach",
                 start=(-125, 0), heading=90, water=[((0, -45), (320, 70))],
                 props=[("lighthouse", (120, -18)), ("lighthouse", (-120, -18)), ("sign", (0, 8))],
                 flocks=[(-60, -25), (60, -25), (0, 30)], tree_count=40, area=(-140, 8, 140, 75))


def level14():
    g = 36
    roads = grid(4, 4, g)
    pts = [point_on(roads[1], 0.1, 1), point_on(roads[7], 0.4, -1), point_on(roads[3], 0.3, 1),
           point_on(roads[9], 0.6, -1), point_on(roads[4], 0.9, -1), point_on(roads[2], 0.6, 1),
           point_on(roads[8], 0.1, 1), point_on(roads[0], 0.4, 1), point_on(roads[6], 0.9, -1),
           point_on(roads[5], 0.65, 1)]
    return level(8, roads, pts, [zone_on(roads[2], 0.375), zone_on(roads[7], 0.625), zone_on(roads[3], 0.875),
                                 zone_on(roads[6], 0.125), zone_on(roads[0], 0.625)],
                 "town", start=(g, 0), heading=0, houses=block_houses(4, 4, g, 0, 0, HOUSE_COLOURS),
                 props=[("sign", centre(1, 1, g)), ("sign", centre(2, 2, g)), ("vane", centre(0, 3, g)),
                        ("sign", centre(3, 0, g))],
                 flocks=[(72, 72), (30, 120)], tree_count=35, area=(-20, -20, 164, 164))


def level15():
    # The finale: a dark hill town, far-flung customers and only two zones, in less time.
    g = 34
    roads = grid(3, 3, g)
    pts = [point_on(roads[1], 0.85, 1), point_on(roads[7], 0.15, -1), point_on(roads[3], 0.5, -1),
           point_on(roads[5], 0.85, 1), point_on(roads[2], 0.15, 1), point_on(roads[6], 0.5, -1),
           point_on(roads[0], 0.18, 1), point_on(roads[4], 0.6, 1), point_on(roads[2], 0.6, -1)]
    return level(8, roads, pts, [zone_on(roads[1], 0.5), zone_on(roads[6], 0.5), zone_on(roads[3], 0.5)], "night",
                 start=(g, 0), heading=0, houses=block_houses(3, 3, g, 0, 0, NIGHT_HOUSES), lamps=True,
                 mounds=[(-40, 60, 20), (150, 50, 22), (60, 160, 24)],
                 props=[("lighthouse", (-30, 125)), ("sign", centre(1, 2, g))], flocks=[(51, 51)],
                 tree_count=30, area=(-20, -20, 122, 122))


LEVELS = {n: f() for n, f in [(2, level2), (3, level3), (4, level4), (5, level5), (6, level6), (7, level7),
                              (8, level8), (9, level9), (10, level10), (11, level11), (12, level12),
                              (13, level13), (14, level14), (15, level15)]}
