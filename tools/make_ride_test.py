#!/usr/bin/env python3
"""Writes the on-screen ride controls (assets/prefabs/RideControls.json) and the test course
(assets/scenes/RideTest.json). Edit the numbers here, run it, and commit the outputs."""
import argparse
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from world_edge import edge_walls, world_edge  # noqa: E402

parser = argparse.ArgumentParser(description=__doc__)
parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"),
                    help="assets folder to write into (default: the repository's; see docs/content.md)")
ROOT = parser.parse_args().out

def write(rel, doc):
    path = os.path.normpath(os.path.join(ROOT, rel))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print("wrote", path)

# ---------------------------------------------------------------- the controls

def rect(anchor, pivot, size):
    return {"type": "ScreenRect", "anchorMin": anchor, "anchorMax": anchor, "pivot": pivot,
            "sizeDelta": size}

def hold_button(name, anchor, pos, size, colour, icon, label, keys):
    children = []
    if icon:
        children.append({"name": "Icon", "components": [
            rect([0.5, 0.5], [0.5, 0.5], [size[0] * 0.5, size[0] * 0.5]),
            {"type": "Image", "sprite": icon, "color": [1, 1, 1, 0.95], "raycastTarget": False}]})
    if label:
        children.append({"name": "Label", "position": [0, -size[1] * 0.5 + 22, 0], "components": [
            rect([0.5, 0.5], [0.5, 0.5], [size[0], 30]),
            {"type": "Text", "text": label, "fontSize": 18, "bold": True, "alignment": "MiddleCenter",
             "color": [1, 1, 1, 1], "shadow": True}]})
    return {"name": name, "position": pos, "components": [
        rect(anchor, anchor, size),
        {"type": "Image", "sprite": "RoundedRect", "imageType": "Sliced", "color": colour},
        {"type": "Button"},
        {"type": "HoldButton"},
        {"type": "PointerEvents",
         "onPointerDown": [{"target": name, "component": "HoldButton", "method": "OnPointerDown"}],
         "onPointerUp": [{"target": name, "component": "HoldButton", "method": "OnPointerUp"}]},
        {"type": "KeyBinding", "keys": keys}], "children": children}

# Right-handed places: steering under the left thumb, pedals under the right.
# A game controller steers with the d-pad or the left stick, pedals with the right trigger
# (or d-pad up), brakes with the left (or d-pad down); A is the hand brake.
# (name, anchor, position, size, colour, icon, label, keys)
BUTTONS = [
    ("leftArrow", [0, 0], [40, 40], [150, 150], [0.1, 0.14, 0.24, 0.55], "ArrowLeft", None, ["left", "a", "pad left", "stick left"]),
    ("rightArrow", [0, 0], [210, 40], [150, 150], [0.1, 0.14, 0.24, 0.55], "ArrowRight", None, ["right", "d", "pad right", "stick right"]),
    ("gasPedal", [1, 0], [-40, 40], [170, 210], [0.2, 0.72, 0.4, 0.75], "ArrowUp", "PEDAL", ["up", "w", "pad up", "pad rt"]),
    ("brakePedal", [1, 0], [-230, 40], [150, 150], [0.86, 0.3, 0.3, 0.75], "ArrowDown", "BRAKE", ["down", "s", "pad down", "pad lt"]),
    ("handBrakeGui", [1, 0], [-40, 270], [170, 80], [0.95, 0.6, 0.2, 0.7], None, "HAND BRAKE", ["space", "pad a"]),
]
STEERING = ("leftArrow", "rightArrow")


def left_handed(name, anchor, pos):
    """The left-handed place: the mirror image, except that the arrows keep left before right
    (each takes the other's mirrored place)."""
    if name in STEERING:
        other = next(b for b in BUTTONS if b[0] == STEERING[1 - STEERING.index(name)])
        anchor, pos = other[1], other[2]
    return [1 - anchor[0], anchor[1]], [-pos[0], pos[1]]


places = [left_handed(b[0], b[1], b[2]) for b in BUTTONS]
controls = {"name": "RideControls", "components": [
    {"type": "Canvas"}, {"type": "ScreenRect"},
    {"type": "RideLayout", "elements": [b[0] + "#ScreenRect" for b in BUTTONS],
     "leftHandedAnchors": [a for a, _ in places], "leftHandedPositions": [p for _, p in places]}],
            "children": [hold_button(n, a, [p[0], p[1], 0], size, colour, icon, label, keys)
                         for n, a, p, size, colour, icon, label, keys in BUTTONS]}
write("prefabs/RideControls.json", controls)

# ---------------------------------------------------------------- the course

def mesh(shape, size, color, **extra):
    c = {"type": "MeshRenderer", "shape": shape, "size": list(size), "materials": [{"color": color}]}
    c.update(extra)
    return c

def block(name, pos, size, color, rot=(0, 0, 0), layer="Default", shape="box", **extra):
    return {"name": name, "layer": layer, "position": list(pos), "rotation": list(rot), "components": [
        mesh(shape, size, color, **extra), {"type": "BoxCollider", "size": list(size)}]}

def slope(name, z0, x, width, length, degrees, color, thickness=0.6):
    """An incline rising along +z from ground level at z0, and a landing at its top."""
    a = math.radians(degrees)
    fwd = (math.sin(a), math.cos(a))        # (y, z) of the tilted forward axis
    up = (math.cos(a), -math.sin(a))        # (y, z) of the tilted up axis
    # centre such that the top surface's low edge sits at (y 0, z z0)
    cy = 0 - up[0] * thickness / 2 + fwd[0] * length / 2
    cz = z0 - up[1] * thickness / 2 + fwd[1] * length / 2
    top = length * math.sin(a)
    end = z0 + length * math.cos(a)
    return [block(name, (x, cy, cz), (width, thickness, length), color, rot=(-degrees, 0, 0)),
            block(name + "Top", (x, top - 2, end + 3), (width, 4, 6), color)]

def tree(name, x, z, h=3.2):
    return {"name": name, "tag": "Tree", "position": [x, 0, z], "components": [
        {"type": "CapsuleCollider", "radius": 0.25, "height": h, "center": [0, h / 2, 0]}],
        "children": [
            {"name": "Trunk", "position": [0, h * 0.25, 0], "components": [
                mesh("cylinder", (0.32, h * 0.5, 0.32), [0.45, 0.3, 0.18], detail=7)]},
            {"name": "Leaves", "position": [0, h * 0.62, 0], "components": [
                mesh("cone", (1.9, h * 0.55, 1.9), [0.22, 0.6, 0.3], detail=8)]},
            {"name": "LeavesTop", "position": [0, h * 0.9, 0], "components": [
                mesh("cone", (1.3, h * 0.42, 1.3), [0.3, 0.7, 0.36], detail=8)]}]}

objects = [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.4, -5],
     "components": [{"type": "Camera", "fieldOfView": 60},
                    {"type": "FollowCamera", "target": "Player1", "distance": 4.6, "height": 2.1,
                     "lookHeight": 0.9, "positionDamping": 4, "rotationDamping": 3}]},
    {"name": "Environment", "components": [{"type": "Environment", "skyTop": [0.3, 0.55, 0.92],
     "skyHorizon": [0.86, 0.92, 0.98], "ground": [0.5, 0.55, 0.42], "ambient": 0.55, "fog": True,
     "fogColor": [0.84, 0.9, 0.97], "fogStart": 40, "fogEnd": 140}]},
    {"name": "Sun", "position": [0, 10, 0], "rotation": [50, -30, 0], "components": [
        {"type": "Light", "lightType": "Directional", "intensity": 0.95, "color": [1.0, 0.95, 0.85]}]},
    block("Ground", (0, -0.5, 20), (120, 1, 140), [0.45, 0.7, 0.38], castShadows=False),
    block("Road", (0, -0.49, 20), (7, 1, 140), [0.33, 0.35, 0.4], layer="Road", castShadows=False),
] + [
    {"name": f"Dash{i}", "position": [0, 0.015, -40 + i * 6], "components": [
        mesh("box", (0.18, 0.01, 2.2), [0.95, 0.95, 0.92], castShadows=False)]} for i in range(20)
] + slope("Slope10", 12, 12, 8, 14, 10, [0.55, 0.58, 0.62]) + [
    block("Ramp", (-1.5, 0.05, 22), (2.4, 0.4, 2.2), [0.95, 0.6, 0.2], rot=(-12, 0, 0), shape="roundedBox",
          radius=0.05),
    block("Wall", (-9, 1, 10), (0.5, 2, 8), [0.85, 0.78, 0.7], shape="roundedBox", radius=0.04),
] + [tree(f"Tree{i}", x, z) for i, (x, z) in enumerate(
    [(-6, -6), (-7, 4), (-6.5, 16), (-12, 24), (6, -2), (7, 28), (-5, 34), (5.5, 40), (18, -4),
     (-16, 6), (20, 10), (-20, 30)])] + [
    {"prefab": "Bicycle", "name": "Player1", "position": [0, 0.4, 0],
     "overrides": {"#CarControllerV2": {
         "gasPedal": "RideControls/gasPedal", "brakePedal": "RideControls/brakePedal",
         "leftArrow": "RideControls/leftArrow", "rightArrow": "RideControls/rightArrow",
         "handBrakeGui": "RideControls/handBrakeGui"}}},
    {"prefab": "RideControls", "name": "RideControls"},
    # The ground is 120 x 140 m: walls at its edges, and a guard for whatever gets past them.
    edge_walls(-60, 60, -50, 90),
    world_edge("Player1", -60, 60, -50, 90),
]
write("scenes/RideTest.json", {"objects": objects})
