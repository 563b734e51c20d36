"""The edge of a course: walls that keep the rider on the ground, and the WorldEdge component that
puts the rider back at the start should it get out anyway. Shared by the course generators."""


def edge_walls(x0, x1, z0, z1, height=2.5, thickness=1.0, name="Edge"):
    """Four unseen walls standing just outside the ground rectangle x0..x1, z0..z1 (metres)."""
    t, h = thickness, height
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    sx, sz = x1 - x0 + 2 * t, z1 - z0 + 2 * t
    walls = [("North", (cx, h / 2, z1 + t / 2), (sx, h, t)),
             ("South", (cx, h / 2, z0 - t / 2), (sx, h, t)),
             ("East", (x1 + t / 2, h / 2, cz), (t, h, sz)),
             ("West", (x0 - t / 2, h / 2, cz), (t, h, sz))]
    return {"name": name, "children": [
        {"name": name + side, "position": list(pos),
         "components": [{"type": "BoxCollider", "size": list(size)}]} for side, pos, size in walls]}


def world_edge(vehicle, x0, x1, z0, z1, floor=-10.0, ceiling=60.0, margin=5.0):
    """The WorldEdge guard for `vehicle` (an object path) over that ground, with a margin."""
    return {"name": "WorldEdge", "components": [{
        "type": "WorldEdge", "vehicle": vehicle,
        "boundsMin": [x0 - margin, floor, z0 - margin],
        "boundsMax": [x1 + margin, ceiling, z1 + margin]}]}
