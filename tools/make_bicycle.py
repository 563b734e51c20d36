#!/usr/bin/env python3
"""Writes assets/prefabs/Bicycle.json: the ridden bicycle with rider, wheels, lamps and the five
bicycles' part sets, and assets/textures/SteeringWheel.png, the on-screen wheel's picture. Edit
the numbers here, run it, and commit what it writes."""
import argparse
import json
import math
import os

from level_scenery import png


def assets_dir():
    """The assets folder to write into: --out DIR, else the repository's (see docs/content.md)."""
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "assets"),
                        help="assets folder to write into (default: the repository's)")
    return parser.parse_args().out


R = 0.34          # wheel radius, m
TRACK = 0.25      # half distance between the hidden left and right contacts, m
BASE = 0.52       # half wheelbase, m

def mat(color, **extra):
    m = {"color": color}
    m.update(extra)
    return m

def mesh(shape, size, color, pos=(0, 0, 0), rot=(0, 0, 0), name=None, **extra):
    c = {"type": "MeshRenderer", "shape": shape, "size": list(size), "materials": [mat(color)]}
    c.update(extra)
    return {"name": name or shape, "position": list(pos), "rotation": list(rot), "components": [c]}

def tube(name, a, b, thick, color):
    """A thin rounded box from point a to point b in the y-z plane (x = 0)."""
    (ay, az), (by, bz) = a, b
    length = math.hypot(by - ay, bz - az)
    pitch = -math.degrees(math.atan2(by - ay, bz - az))
    return mesh("roundedBox", (thick, thick, length), color, ((0, (ay + by) / 2, (az + bz) / 2)),
                (pitch, 0, 0), name=name, radius=thick * 0.45)

def wheel(name, tyre, rim):
    spokes = [mesh("box", (0.012, 2 * R * 0.86, 0.012), rim, rot=(i * 30, 0, 0), name=f"Spoke{i}",
                   castShadows=False) for i in range(6)]
    return {"name": name, "children": [
        mesh("torus", (2 * R, 0.06, 2 * R), tyre, rot=(0, 0, 90), name="Tyre", detail=20),
        mesh("cylinder", (0.09, 0.08, 0.09), rim, rot=(0, 0, 90), name="Hub", detail=8),
    ] + spokes}

def wheel_contact(name, x, z):
    return {"name": name, "layer": "Wheel", "position": [x, 0, z], "components": [{
        "type": "WheelContact", "radius": R, "suspensionDistance": 0.12, "mass": 8,
        "spring": 18000, "damper": 2200, "targetPosition": 0.5,
        "forwardFriction": {"extremumSlip": 10, "extremumValue": 1.1, "asymptoteSlip": 40,
                            "asymptoteValue": 0.8, "stiffness": 1},
        "sidewaysFriction": {"extremumSlip": 6, "extremumValue": 1.2, "asymptoteSlip": 20,
                             "asymptoteValue": 0.9, "stiffness": 1}}]}

# The five bicycles: frame colour, accent, and what rides up front and on the rack.
CYCLES = [
    {"frame": [0.16, 0.55, 0.92], "accent": [0.98, 0.98, 0.98], "front": "basket", "rack": "cooler"},
    {"frame": [0.95, 0.35, 0.45], "accent": [1.0, 0.85, 0.3], "front": "basket", "rack": "box"},
    {"frame": [0.25, 0.72, 0.38], "accent": [0.95, 0.95, 0.8], "front": "lamp", "rack": "cooler"},
    {"frame": [0.98, 0.62, 0.18], "accent": [0.2, 0.2, 0.25], "front": "crate", "rack": "cone"},
    {"frame": [0.55, 0.35, 0.85], "accent": [0.6, 0.95, 1.0], "front": "basket", "rack": "cone"},
]

def frame_set(i, c):
    col, acc = c["frame"], c["accent"]
    parts = [
        tube("DownTube", (0.05, 0.42), (0.42, -0.02), 0.055, col),
        tube("TopTube", (0.62, 0.38), (0.6, -0.08), 0.05, col),
        tube("SeatTube", (0.05, -0.02), (0.68, -0.12), 0.055, col),
        tube("ChainStayL", (0.0, -0.52), (0.05, -0.02), 0.04, col),
        tube("SeatStay", (0.0, -0.52), (0.6, -0.1), 0.035, col),
        mesh("roundedBox", (0.16, 0.05, 0.26), [0.15, 0.15, 0.17], (0, 0.72, -0.14), name="Saddle",
             radius=0.02),
        mesh("cylinder", (0.2, 0.03, 0.2), acc, (0.04, 0.02, -0.02), (0, 0, 90), name="ChainRing",
             detail=14),
    ]
    rack = c["rack"]
    if rack == "cooler":
        parts.append(mesh("roundedBox", (0.42, 0.32, 0.38), [0.96, 0.96, 0.98], (0, 0.66, -0.52),
                          name="Cooler", radius=0.05))
        parts.append(mesh("roundedBox", (0.44, 0.07, 0.4), col, (0, 0.84, -0.52), name="CoolerLid",
                          radius=0.03))
    elif rack == "box":
        parts.append(mesh("roundedBox", (0.4, 0.34, 0.36), acc, (0, 0.67, -0.52), name="Box", radius=0.03))
        parts.append(mesh("cone", (0.16, 0.22, 0.16), [0.98, 0.8, 0.55], (0, 0.95, -0.52), (180, 0, 0),
                          name="SignCone", detail=10))
    else:
        parts.append(mesh("roundedBox", (0.4, 0.3, 0.36), [0.98, 0.95, 0.9], (0, 0.65, -0.52),
                          name="Box", radius=0.04))
        parts.append(mesh("cone", (0.18, 0.3, 0.18), [0.93, 0.75, 0.45], (0, 0.93, -0.52), (180, 0, 0),
                          name="Cone", detail=10))
        parts.append(mesh("sphere", (0.2, 0.2, 0.2), [0.98, 0.6, 0.75], (0, 1.1, -0.52), name="Scoop",
                          detail=10))
    return {"name": f"Body{i + 1}", "active": i == 0, "children": parts}

def front_set(i, c):
    col, acc = c["frame"], c["accent"]
    kind = c["front"]
    parts = []
    if kind == "basket":
        parts.append(mesh("roundedBox", (0.34, 0.2, 0.26), [0.78, 0.6, 0.36], (0, 0.72, 0.16),
                          name="Basket", radius=0.03))
        parts.append(mesh("sphere", (0.16, 0.16, 0.16), acc, (0.06, 0.86, 0.16), name="Treat", detail=8))
    elif kind == "lamp":
        parts.append(mesh("cylinder", (0.12, 0.1, 0.12), acc, (0, 0.74, 0.12), (90, 0, 0), name="BigLamp",
                          detail=10))
    else:
        parts.append(mesh("box", (0.34, 0.18, 0.28), col, (0, 0.72, 0.17), name="Crate"))
        parts.append(mesh("box", (0.3, 0.02, 0.24), acc, (0, 0.815, 0.17), name="CrateTop"))
    return {"name": f"Front{i + 1}", "active": i == 0, "children": parts}

def rider():
    skin, dress, cap, trousers = [0.96, 0.8, 0.66], [0.95, 0.95, 0.98], [0.9, 0.3, 0.35], [0.2, 0.3, 0.55]
    leg = lambda name, x: {"name": name, "position": [x, 0, 0], "children": [
        mesh("capsule", (0.11, 0.46, 0.11), trousers, (0, -0.2, 0.12), (-55, 0, 0), name="Thigh"),
        mesh("capsule", (0.09, 0.42, 0.09), trousers, (0, -0.42, 0.2), (10, 0, 0), name="Shin"),
        mesh("roundedBox", (0.1, 0.07, 0.2), [0.15, 0.15, 0.18], (0, -0.64, 0.24), name="Shoe", radius=0.03)]}
    arm = lambda name, x: {"name": name, "position": [x, 0.42, 0.02], "rotation": [-60, 0, 0], "children": [
        mesh("capsule", (0.09, 0.5, 0.09), dress, (0, -0.2, 0), name="Sleeve"),
        mesh("sphere", (0.09, 0.09, 0.09), skin, (0, -0.46, 0), name="Hand", detail=8)]}
    body = {"name": "Body", "position": [0, 0, 0], "children": [
        mesh("capsule", (0.3, 0.56, 0.22), dress, (0, 0.26, 0.04), (-12, 0, 0), name="JackDress"),
        {"name": "Head", "position": [0, 0.66, 0.1], "children": [
            mesh("sphere", (0.22, 0.24, 0.22), skin, name="Face", detail=12),
            mesh("cylinder", (0.24, 0.08, 0.24), cap, (0, 0.1, 0), name="JackCap", detail=12),
            mesh("box", (0.2, 0.02, 0.12), cap, (0, 0.07, 0.14), name="Peak")]},
        arm("ArmL", -0.19), arm("ArmR", 0.19),
        leg("LegL", -0.1), leg("LegR", 0.1)]}
    return {"name": "Rider", "position": [0, 0.74, -0.12],
            "components": [{"type": "Animator", "controller": "Rider", "speed": 0}],
            "children": [body]}

def lamp(name, pos, kind, color, intensity, rng, on=True, rot=(0, 0, 0)):
    # A lamp switched off keeps its object active: the controller switches the light itself, and
    # a light on an inactive object never shines.
    return {"name": name, "position": list(pos), "rotation": list(rot),
            "components": [{"type": "Light", "enabled": on, "lightType": kind, "color": color,
                            "intensity": intensity, "range": rng, "spotAngle": 50, "shadows": False}]}

visual = {"name": "Chassis", "children": [
    {"name": "BodyParts", "children": [frame_set(i, c) for i, c in enumerate(CYCLES)]},
    {"name": "FrontParts", "children": [front_set(i, c) for i, c in enumerate(CYCLES)]},
    {"name": "Crank", "position": [0, 0.02, -0.02], "components": [
        {"type": "Animation", "clip": "Pedal", "clips": ["Pedal"], "playAutomatically": True}],
     "children": [mesh("box", (0.03, 0.34, 0.05), [0.3, 0.3, 0.32], name="Arms"),
                  mesh("box", (0.26, 0.03, 0.08), [0.15, 0.15, 0.17], (0, 0.17, 0), name="PedalTop"),
                  mesh("box", (0.26, 0.03, 0.08), [0.15, 0.15, 0.17], (0, -0.17, 0), name="PedalBottom")]},
    rider(),
    lamp("BrakeLamp", (0, 0.5, -0.74), "Point", [1, 0.1, 0.08], 0, 2.5),
    lamp("ReverseLamp", (0, 0.42, -0.74), "Point", [1, 1, 1], 0, 2.5),
    mesh("roundedBox", (0.1, 0.06, 0.03), [0.9, 0.1, 0.1], (0, 0.5, -0.72), name="Reflector", radius=0.01),
]}

head = {"name": "Head", "position": [0, 0.36, 0.5], "children": [
    tube("Fork", (-0.36, 0.02), (0.38, -0.06), 0.045, [0.75, 0.75, 0.78]),
    mesh("roundedBox", (0.56, 0.035, 0.035), [0.2, 0.2, 0.22], (0, 0.44, -0.1), name="Handlebar", radius=0.015),
    mesh("capsule", (0.05, 0.12, 0.05), [0.1, 0.1, 0.1], (-0.26, 0.44, -0.1), (0, 0, 90), name="GripL"),
    mesh("capsule", (0.05, 0.12, 0.05), [0.1, 0.1, 0.1], (0.26, 0.44, -0.1), (0, 0, 90), name="GripR"),
    lamp("HeadLamp", (0, 0.3, 0.06), "Spot", [1, 0.95, 0.8], 2.5, 14, on=False, rot=(12, 0, 0)),
    mesh("cylinder", (0.08, 0.05, 0.08), [1, 0.95, 0.7], (0, 0.3, 0.04), (90, 0, 0), name="LampGlass",
         detail=10, castShadows=False),
]}

hubs = []
for name, x, z in [("FrontHubL", -TRACK, BASE), ("FrontHubR", TRACK, BASE),
                   ("RearHubL", -TRACK, -BASE), ("RearHubR", TRACK, -BASE)]:
    hubs.append({"name": name, "position": [x, -0.05, z]})
wheels = [
    dict(wheel("FrontWheel", [0.12, 0.12, 0.13], [0.85, 0.85, 0.88]), components=[
        {"type": "WheelPairFollower", "a": "FrontHubL", "b": "FrontHubR"}]),
    dict(wheel("RearWheel", [0.12, 0.12, 0.13], [0.85, 0.85, 0.88]), components=[
        {"type": "WheelPairFollower", "a": "RearHubL", "b": "RearHubR"}]),
]

controller = {
    "type": "CarControllerV2",
    "gasPedal": None, "brakePedal": None, "leftArrow": None, "rightArrow": None, "handBrakeGui": None,
    "Wheel_FL": "Contacts/Wheel_FL", "Wheel_FR": "Contacts/Wheel_FR",
    "Wheel_RL": "Contacts/Wheel_RL", "Wheel_RR": "Contacts/Wheel_RR",
    "FrontLeftWheelT": "FrontHubL", "FrontRightWheelT": "FrontHubR",
    "RearLeftWheelT": "RearHubL", "RearRightWheelT": "RearHubR",
    "Head": "Head", "COM": "COM", "chassis": "Chassis",
    "_wheelTypeChoise": "RWD",
    "EngineTorqueCurve": [[0, 1.0, 0, -0.004], [25, 0.9, -0.004, -0.01], [60, 0.5, -0.01, 0]],
    "EngineTorque": 42, "Brake": 160, "MinEngineRPM": 1000, "MaxEngineRPM": 6000,
    "stabilizerAssistance": 4,
    "SteerAngle": 24, "HighSpeedSteerAngle": 12, "HighSpeedSteerAngleAtSpeed": 80,
    "handbrakeStiffness": 0.3, "chassisVerticalLean": 3, "chassisHorizontalLean": -6,
    "engineClip": "Pedal", "skidClip": "Skid", "crashClips": ["Crash1", "Crash2", "Crash3"],
    "HeadLights": ["Head/HeadLamp"], "BrakeLights": ["Chassis/BrakeLamp"],
    "ReverseLights": ["Chassis/ReverseLamp"],
    "JackAnim": "Chassis/Rider", "PedalAnim": "Chassis/Crank",
    "steeringWheelTexture": "SteeringWheel",
}

bicycle = {
    "name": "Bicycle", "layer": "CarCollider", "tag": "Player",
    "components": [
        {"type": "Rigidbody", "mass": 90, "drag": 0, "angularDrag": 0.6},
        controller,
        {"type": "AntiRollBar", "WheelL": "Contacts/Wheel_FL", "WheelR": "Contacts/Wheel_FR", "AntiRoll": 6000},
        {"type": "AntiRollBar", "WheelL": "Contacts/Wheel_RL", "WheelR": "Contacts/Wheel_RR", "AntiRoll": 6000},
    ],
    "children": [
        {"name": "COM", "position": [0, -0.16, 0]},
        {"name": "Collider", "layer": "CarCollider", "position": [0, 0.45, -0.05], "components": [
            {"type": "BoxCollider", "size": [0.42, 0.6, 1.2]}]},
        {"name": "RiderCollider", "layer": "CarCollider", "position": [0, 1.2, -0.05], "components": [
            {"type": "CapsuleCollider", "radius": 0.2, "height": 0.8}]},
        {"name": "Contacts", "children": [
            wheel_contact("Wheel_FL", -TRACK, BASE), wheel_contact("Wheel_FR", TRACK, BASE),
            wheel_contact("Wheel_RL", -TRACK, -BASE), wheel_contact("Wheel_RR", TRACK, -BASE)]},
        visual, head] + hubs + wheels,
}

def steering_wheel_png(n=256):
    """The on-screen wheel seen from the rider: a grippy rim, three spokes and a hub, with a
    light mark at the top so that a turn shows; clear outside the rim. The overlay turns it."""
    half, samples = n / 2, 3
    rim_out, rim_in, hub = 0.98 * half, 0.78 * half, 0.2 * half
    spoke = 0.07 * half

    def inside(x, y):  # x right, y up, from the centre; the colour there, or None
        r = math.hypot(x, y)
        if r > rim_out:
            return None
        if r >= rim_in:
            top = abs(math.atan2(x, y)) < 0.16
            return (255, 205, 70, 235) if top else (44, 52, 74, 200)
        if r <= hub:
            return (70, 80, 104, 190)
        for a in (math.pi / 2, -math.pi / 2, math.pi):  # right, left, down
            ux, uy = math.sin(a), math.cos(a)
            along = x * ux + y * uy
            if along > 0 and abs(x * uy - y * ux) < spoke:
                return (70, 80, 104, 190)
        return None

    def pixel(px, py):
        r = g = b = a = 0
        for i in range(samples):
            for j in range(samples):
                c = inside(px + (i + 0.5) / samples - half, half - (py + (j + 0.5) / samples))
                if c:  # premultiplied while summing
                    w = c[3]
                    r, g, b, a = r + c[0] * w, g + c[1] * w, b + c[2] * w, a + w
        if a == 0:
            return (255, 255, 255, 0)
        return (round(r / a), round(g / a), round(b / a), round(a / samples ** 2))

    return png(n, n, pixel, alpha=True)


out = os.path.join(assets_dir(), "prefabs", "Bicycle.json")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w") as f:
    json.dump(bicycle, f, indent=1)
    f.write("\n")
print("wrote", os.path.normpath(out))
picture = os.path.join(assets_dir(), "textures", "SteeringWheel.png")
os.makedirs(os.path.dirname(picture), exist_ok=True)
with open(picture, "wb") as f:
    f.write(steering_wheel_png())
print("wrote", os.path.normpath(picture))
