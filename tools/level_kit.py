#!/usr/bin/env python3
"""The level kit: the in-play display and panels (assets/prefabs/LevelKit.json), the customer
clips, and the pieces a level is built from (delivery point with its two customers, cool zone,
tree, payment effects, the coin shower "CoinPart"). tools/make_levels.py imports it; run that
one to write everything, and commit the outputs."""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "assets"))
OUT = {"root": ROOT}  # make_levels.py --check points this at a scratch folder


def write(rel, doc, text=None):
    path = os.path.join(OUT["root"], rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        if text is not None:
            f.write(text)
        else:
            json.dump(doc, f, indent=1)
            f.write("\n")
    return path


# ---------------------------------------------------------------- screen elements

def rect(anchor, pivot=None, size=(100, 100), anchor_max=None):
    return {"type": "ScreenRect", "anchorMin": list(anchor),
            "anchorMax": list(anchor_max or anchor), "pivot": list(pivot or anchor),
            "sizeDelta": list(size)}


def stretch(margin=0):
    return {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
            "sizeDelta": [-2 * margin, -2 * margin]}


def image(color, sprite=None, sliced=False, enabled=True, raycast=False, **extra):
    c = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    if not enabled:
        c["enabled"] = False
    c.update(extra)
    return c


def text(s, size, color=(1, 1, 1, 1), align="MiddleCenter", bold=True, enabled=True, **extra):
    c = {"type": "Text", "text": s, "fontSize": size, "color": list(color), "alignment": align,
         "bold": bold}
    if not enabled:
        c["enabled"] = False
    c.update(extra)
    return c


def ui(name, pos, components, children=None, active=True):
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": components}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def label_with(source, s, size, color=(1, 1, 1, 1), name="Label", follow_alpha=True, **extra):
    """A text that shows and fades with `source` (a path to an image or text in the kit)."""
    return ui(name, (0, 0), [stretch(), text(s, size, color, **extra),
                             {"type": "ShowWith", "source": source, "followAlpha": follow_alpha}])


DARK = (0.07, 0.1, 0.2, 0.82)
WHITE = (1, 1, 1, 1)
ICE = (0.36, 0.8, 1.0, 1)
GOLD = (1.0, 0.82, 0.25, 1)

# Touch targets are at least 96 reference pixels (about 9 mm on a 6-inch phone at 1280 x 720).
BUTTON_H = 96


def button(name, pos, size, color, caption, icon=None, anchor=(0.5, 0.5)):
    children = []
    if icon:
        children.append(ui("Icon", (0, 12 if caption else 0), [rect((0.5, 0.5), size=(size[1] * 0.45, size[1] * 0.45)),
                                                               image(WHITE, icon)]))
    if caption and icon:
        children.append(ui("Label", (0, -30), [rect((0.5, 0.5), size=(size[0], 24)),
                                               text(caption, 15, WHITE, shadow=True)]))
    elif caption:
        children.append(ui("Label", (0, 0), [stretch(), text(caption, 26, WHITE, shadow=True)]))
    return ui(name, pos, [rect(anchor, size=size),
                          image(color, "RoundedRect", sliced=True, raycast=True),
                          {"type": "Button"}], children)


def card(title, title_color, body, size=(640, 560)):
    """A centred card on a full-screen dimmer."""
    return [ui("Dim", (0, 0), [stretch(), image((0.02, 0.03, 0.08, 0.6), raycast=True)]),
            ui("Card", (0, 0), [rect((0.5, 0.5), size=size), image((0.96, 0.97, 1.0, 0.97), "Panel", True)],
               [ui("Title", (0, size[1] / 2 - 60), [rect((0.5, 0.5), size=(size[0] - 40, 80)),
                                                    text(title, 46, title_color, outline=True,
                                                         outlineColor=[0.05, 0.08, 0.2, 0.9])])] + body)]


def in_game():
    cool = "inGame/CoolBarFrame"
    children = [
        # Coldness meter, top left.
        ui("CoolBarFrame", (24, -20), [rect((0, 1), size=(400, 60)), image(DARK, "Pill", True)], [
            ui("SnowIcon", (30, 0), [rect((0, 0.5), (0.5, 0.5), (44, 44)), image(ICE, "Circle")], [
                ui("Glyph", (0, 0), [stretch(), text("\u2744", 30, (0.05, 0.15, 0.35, 1))])]),
            ui("CoolBarBack", (28, 0), [rect((0.5, 0.5), size=(310, 30)),
                                        image((0.15, 0.2, 0.32, 1), "Pill", True)], [
                ui("CoolBar", (0, 0), [stretch(3), image(ICE, "Pill", imageType="Filled",
                                                            fillMethod="Horizontal")])]),
            ui("ColdLevelText", (28, 0), [rect((0.5, 0.5), size=(310, 30)),
                                          text("100%", 22, WHITE, shadow=True)]),
        ]),
        # The two alerts share the place under the meter; only one is ever on.
        ui("FreezeNow", (24, -88), [rect((0, 1), size=(400, 54)),
                                    image((0.92, 0.25, 0.22, 1), "Pill", True, enabled=False)],
           [label_with("inGame/FreezeNow#Image", "MELTING! RIDE INTO A BLUE ZONE", 20)]),
        ui("CoolingDown", (24, -88), [rect((0, 1), size=(400, 54)),
                                      image((0.2, 0.55, 0.95, 1), "Pill", True, enabled=False)],
           [label_with("inGame/CoolingDown#Image", "\u2744 COOLING DOWN \u2744", 22)]),
        # Time left, top centre.
        ui("TimerBG", (0, -20), [rect((0.5, 1), size=(210, 72)), image(DARK, "Pill", True)], [
            ui("TimerText", (0, 0), [stretch(), text("00:40", 44, WHITE, outline=True)])]),
        # Deliveries made, top right, left of the pause button.
        ui("DollerBG", (-140, -20), [rect((1, 1), size=(200, 72)), image(DARK, "Pill", True)], [
            ui("ConeIcon", (36, -6), [rect((0, 0.5), (0.5, 0.5), (30, 34)),
                                      image((0.86, 0.6, 0.3, 1), "Triangle")]),
            ui("ScoopIcon", (36, 12), [rect((0, 0.5), (0.5, 0.5), (32, 32)),
                                       image((1.0, 0.62, 0.75, 1), "Circle")]),
            ui("SalesText", (24, 0), [rect((0.5, 0.5), size=(130, 60)), text("0/3", 38, GOLD)]),
        ]),
        ui("PauseBtn", (-24, -16), [rect((1, 1), size=(BUTTON_H, BUTTON_H)),
                                    image(DARK, "RoundedRect", True, raycast=True), {"type": "Button"},
                                    {"type": "KeyBinding", "keys": ["p"]}], [
            ui("PauseHUD", (0, 0), [rect((0.5, 0.5), size=(48, 48)), image(WHITE, "Pause")])]),
        # The task banner, for the first seconds: below the bicycle, over the near road and
        # between the ride controls. Up by the horizon it hid the beacons ahead, which always
        # show above it. 340 wide fits the gap between the controls on a 4:3 tablet; its top
        # (200) stays under Level 1's help card on a 20:9 phone.
        ui("TaskBG", (0, 136), [rect((0.5, 0), size=(340, 64)),
                                 image((0.98, 0.55, 0.2, 0.95), "Panel", True)], [
            ui("TaskText", (0, 0), [stretch(), text("Sell 3 Ice Creams", 34, WHITE, outline=True,
                                                    bestFit=True, minFontSize=20)])]),
        # Feedback of deliveries (Collisions).
        ui("MoneyFloat", (0, 90), [rect((0.5, 0.5), size=(400, 90)),
                                   text("+100$", 72, GOLD, enabled=False, outline=True,
                                        outlineColor=[0.35, 0.2, 0.0, 1])]),
        ui("GreetText", (0, 170), [rect((0.5, 0.5), size=(400, 80)),
                                   text("WOW", 56, (1.0, 0.45, 0.7, 1), outline=True),
                                   {"type": "ShowWith", "source": "inGame/MoneyFloat#Text",
                                    "followAlpha": False}]),
        ui("NoteText", (0, 60), [rect((0.5, 0.5), size=(760, 80)),
                                 text("Ice cream already melted", 44, (1.0, 0.4, 0.35, 1), enabled=False,
                                      outline=True)]),
        # Low on the road between the steering arrows and the pedals, in up to three lines and
        # narrow enough for the gap on a 4:3 tablet, so it covers no button at any width.
        ui("AlertText", (0, 40), [rect((0.5, 0), size=(340, 84)),
                                  text("", 22, WHITE, enabled=False, outline=True, bestFit=True,
                                       minFontSize=16)]),
        help_picture(),
    ]
    return ui("inGame", (0, 0), [stretch()], children)


# Behind a panel: the game dimmed, and its controls out of reach of a press that misses the card.
DIM = (0.02, 0.03, 0.08, 0.45)


def panel_lc():
    body = [
        ui("Stars", (0, 150), [rect((0.5, 0.5), size=(300, 70))], [
            ui("Star%d" % i, (x, 0), [rect((0.5, 0.5), size=(64, 64)), image(GOLD, "Star")])
            for i, x in enumerate((-90, 0, 90))]),
        ui("LCTotalSales", (0, 70), [rect((0.5, 0.5), size=(520, 50)), text("Total Sale  : 0", 32, DARK)]),
        ui("LCMoney", (0, 20), [rect((0.5, 0.5), size=(520, 50)), text("Money Earned  : 0", 32, DARK)]),
        button("LCNext", (0, -70), (400, BUTTON_H), (0.2, 0.72, 0.4, 1), "NEXT"),
        button("LCHome", (-150, -190), (180, BUTTON_H), (0.3, 0.45, 0.85, 1), "HOME"),
        button("LCmGames", (40, -190), (180, BUTTON_H), (0.55, 0.4, 0.85, 1), "MORE"),
        button("ondra2", (220, -190), (150, BUTTON_H), (0.95, 0.55, 0.2, 1), "NEW!"),
    ]
    return ui("LCParent", (0, 0), [stretch(), image(DIM, raycast=True)],
              card("LEVEL COMPLETE!", (0.2, 0.75, 0.4, 1), body, (660, 580)))


def panel_lf():
    body = [
        ui("LFTotalSales", (0, 110), [rect((0.5, 0.5), size=(520, 50)), text("Total Sale  : 0", 32, DARK)]),
        ui("LFMoney", (0, 60), [rect((0.5, 0.5), size=(520, 50)), text("Money Earned  : 0", 32, DARK)]),
        button("LFRetry", (0, -50), (400, BUTTON_H), (0.95, 0.55, 0.2, 1), "RETRY"),
        button("LFHome", (-105, -170), (190, BUTTON_H), (0.3, 0.45, 0.85, 1), "HOME"),
        button("LFmGames", (105, -170), (190, BUTTON_H), (0.55, 0.4, 0.85, 1), "MORE"),
    ]
    return ui("LFParent", (0, 0), [stretch(), image(DIM, raycast=True)],
              card("TIME'S UP!", (0.92, 0.3, 0.25, 1), body, (640, 520)))


def sound_button():
    """SOUND on the pause card: the same switch as the settings screen's, its picture saying
    which way the sound is, pressed anywhere on the button."""
    b = button("PSound", (55, -120), (100, BUTTON_H), (0.3, 0.7, 0.8, 1), "SOUND", "SpeakerOn")
    b["children"][0]["components"].append({"type": "SoundOnOff", "onSprite": "SpeakerOn", "offSprite": "SpeakerOff",
                                           "pressArea": "PParent/Card/PSound#ScreenRect"})
    return b


def panel_pause():
    body = [
        button("PResume", (0, 100), (420, BUTTON_H), (0.2, 0.72, 0.4, 1), "RESUME"),
        button("PRestart", (-110, -10), (200, BUTTON_H), (0.95, 0.55, 0.2, 1), "RESTART"),
        button("PHome", (110, -10), (200, BUTTON_H), (0.3, 0.45, 0.85, 1), "HOME"),
        button("PSettings", (-165, -120), (100, BUTTON_H), (0.45, 0.5, 0.6, 1), "SETTINGS", "Plus"),
        button("PStore", (-55, -120), (100, BUTTON_H), (0.95, 0.7, 0.15, 1), "STORE", "Coin"),
        sound_button(),
        button("PMgames", (165, -120), (100, BUTTON_H), (0.55, 0.4, 0.85, 1), "MORE", "Star"),
    ]
    return ui("PParent", (0, 0), [stretch(), image(DIM, raycast=True)],
              card("PAUSED", (0.3, 0.45, 0.85, 1), body, (560, 480)))


def help_picture():
    """How to play in one glance: three pictures with a line each, on a card between the
    display at the top and the ride controls at the bottom."""
    src = "inGame/HelpBG#Image"

    def shown(components):
        return components + [{"type": "ShowWith", "source": src, "followAlpha": False}]

    def step(i, x, glyphs, line):
        return ui("Step%d" % i, (x, -8), [rect((0.5, 0.5), size=(250, 170))],
                  [ui(name, pos, shown([rect((0.5, 0.5), size=size), image(col, spr)]))
                   for name, pos, size, col, spr in glyphs] +
                  [ui("Line", (0, -56), shown([rect((0.5, 0.5), size=(250, 60)), text(line, 22, WHITE)]))])

    steps = [
        step(1, -265, [("Customer", (0, 26), (40, 84), (0.95, 0.55, 0.35, 1), "Pill"),
                       ("Head", (0, 82), (36, 36), (0.96, 0.8, 0.66, 1), "Circle"),
                       ("Wave", (38, 78), (30, 30), GOLD, "Star")],
             "Ride to a waving customer"),
        step(2, 0, [("Ring", (0, 34), (140, 84), (1.0, 0.85, 0.2, 1), "Ring"),
                    ("Stop", (0, 34), (44, 44), (0.95, 0.35, 0.3, 1), "ArrowDown")],
             "Stop inside the yellow ring"),
        step(3, 265, [("Zone", (0, 34), (140, 84), (0.36, 0.7, 1.0, 0.95), "RoundedRect"),
                      ("Flake", (0, 34), (52, 52), WHITE, "Star")],
             "Keep it cold in the blue zones"),
    ]
    # Hung from the top just under the task banner, so it covers neither the task nor, on any
    # shape, the ride controls (the hand brake stands above the pedal).
    return ui("HelpBG", (0, -200), [rect((0.5, 1), size=(780, 240)),
                                  image((0.05, 0.08, 0.2, 0.85), "Panel", True)], [
        ui("Title", (0, 96), shown([rect((0.5, 0.5), size=(700, 44)),
                                     text("HOW TO PLAY", 32, GOLD, outline=True)])),
        *steps,
        ui("TapToStart", (0, -103), shown([rect((0.5, 0.5), size=(700, 30)),
                                           text("Tap anywhere to start", 20, (0.8, 0.88, 1, 1), bold=False)])),
    ])


def level_kit():
    return {"name": "LevelKit", "components": [{"type": "Canvas", "sortOrder": 10}, {"type": "ScreenRect"}],
            "children": [in_game(), panel_pause(), panel_lc(), panel_lf()]}


# Which GameManager field names which element of the kit (paths from the scene root).
KIT = "LevelKit/"
GAME_MANAGER_REFS = {
    "PParent": "PParent",
    "TaskBG": "inGame/TaskBG#Image",
    "CoolBar": "inGame/CoolBarFrame/CoolBarBack/CoolBar#Image",
    "FreezeNow": "inGame/FreezeNow#Image",
    "CoolingDown": "inGame/CoolingDown#Image",
    "ColdLevelText": "inGame/CoolBarFrame/ColdLevelText#Text",
    "SalesText": "inGame/DollerBG/SalesText#Text",
    "TaskText": "inGame/TaskBG/TaskText#Text",
    "AlertText": "inGame/AlertText#Text",
    "LCMoney": "LCParent/Card/LCMoney#Text",
    "LCTotalSales": "LCParent/Card/LCTotalSales#Text",
    "LFMoney": "LFParent/Card/LFMoney#Text",
    "LFTotalSales": "LFParent/Card/LFTotalSales#Text",
    "HelpBG": "inGame/HelpBG#Image",
    "LCNext": "LCParent/Card/LCNext#Image", "LCHome": "LCParent/Card/LCHome#Image",
    "LCmGames": "LCParent/Card/LCmGames#Image", "ondra2": "LCParent/Card/ondra2#Image",
    "LFRetry": "LFParent/Card/LFRetry#Image", "LFHome": "LFParent/Card/LFHome#Image",
    "LFmGames": "LFParent/Card/LFmGames#Image",
    "PResume": "PParent/Card/PResume#Image", "PHome": "PParent/Card/PHome#Image",
    "PStore": "PParent/Card/PStore#Image", "PSettings": "PParent/Card/PSettings#Image",
    "PRestart": "PParent/Card/PRestart#Image", "PMgames": "PParent/Card/PMgames#Image",
    "PSound": "PParent/Card/PSound#Image",
    "PauseHUD": "inGame/PauseBtn/PauseHUD#Image", "CoolBarFrame": "inGame/CoolBarFrame#Image",
    "DollerBG": "inGame/DollerBG#Image", "TimerBG": "inGame/TimerBG#Image",
    "LCBG": "LCParent/Card#Image", "LFBG": "LFParent/Card#Image", "PBG": "PParent/Card#Image",
    "LCStars": ["LCParent/Card/Stars/Star%d#Image" % i for i in range(3)],
}
# Button object (path in the kit) -> GameManager handler. PSound carries its own switch.
BUTTON_HANDLERS = {
    "inGame/PauseBtn": "PauseGame",
    "PParent/Card/PResume": "_PResume", "PParent/Card/PHome": "_PHome",
    "PParent/Card/PSettings": "_PSetting", "PParent/Card/PRestart": "_PRestart",
    "PParent/Card/PMgames": "_PMGames", "PParent/Card/PStore": "_PStore",
    "LCParent/Card/LCNext": "_LCNext", "LCParent/Card/LCHome": "_LCHome",
    "LCParent/Card/LCmGames": "_LCmGames", "LCParent/Card/ondra2": "_Ondra2",
    "LFParent/Card/LFRetry": "_LFRetry", "LFParent/Card/LFHome": "_LFHome",
    "LFParent/Card/LFmGames": "_LFMoreGames",
}


def kit_instance(vehicle):
    """The kit in a level, its buttons bound to the GameManager on `vehicle`."""
    return {"prefab": "LevelKit", "name": "LevelKit", "overrides": {
        path + "#Button": {"onClick": [{"target": vehicle, "component": "GameManager", "method": m}]}
        for path, m in BUTTON_HANDLERS.items()}}


def level_components(vehicle, target_sale):
    """GameManager, Collisions and TimeManager for the vehicle object, wired to the kit."""
    refs = {f: [KIT + q for q in p] if isinstance(p, list) else KIT + p for f, p in GAME_MANAGER_REFS.items()}
    rider = "%s/Chassis/Rider/Body/" % vehicle
    gm = {"type": "GameManager", "TargetSale": target_sale, **refs,
          "JackDress": rider + "JackDress#MeshRenderer", "JackCap": rider + "Head/JackCap#MeshRenderer",
          "JacKDressMat": [{"color": c} for c in DRESS_COLOURS],
          "JackCapMat": [{"color": c} for c in CAP_COLOURS],
          "FrontParts": ["%s/Chassis/FrontParts/Front%d" % (vehicle, i) for i in range(1, 6)],
          "BodyParts": ["%s/Chassis/BodyParts/Body%d" % (vehicle, i) for i in range(1, 6)],
          "LCAudio": "COINS", "BgSource": "LevelMusic#AudioSource"}
    col = {"type": "Collisions", "NoteText": KIT + "inGame/NoteText#Text",
           "MoneyFloat": KIT + "inGame/MoneyFloat#Text", "GreetText": KIT + "inGame/GreetText#Text"}
    tm = {"type": "TimeManager", "TimerText": KIT + "inGame/TimerBG/TimerText#Text"}
    return [gm, col, tm]


# The rider's outfit per bicycle 1..5.
DRESS_COLOURS = [[0.9, 0.3, 0.3], [0.25, 0.55, 0.95], [0.3, 0.75, 0.4], [0.95, 0.7, 0.2], [0.6, 0.35, 0.85]]
CAP_COLOURS = [[0.95, 0.95, 0.95], [0.95, 0.8, 0.2], [0.2, 0.25, 0.35], [0.85, 0.25, 0.3], [0.98, 0.6, 0.75]]


# ---------------------------------------------------------------- world pieces

def mesh(shape, size, color, **extra):
    c = {"type": "MeshRenderer", "shape": shape, "size": list(size), "materials": [{"color": list(color)}]}
    c.update(extra)
    return c


def part(name, pos, shape, size, color, rot=(0, 0, 0), **extra):
    return {"name": name, "position": list(pos), "rotation": list(rot),
            "components": [mesh(shape, size, color, **extra)]}


def scenery(obj):
    """Marks every mesh of obj and its children as scenery: it never moves, switches or
    changes colour, so the game may draw it merged with the scenery around it. Nothing that
    turns, fades, is picked up or switched off may be marked."""
    for c in obj.get("components", []):
        if c["type"] == "MeshRenderer":
            c["scenery"] = True
    for child in obj.get("children", []):
        scenery(child)
    return obj


def particles(**fields):
    c = {"type": "ParticleSystem", "playOnAwake": False, "loop": False}
    c.update(fields)
    return c


def customer_figure(name, skin, shirt, trousers, hair, pos, active=True):
    """A standing figure. Its clips move the child "Figure", so the root can stand anywhere and
    turn to face the rider."""
    body = [
        part("LegL", (-0.1, 0.42, 0), "capsule", (0.16, 0.84, 0.16), trousers),
        part("LegR", (0.1, 0.42, 0), "capsule", (0.16, 0.84, 0.16), trousers),
        part("Torso", (0, 1.12, 0), "capsule", (0.46, 0.7, 0.3), shirt),
        {"name": "Head", "position": [0, 1.62, 0], "components": [mesh("sphere", (0.32, 0.34, 0.32), skin)],
         "children": [part("Hair", (0, 0.09, -0.02), "sphere", (0.34, 0.22, 0.34), hair),
                      part("EyeL", (-0.07, 0.03, 0.15), "sphere", (0.05, 0.05, 0.03), (0.1, 0.1, 0.1)),
                      part("EyeR", (0.07, 0.03, 0.15), "sphere", (0.05, 0.05, 0.03), (0.1, 0.1, 0.1)),
                      part("Smile", (0, -0.07, 0.15), "box", (0.1, 0.025, 0.02), (0.6, 0.2, 0.2))]},
        {"name": "ArmL", "position": [-0.3, 1.4, 0], "children": [
            part("Sleeve", (0, -0.28, 0), "capsule", (0.13, 0.6, 0.13), shirt),
            part("Hand", (0, -0.6, 0), "sphere", (0.12, 0.12, 0.12), skin)]},
        {"name": "ArmR", "position": [0.3, 1.4, 0], "children": [
            part("Sleeve", (0, -0.28, 0), "capsule", (0.13, 0.6, 0.13), shirt),
            part("Hand", (0, -0.6, 0), "sphere", (0.12, 0.12, 0.12), skin)]},
    ]
    o = {"name": name, "tag": "Customer", "position": list(pos), "components": [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "Animation", "clips": ["Call", "CycleHit", "Reject", "Appreciate"], "playAutomatically": False,
         "decorative": True}],
        "children": [{"name": "Figure", "children": body}]}
    if not active:
        o["active"] = False
    return o


CUSTOMER_LOOKS = [
    # skin, shirt, trousers, hair
    ((0.96, 0.8, 0.66), (0.95, 0.45, 0.2), (0.2, 0.25, 0.45), (0.3, 0.18, 0.1)),
    ((0.62, 0.42, 0.3), (0.3, 0.7, 0.5), (0.35, 0.3, 0.28), (0.08, 0.06, 0.05)),
    ((0.85, 0.65, 0.5), (0.75, 0.35, 0.75), (0.15, 0.15, 0.2), (0.85, 0.7, 0.3)),
    ((0.45, 0.3, 0.22), (0.95, 0.85, 0.25), (0.25, 0.35, 0.6), (0.12, 0.08, 0.06)),
]

RING_RADIUS = 1.7  # metres; the trigger is a little wider than the painted ring
DISC_Y = 0.045  # metres; the disc spans 0.04..0.05


def delivery_point():
    """A painted ring with a beacon above it and two customer figures beside it, one of whom
    waits there (Deliver picks)."""
    a, b = CUSTOMER_LOOKS[0], CUSTOMER_LOOKS[1]
    return {"name": "DeliveryPoint", "tag": "DeliverPoint", "components": [
        {"type": "CapsuleCollider", "isTrigger": True, "radius": RING_RADIUS + 0.2, "height": 6,
         "center": [0, 1.0, 0]},
        {"type": "Deliver", "Customers": ["Customer1", "Customer2"]}],
        "children": [
            # Clear of the road's top (0.01) and its dashes (0.02): a see-through disc shows its
            # lower face, and one lying on the road flickers in stripes with it.
            part("Disc", (0, DISC_Y, 0), "cylinder", (RING_RADIUS * 2, 0.01, RING_RADIUS * 2),
                 (1.0, 0.85, 0.2, 0.3), detail=32, castShadows=False),
            {"name": "Ring", "position": [0, 0.04, 0], "components": [
                {"type": "MeshRenderer", "shape": "torus", "size": [RING_RADIUS * 2, 0.25, RING_RADIUS * 2],
                 "detail": 40, "castShadows": False,
                 "materials": [{"color": [1.0, 0.85, 0.15], "emission": [0.5, 0.4, 0.05, 1]}]}]},
            {"name": "Beacon", "position": [0, 3.4, 0], "components": [{"type": "Spinner", "degreesPerSecond": 90, "decorative": True}],
             "children": [{"name": "Arrow", "rotation": [180, 0, 0], "components": [
                 {"type": "MeshRenderer", "shape": "cone", "size": [0.7, 0.9, 0.7], "detail": 4,
                  "materials": [{"color": [1.0, 0.8, 0.1], "emission": [0.45, 0.35, 0.0, 1]}]}]}]},
            customer_figure("Customer1", *a, pos=(RING_RADIUS + 0.7, 0, 0.3)),
            customer_figure("Customer2", *b, pos=(RING_RADIUS + 0.7, 0, -0.3)),
        ]}


def cool_zone(size=(8, 12)):
    """A blue area the rider rides through, with a freezer kiosk at its edge."""
    w, d = size
    return {"name": "CoolZone", "tag": "CoolPoint", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [w, 3, d], "center": [0, 1.5, 0]}],
        "children": [
            part("Area", (0, 0.025, 0), "box", (w, 0.02, d), (0.3, 0.65, 1.0, 0.5), castShadows=False),
            part("Edge", (0, 0.02, 0), "box", (w + 0.4, 0.015, d + 0.4), (0.85, 0.95, 1.0, 0.6),
                 castShadows=False),
            {"name": "Frost", "position": [0, 0.1, 0], "components": [particles(
                playOnAwake=True, loop=True, rate=30, lifetime=2.2, speed=0.6, spread=30,
                radius=min(w, d) * 0.45, startColor=[0.85, 0.95, 1, 0.9], endColor=[1, 1, 1, 0],
                startSize=0.16, endSize=0.05)]},
            scenery({"name": "Kiosk", "position": [w / 2 + 1.4, 0, 0], "rotation": [0, -90, 0], "components": [
                {"type": "BoxCollider", "size": [2.2, 2.6, 1.4], "center": [0, 1.3, 0]}],
             "children": [
                part("Freezer", (0, 0.55, 0), "roundedBox", (2.0, 1.1, 1.2), (0.95, 0.97, 1.0), radius=0.08),
                part("Lid", (0, 1.13, 0), "box", (1.9, 0.06, 1.1), (0.55, 0.8, 1.0, 0.7)),
                part("Stripe", (0, 0.55, 0.61), "box", (2.0, 0.25, 0.02), (0.2, 0.5, 0.95)),
                part("PostL", (-0.9, 1.6, -0.45), "cylinder", (0.08, 1.4, 0.08), (0.8, 0.8, 0.85)),
                part("PostR", (0.9, 1.6, -0.45), "cylinder", (0.08, 1.4, 0.08), (0.8, 0.8, 0.85)),
                part("Sign", (0, 2.45, -0.45), "roundedBox", (2.2, 0.55, 0.12), (0.2, 0.5, 0.95), radius=0.05),
                # On the board's face toward the zone (local +z), turned to read from there.
                {"name": "SignText", "position": [0, 2.45, -0.38], "rotation": [0, 180, 0], "components": [
                    {"type": "TextMesh", "text": "ICE COLD", "characterSize": 0.28, "color": [1, 1, 1, 1]}]},
             ]}),
        ]}


def tree(name, pos, h=3.4, kind=0):
    """A tree that sheds leaves when hit."""
    greens = [[(0.22, 0.6, 0.3), (0.3, 0.7, 0.36)], [(0.35, 0.62, 0.22), (0.45, 0.72, 0.28)]][kind % 2]
    return {"name": name, "tag": "Tree", "position": list(pos), "components": [
        {"type": "CapsuleCollider", "radius": 0.28, "height": h, "center": [0, h / 2, 0]}],
        "children": [
            scenery(part("Trunk", (0, h * 0.25, 0), "cylinder", (0.34, h * 0.5, 0.34), (0.45, 0.3, 0.18), detail=7)),
            scenery(part("Leaves", (0, h * 0.62, 0), "cone", (2.0, h * 0.55, 2.0), greens[0], detail=8)),
            scenery(part("LeavesTop", (0, h * 0.9, 0), "cone", (1.35, h * 0.42, 1.35), greens[1], detail=8)),
            {"name": "FallingLeaves", "position": [0, h * 0.7, 0], "rotation": [180, 0, 0], "components": [
                particles(bursts=[[0, 40]], duration=1, lifetime=1.8, speed=1.2, spread=70, radius=0.8,
                          gravity=0.12, startColor=[0.35, 0.7, 0.25, 1], endColor=[0.7, 0.6, 0.2, 0],
                          startSize=0.14, endSize=0.1)]},
        ]}


def payment_effects():
    """The three payment bursts; they ride along with the vehicle so they burst at the rider."""
    def fx(name, colours, count, size):
        return {"name": name, "position": [0, 1.6, 0], "components": [particles(
            bursts=[[0, count]], duration=1, lifetime=1.1, speed=4, spread=55, gravity=0.35,
            startColor=colours[0], endColor=colours[1], startSize=size, endSize=size * 0.3, additive=True)]}
    return [fx("SuperPart", ([1.0, 0.85, 0.2, 1], [1.0, 0.4, 0.7, 0]), 70, 0.22),
            fx("WowPart", ([0.5, 0.9, 1.0, 1], [1.0, 1.0, 1.0, 0]), 45, 0.2),
            fx("NotBadPart", ([0.9, 0.9, 0.9, 1], [0.6, 0.6, 0.6, 0]), 25, 0.16)]


def coin_part():
    return {"name": "CoinPart", "components": [particles(
        playOnAwake=True, bursts=[[0, 30]], duration=0.5, lifetime=0.5, speed=5, spread=35, gravity=0.8,
        startColor=[1.0, 0.85, 0.2, 1], endColor=[1.0, 0.7, 0.1, 1], startSize=0.2, endSize=0.16)]}


# ---------------------------------------------------------------- customer clips

def customer_clips():
    """Readable at a glance: waving, staggering, shaking the head, a happy jump."""
    return {
        "Call": {"wrap": "loop", "length": 0.8, "tracks": [
            {"path": "Figure/ArmR", "rotation": [[0, 0, 0, 150], [0.2, 0, 0, 115], [0.4, 0, 0, 150],
                                                 [0.6, 0, 0, 115], [0.8, 0, 0, 150]]},
            {"path": "Figure/Head", "rotation": [[0, 0, 0, 0], [0.4, 0, 0, -8], [0.8, 0, 0, 0]]}]},
        "CycleHit": {"wrap": "once", "length": 0.8, "tracks": [
            {"path": "Figure", "rotation": [[0, 0, 0, 0], [0.15, -24, 0, 10], [0.35, 12, 0, -8],
                                            [0.55, -6, 0, 4], [0.8, 0, 0, 0]]},
            {"path": "Figure/ArmL", "rotation": [[0, 0, 0, 0], [0.15, 0, 0, -70], [0.8, 0, 0, 0]]},
            {"path": "Figure/ArmR", "rotation": [[0, 0, 0, 0], [0.15, 0, 0, 70], [0.8, 0, 0, 0]]}]},
        "Reject": {"wrap": "once", "length": 1.0, "tracks": [
            {"path": "Figure/Head", "rotation": [[0, 0, 0, 0], [0.2, 0, -30, 0], [0.45, 0, 30, 0],
                                                 [0.7, 0, -30, 0], [1, 0, 0, 0]]},
            {"path": "Figure/ArmL", "rotation": [[0, 0, 0, 0], [0.2, 0, 0, -25], [0.8, 0, 0, -25], [1, 0, 0, 0]]},
            {"path": "Figure/ArmR", "rotation": [[0, 0, 0, 0], [0.2, 0, 0, 25], [0.8, 0, 0, 25], [1, 0, 0, 0]]}]},
        "Appreciate": {"wrap": "once", "length": 0.6, "tracks": [
            {"path": "Figure", "position": [[0, 0, 0, 0], [0.2, 0, 0.4, 0], [0.4, 0, 0, 0], [0.5, 0, 0.15, 0],
                                            [0.6, 0, 0, 0]]},
            {"path": "Figure/ArmL", "rotation": [[0, 0, 0, 0], [0.2, 0, 0, -160], [0.6, 0, 0, -160]]},
            {"path": "Figure/ArmR", "rotation": [[0, 0, 0, 0], [0.2, 0, 0, 160], [0.6, 0, 0, 160]]}]},
    }


def clip_text(clip):
    """One track per line, as the hand-written clips are laid out."""
    lines = ["{", '  "wrap": "%s",' % clip["wrap"], '  "length": %s,' % clip["length"], '  "tracks": [']
    tracks = [("    " + json.dumps(t)) for t in clip["tracks"]]
    lines.append(",\n".join(tracks))
    lines += ["  ]", "}", ""]
    return "\n".join(lines)


def write_kit():
    write("prefabs/LevelKit.json", level_kit())
    write("prefabs/DeliveryPoint.json", delivery_point())
    write("prefabs/CoolZone.json", cool_zone())
    write("prefabs/CoinPart.json", coin_part())
    for name, clip in customer_clips().items():
        write("anim/clips/%s.json" % name, None, clip_text(clip))
