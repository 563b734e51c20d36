#!/usr/bin/env python3
"""Writes the front-end scenes (start-up, menu, loading, bicycle carousel, level grid, settings,
store) into assets/scenes/ and puts them at the head of assets/scenes/list.json. Edit the numbers
here, run it, and commit the outputs. `--check` writes nothing and fails when a committed file
differs from what this script would write."""
import copy
import json
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "assets"))
SCENES = os.path.join(ROOT, "scenes")

FRONT = ["Startup", "Menu", "Loading", "VehicleSel", "LevelSelection", "Settings", "Store"]
LEVELS = 15        # buttons on the level grid
BICYCLES = 5

# The palette of every screen.
INK = [0.13, 0.16, 0.27, 1]
CREAM = [1.0, 0.97, 0.9, 0.97]
WHITE = [1, 1, 1, 1]
GREEN = [0.22, 0.74, 0.42, 1]
ORANGE = [0.98, 0.55, 0.16, 1]
PINK = [0.94, 0.36, 0.52, 1]
BLUE = [0.2, 0.5, 0.9, 1]
PURPLE = [0.52, 0.38, 0.86, 1]
GREY = [0.55, 0.58, 0.66, 1]
LOCKED = [0.36, 0.4, 0.5, 1]
STAR_OFF = [0.05, 0.06, 0.15, 0.35]  # a star not earned yet; the game lights earned ones
CLICK_KEYS_BACK = ["escape", "ac back", "pad b"]  # Escape, the Android back key, a controller's B

outputs = {}


def scene(name, objects, settings=None):
    doc = {"objects": objects}
    if settings:
        doc["settings"] = settings
    outputs[f"scenes/{name}.json"] = doc


# ---------------------------------------------------------------- the world

def camera(pos, rot, fov=50):
    return {"name": "Main Camera", "tag": "MainCamera", "position": pos, "rotation": rot,
            "components": [{"type": "Camera", "fieldOfView": fov}]}


def environment(sky_top=(0.32, 0.6, 0.95), horizon=(0.9, 0.95, 1.0), fog=(0.86, 0.92, 0.99),
                fog_start=18, fog_end=70):
    return [
        {"name": "Environment", "components": [{
            "type": "Environment", "skyTop": list(sky_top), "skyHorizon": list(horizon),
            "ground": [0.5, 0.58, 0.42], "ambient": 0.6, "fog": True, "fogColor": list(fog),
            "fogStart": fog_start, "fogEnd": fog_end}]},
        {"name": "Sun", "position": [0, 10, 0], "rotation": [50, -35, 0], "components": [{
            "type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88], "intensity": 1.05,
            "shadows": True}]},
    ]


def mesh(name, shape, size, color, pos=(0, 0, 0), rot=(0, 0, 0), **extra):
    c = {"type": "MeshRenderer", "shape": shape, "size": list(size), "materials": [{"color": color}]}
    c.update(extra)
    return {"name": name, "position": list(pos), "rotation": list(rot), "components": [c]}


def tree(name, x, z, h=1.0):
    return {"name": name, "position": [x, 0, z], "scale": [h, h, h], "children": [
        mesh("Trunk", "cylinder", (0.18, 0.8, 0.18), [0.5, 0.34, 0.2], (0, 0.4, 0), detail=8),
        mesh("Leaves", "cone", (1.1, 1.6, 1.1), [0.24, 0.6, 0.3], (0, 1.5, 0), detail=9),
        mesh("Top", "cone", (0.8, 1.1, 0.8), [0.3, 0.68, 0.34], (0, 2.1, 0), detail=9)]}


def ground(road_along_x=True):
    items = [mesh("Grass", "box", (80, 0.2, 60), [0.45, 0.7, 0.36], (0, -0.1, 10), castShadows=False)]
    if road_along_x:
        items.append(mesh("Road", "box", (80, 0.02, 2.4), [0.34, 0.35, 0.4], (0, 0.01, 0), castShadows=False))
        items.append(mesh("Kerb", "box", (80, 0.06, 0.12), [0.95, 0.95, 0.92], (0, 0.03, 1.26),
                          castShadows=False))
        for i in range(-12, 13):
            items.append(mesh(f"Dash{i + 12}", "box", (1.0, 0.021, 0.1), [0.97, 0.95, 0.85],
                              (i * 3.0, 0.012, 0), castShadows=False))
    return {"name": "Scenery", "children": items}


def scenery_trees(spots):
    return {"name": "Trees", "children": [tree(f"Tree{i + 1}", x, z, h) for i, (x, z, h) in enumerate(spots)]}


def bicycle_model(k, name_prefix=None, moving=True):
    """The visible parts of bicycle k, taken from the ridden bicycle's prefab: frame, rider,
    crank, fork and both wheels, without its body, contacts or controller. Its root stands on
    the ground at y = 0, facing +z."""
    prefab = json.load(open(os.path.join(ROOT, "prefabs", "Bicycle.json")))
    parts = {c["name"]: c for c in prefab["children"]}
    chassis = copy.deepcopy(parts["Chassis"])
    for group in chassis["children"]:
        if group["name"] in ("BodyParts", "FrontParts"):
            for i, part in enumerate(group["children"]):
                part["active"] = i == k - 1
    kids = {c["name"]: c for c in chassis["children"]}
    rider, crank = kids["Rider"], kids["Crank"]
    # The rider pedals whenever its animator runs.
    for c in rider["components"]:
        if c["type"] == "Animator":
            c["speed"] = 1
            c["enabled"] = moving
    for c in crank["components"]:
        c["enabled"] = moving
    hubs = {n: parts[n]["position"] for n in ("FrontHubL", "RearHubL")}
    wheels = []
    for wheel, hub, n in (("FrontWheel", "FrontHubL", 1), ("RearWheel", "RearHubL", 2)):
        w = copy.deepcopy(parts[wheel])
        w["components"] = [{"type": "RotateTyte", "enabled": moving}]
        w["position"] = [0, hubs[hub][1], hubs[hub][2]]
        wheels.append(w)
    head = copy.deepcopy(parts["Head"])
    p = name_prefix or f"Player{k}"
    rider["name"] = p
    crank["name"] = f"Peddle{k}"
    wheels[0]["name"], wheels[1]["name"] = f"{p}Tyre1", f"{p}Tyre2"
    radius = 0.34
    lift = radius - hubs["FrontHubL"][1]
    return {"name": "Model", "position": [0, lift, 0], "children": [chassis, head] + wheels}


# ---------------------------------------------------------------- the screen

def rect(anchor=(0.5, 0.5), pivot=None, size=(100, 100), stretch=None):
    if stretch:
        return {"type": "ScreenRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                "sizeDelta": list(stretch)}
    return {"type": "ScreenRect", "anchorMin": list(anchor), "anchorMax": list(anchor),
            "pivot": list(pivot or anchor), "sizeDelta": list(size)}


def image(sprite, color, sliced=False, raycast=True, **extra):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    if sliced:
        c["imageType"] = "Sliced"
    c.update(extra)
    return c


def text(value, size, color=WHITE, align="MiddleCenter", bold=True, shadow=True, **extra):
    c = {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "bold": bold,
         "wrap": False}
    if shadow:
        c["shadow"] = True
        c["shadowColor"] = [0, 0, 0, 0.35]
    c.update(extra)
    return c


def ui(name, anchor, pos, size, components=(), children=(), pivot=None, active=True, scale=None):
    o = {"name": name, "position": [pos[0], pos[1], 0], "components": [rect(anchor, pivot, size)] + list(components),
         "children": list(children)}
    if not active:
        o["active"] = False
    if scale:
        o["scale"] = scale
    return o


def label(name, anchor, pos, size, value, font, color=WHITE, align="MiddleCenter", pivot=None, **extra):
    return ui(name, anchor, pos, size, [text(value, font, color, align, **extra)], pivot=pivot)


def calls(target, component, method):
    return [{"target": target, "component": component, "method": method}]


def button(name, anchor, pos, size, color, caption, target, component, method, font=30, keys=None,
           sprite="Pill", icon=None, icon_size=None, active=True, pivot=None):
    comps = [image(sprite, color, sliced=sprite in ("Pill", "RoundedRect", "Panel")),
             {"type": "Button", "onClick": calls(target, component, method)}]
    if keys:
        comps.append({"type": "KeyBinding", "keys": keys})
    kids = []
    if sprite in ("Pill", "RoundedRect"):
        kids.append(ui("Shine", (0.5, 1), (0, -6), (size[0] - 24, size[1] * 0.32),
                       [image("Pill", [1, 1, 1, 0.18], sliced=True, raycast=False)], pivot=(0.5, 1)))
    if icon:
        s = icon_size or size[1] * 0.55
        ix = -size[0] / 2 + s / 2 + 22 if caption else 0
        kids.append(ui("Icon", (0.5, 0.5), (ix, 0), (s, s), [image(icon, WHITE, raycast=False, preserveAspect=True)]))
    if caption:
        off = (size[1] * 0.55) / 2 + 8 if icon else 0
        kids.append(label("Caption", (0.5, 0.5), (off, 0), (size[0], size[1]), caption, font))
    return ui(name, anchor, pos, size, comps, kids, pivot=pivot, active=active)


def panel(name, anchor, pos, size, color=CREAM, children=(), pivot=None):
    """A card and, drawn before it, its drop shadow (two siblings)."""
    shadow = ui(name + "Shadow", anchor, (pos[0], pos[1] - 7), (size[0] + 8, size[1] + 8),
                [image("Panel", [0, 0, 0, 0.2], sliced=True, raycast=False)], pivot=pivot)
    return [shadow, ui(name, anchor, pos, size, [image("Panel", color, sliced=True, raycast=False)],
                       list(children), pivot=pivot)]


def canvas(name, children, sort=0, survive=False, components=()):
    o = {"name": name, "components": [{"type": "Canvas", "sortOrder": sort}, {"type": "ScreenRect"}] + list(components),
         "children": children}
    if survive:
        o["survive"] = True
    return o


def title_block(anchor, pos, big=64, subtitle="Deliver every scoop before it melts!"):
    return ui("TitleBlock", anchor, pos, (720, 170), [image("Panel", [0.13, 0.16, 0.27, 0.0], sliced=True, raycast=False)], [
        label("Title", (0.5, 1), (0, -10), (720, 90), "CONE COURIER", big, WHITE, outline=True,
              outlineColor=[0.85, 0.28, 0.42, 1]),
        label("Tagline", (0.5, 1), (0, -100), (720, 40), subtitle, 24, [1, 0.98, 0.9, 1], bold=False),
    ], pivot=anchor)


def back_button(name, target, component, method, caption="HOME"):
    return button(name, (0, 1), (40, -34), (190, 80), BLUE, caption, target, component, method, font=26,
                  keys=CLICK_KEYS_BACK, icon="ArrowLeft", pivot=(0, 1))


# ---------------------------------------------------------------- start-up

def startup():
    fill_track = ui("FillTrack", (0.5, 0), (0, 70), (560, 26), [image("Pill", [1, 1, 1, 0.35], sliced=True, raycast=False)])
    objects = [
        {"name": "GSConfig", "components": [{"type": "GSConfig"}]},
        {"name": "CameraPivot", "position": [0, 0, 0], "components": [{"type": "Spinner", "degreesPerSecond": 14}],
         "children": [camera([0, 1.25, -5.6], [4, 0, 0])]},
        *environment(),
        ground(road_along_x=False),
        scenery_trees([(-4, 5, 1.2), (3.5, 6, 1.0), (6, -2, 1.3), (-6, -3, 0.9), (0, -7, 1.1), (-3, 9, 1.4)]),
        {"name": "Bicycle", "rotation": [0, 0, 0], "children": [bicycle_model(1, "Rider")]},
        canvas("SplashCanvas", [
            title_block((0.5, 1), (0, -40), big=84, subtitle="Ice creams on two wheels"),
            fill_track,
            label("Hint", (0.5, 0), (0, 30), (900, 30), "Hold PEDAL to ride, stop by a customer to serve", 20,
                  [1, 1, 1, 0.92], bold=False),
        ]),
        # The advertising controller and the progress fill live on from here; the fill starts
        # empty and lies over the track above.
        # Ad unit ids of the stand-in test network; a real network's ids replace them here.
        # Banner positions are codes: 3 top-right, 2 top-left.
        {"name": "AdsController", "survive": True, "components": [{
            "type": "AdsController_Single",
            "interstitialAd_ID": "test/interstitial", "_rewarded_VideoAd_ID": "test/rewarded",
            "_rewarded_interstitialAd_ID": "test/rewarded-interstitial", "rectBannerAd_ID": "test/rectangle",
            "Right_bannerAd_ID": "test/banner-right", "Right_BannerPosition": 3,
            "Left_bannerAd_ID": "test/banner-left", "Left_BannerPosition": 2,
            "appOpenAd_ID": "test/app-open"}]},
        canvas("StartupFill", [
            ui("Fill", (0.5, 0), (0, 70), (552, 18),
               [image("Pill", [1.0, 0.82, 0.3, 1], raycast=False, imageType="Filled", fillMethod="Horizontal",
                      fillAmount=0)]),
        ], sort=50, survive=True, components=[
            {"type": "ImageFillControllernew", "fillImage": "StartupFill/Fill#Image", "fillingTime": 2}]),
    ]
    scene("Startup", objects)


# ---------------------------------------------------------------- main menu

def menu():
    world = [
        camera([0, 1.55, -6.2], [8, 0, 0], fov=50),
        *environment(),
        ground(road_along_x=True),
        scenery_trees([(-7, 6, 1.3), (-3.5, 8, 1.0), (4.5, 7, 1.2), (8.5, 4, 1.4), (11, 9, 1.1), (-10, 3, 1.2),
                       (1, 12, 1.5)]),
        {"name": "Turntable", "position": [2.4, 0, 0.6], "rotation": [0, -70, 0],
         "components": [{"type": "Spinner", "degreesPerSecond": 18}],
         "children": [bicycle_model(1, "Rider")]},
        # The menu decorations, standing in the world above the bicycle.
        {"name": "Flavours", "position": [2.4, 2.55, 0.6], "components": [
            {"type": "SpriteRenderer", "sprite": "Cone2", "height": 0.8},
            {"type": "type1Script", "arrowImg": "FlavourArrow",
             "type1SpirteList": ["Cone1", "Cone2", "Cone3", "Cone4"]}]},
        {"name": "FlavourArrow", "position": [0.6, 2.55, 0.6], "rotation": [0, 0, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "ArrowRight", "height": 0.32, "color": [1, 1, 1, 0.95]}]},
        {"name": "Badge", "position": [3.3, 3.1, 0.6], "components": [
            {"type": "SpriteRenderer", "sprite": "Star", "height": 0.45, "color": [1, 0.85, 0.25, 1]},
            {"type": "type2script"}]},
        {"name": "Sparkle", "position": [2.4, 3.0, 0.7], "components": [
            {"type": "type3Script", "type3Spark1": "Spark1", "type3Spark2": "Spark2", "MGIcon": "Flavours"}]},
        {"name": "Spark1", "position": [1.2, 2.6, 0.7], "components": [
            {"type": "SpriteRenderer", "sprite": "Spark", "height": 0.28, "color": [1, 1, 0.85, 1], "additive": True}]},
        {"name": "Spark2", "position": [3.5, 2.6, 0.7], "components": [
            {"type": "SpriteRenderer", "sprite": "Spark", "height": 0.28, "color": [1, 0.9, 1, 1], "additive": True}]},
        {"name": "SpinningCoin", "position": [4.0, 1.9, 0.6], "components": [
            {"type": "SpriteRenderer", "sprite": "CoinSpin1", "height": 0.5},
            {"type": "type4Script", "type4SpirteList": [f"CoinSpin{i}" for i in range(1, 6)]}]},
        {"name": "Music", "components": [{"type": "AudioSource", "clip": "MenuMusic", "loop": True,
                                          "playOnAwake": True, "volume": 1.0, "mix": "Music",
                                          "spatial": False}]},
    ]
    mm = "MainMenu"
    ui_root = canvas("MenuCanvas", [
        title_block((0, 1), (60, -40)),
        button("PlayButton", (0, 0.5), (60, -10), (360, 116), GREEN, "PLAY", mm, "MainMenu", "PlayBtn",
               font=48, icon="Play", keys=["return"], pivot=(0, 0.5)),
        button("Store", (0, 0.5), (60, -150), (172, 84), ORANGE, "STORE", mm, "MainMenu", "StoreBtn", font=24,
               icon="Coin", pivot=(0, 0.5)),
        button("Settings", (0, 0.5), (248, -150), (172, 84), PURPLE, "SETUP", mm, "MainMenu", "SettingBtn",
               font=24, icon="Star", pivot=(0, 0.5)),
        button("mGames", (1, 0), (-40, 36), (250, 80), PINK, "MORE GAMES", mm, "MainMenu", "MoreGames", font=22,
               icon="Heart", pivot=(1, 0)),
    ])
    objects = [{"name": mm, "components": [{"type": "MainMenu", "PlayButton": "MenuCanvas/PlayButton",
                                           "mGames": "MenuCanvas/mGames", "Settings": "MenuCanvas/Settings",
                                           "Store": "MenuCanvas/Store", "Title": "MenuCanvas/TitleBlock"}]}] + world + [ui_root]
    scene("Menu", objects)


# ---------------------------------------------------------------- loading

def loading():
    wheel = bicycle_model(1)["children"][2]  # the front wheel
    wheel = copy.deepcopy(wheel)
    wheel["name"] = "Wheel"
    wheel["components"] = []
    wheel["position"] = [0, 0, 0]
    wheel["rotation"] = [0, 90, 0]
    wheel["scale"] = [1.7, 1.7, 1.7]
    objects = [
        {"name": "Loading", "components": [{"type": "Loading", "Loader": "LoadingCanvas/Loader",
                                            "LoaderImg": ["Loader1", "Loader2", "Loader3", "Loader4"],
                                            "LoaderColor": [0.86, 0.27, 0.42, 1]}]},
        camera([0, 0, -5], [0, 0, 0], fov=50),
        *environment(sky_top=(0.98, 0.6, 0.55), horizon=(1.0, 0.86, 0.7), fog=(1, 0.9, 0.8)),
        {"name": "Backdrop", "position": [0, -0.55, 1.2], "components": [
            {"type": "SpriteRenderer", "sprite": "Circle", "height": 3.6, "color": [1, 1, 1, 0.3]}]},
        {"name": "Rotater", "position": [0, -0.55, 0], "components": [
            {"type": "loadRotater", "bg": "Backdrop", "loadingTxt": "Caption#TextMesh"}], "children": [wheel]},
        {"name": "Caption", "position": [0, -1.65, 0], "components": [
            {"type": "TextMesh", "text": "Loading.", "characterSize": 0.36, "color": [1, 1, 1, 1], "bold": True,
             "anchor": "MiddleCenter"}]},
    ]
    objects.append(canvas("LoadingCanvas", [
        label("Brand", (0.5, 1), (0, -50), (800, 70), "CONE COURIER", 52, WHITE, outline=True,
              outlineColor=[0.85, 0.28, 0.42, 1]),
        ui("Loader", (0.5, 0.5), (0, 110), (150, 150), [image("Loader2", WHITE, raycast=False, preserveAspect=True)]),
        label("Tip", (0.5, 0), (0, 40), (1000, 30), "Tip: shade keeps your ice cream cold", 22, [1, 1, 1, 0.9],
              bold=False),
    ]))
    scene("Loading", objects)


# ---------------------------------------------------------------- bicycle carousel

PARK_X = 11.69412


def vehicle_sel():
    objects = [
        camera([0, 1.25, -5.2], [4, 0, 0], fov=40),
        *environment(),
        ground(road_along_x=True),
        scenery_trees([(-6, 5, 1.3), (-2.5, 7, 1.1), (2, 6.5, 1.2), (5.5, 5, 1.4), (9, 7, 1.0), (-9, 6, 1.2),
                       (13, 6, 1.3), (-13, 5, 1.1)]),
    ]
    for k in range(1, BICYCLES + 1):
        objects.append({"name": f"Vehicle{k}", "position": [0 if k == 1 else PARK_X, 0, 0], "rotation": [0, -90, 0],
                        "children": [bicycle_model(k)]})
    v = "VehicleSel"
    cv = "SelCanvas"
    fields = {"type": "VehicleSel"}
    for k in range(1, BICYCLES + 1):
        base = f"Vehicle{k}/Model"
        fields[f"Vehicle{k}"] = f"Vehicle{k}"
        fields[f"Player{k}"] = f"{base}/Chassis/Player{k}#Animator"
        fields[f"Peddle{k}"] = f"{base}/Chassis/Peddle{k}#Animation"
        fields[f"Player{k}Tyre1"] = f"{base}/Player{k}Tyre1#RotateTyte"
        fields[f"Player{k}Tyre2"] = f"{base}/Player{k}Tyre2#RotateTyte"
    fields.update({
        "CycleSpecs": f"{cv}/CycleSpecs", "SpecsTexs": [f"StatsCard{k}" for k in range(1, BICYCLES + 1)],
        "NextBtn": f"{cv}/NextBtn", "PrevBtn": f"{cv}/PrevBtn", "ContinueBtn": f"{cv}/ContinueBtn",
        "BuyBtn": f"{cv}/BuyBtn", "Lock": f"{cv}/Lock", "Title": f"{cv}/Header", "StoreBtn": f"{cv}/StoreBtn",
        "HomeBtn": f"{cv}/HomeBtn", "Cash": f"{cv}/Wallet/Cash",
        "MoneyAvail": f"{cv}/Wallet/MoneyAvail", "PriceLable": f"{cv}/PriceLable", "Notice": f"{cv}/Notice#Text"})
    objects.insert(0, {"name": v, "components": [fields]})
    ui_root = canvas(cv, [
        ui("Header", (0.5, 1), (0, -36), (380, 64), [image("Pill", [0.13, 0.16, 0.27, 0.72], sliced=True, raycast=False)],
           [label("Caption", (0.5, 0.5), (0, 0), (380, 64), "CHOOSE YOUR BICYCLE", 24)], pivot=(0.5, 1)),
        back_button("HomeBtn", v, "VehicleSel", "_HomeBtn"),
        button("StoreBtn", (1, 1), (-40, -126), (190, 80), ORANGE, "STORE", v, "VehicleSel", "_StoreBtn", font=24,
               icon="Plus", pivot=(1, 1)),
        ui("Wallet", (1, 1), (-40, -36), (320, 78), [image("Pill", [0.13, 0.16, 0.27, 0.72], sliced=True, raycast=False)], [
            ui("Cash", (0, 0.5), (12, 0), (58, 58), [image("Coin", [1, 0.8, 0.22, 1], raycast=False)], pivot=(0, 0.5)),
            ui("MoneyAvail", (0, 0.5), (82, 0), (230, 78),
               [text("0", 38, WHITE, "MiddleLeft", bestFit=True, minFontSize=16)], pivot=(0, 0.5)),
        ], pivot=(1, 1)),
        ui("CycleSpecs", (0, 1), (40, -132), (320, 194), [image("StatsCard1", WHITE, raycast=False, preserveAspect=True)],
           pivot=(0, 1)),
        ui("Lock", (0.5, 0.5), (0, 60), (120, 140), [image("Padlock", [1, 1, 1, 0.95], raycast=False, enabled=False)]),
        button("PrevBtn", (0.5, 0.5), (-330, -40), (104, 104), [0.13, 0.16, 0.27, 0.8], None, v, "VehicleSel",
               "_PrevBtn", sprite="RoundArrowLeft", keys=["left"]),
        button("NextBtn", (0.5, 0.5), (330, -40), (104, 104), [0.13, 0.16, 0.27, 0.8], None, v, "VehicleSel",
               "_NextBtn", sprite="RoundArrowRight", keys=["right"]),
        ui("PriceLable", (0.5, 0), (0, 150), (520, 60), [text("", 38, [1, 0.92, 0.4, 1], outline=True,
                                                             outlineColor=[0.1, 0.1, 0.2, 0.9], bestFit=True,
                                                             minFontSize=16)]),
        # What a press that cannot be done means (BUY without the coins).
        ui("Notice", (0.5, 0), (0, 214), (900, 48), [text("", 28, WHITE, enabled=False, outline=True,
                                                           outlineColor=[0.55, 0.12, 0.1, 0.95])]),
        button("BuyBtn", (0.5, 0), (0, 40), (320, 100), ORANGE, "BUY", v, "VehicleSel", "_BuyBtn", font=40,
               icon="Coin", active=False, pivot=(0.5, 0)),
        button("ContinueBtn", (0.5, 0), (0, 40), (360, 100), GREEN, "CONTINUE", v, "VehicleSel", "_ContinueBtn",
               font=38, icon="Play", keys=["return"], pivot=(0.5, 0)),
    ])
    objects.append(ui_root)
    scene("VehicleSel", objects)


# ---------------------------------------------------------------- level grid

def level_selection():
    cols, rows = 5, 3
    w, h, gap = 150, 130, 34
    grid = []
    for i in range(1, LEVELS + 1):
        c, r = (i - 1) % cols, (i - 1) // cols
        x = (c - (cols - 1) / 2) * (w + gap)
        y = ((rows - 1) / 2 - r) * (h + gap)
        colour = [GREEN, BLUE, ORANGE][r]
        grid.append(ui(f"Level{i}", (0.5, 0.5), (x, y), (w, h), [image("RoundedRect", colour, sliced=True)], [
            ui("Shine", (0.5, 1), (0, -6), (w - 20, 36), [image("Pill", [1, 1, 1, 0.2], sliced=True, raycast=False)],
               pivot=(0.5, 1)),
            label("Number", (0.5, 0.5), (0, 12), (w, h), str(i), 52),
            ui("Stars", (0.5, 0), (0, 8), (114, 34), [], [
                ui(f"Star{k}", (0.5, 0.5), ((k - 2) * 38, 0), (32, 32), [image("Star", STAR_OFF, raycast=False)])
                for k in range(1, 4)], pivot=(0.5, 0)),
            ui(f"Lock{i}", (0.5, 0.5), (0, 0), (w, h), [image("RoundedRect", LOCKED, sliced=True, raycast=False)], [
                ui("Padlock", (0.5, 0.5), (0, 2), (54, 64), [image("Padlock", [1, 1, 1, 0.9], raycast=False)]),
                label("Small", (1, 0), (-12, 8), (40, 30), str(i), 20, [1, 1, 1, 0.55], "LowerRight", pivot=(1, 0),
                      shadow=False)]),
        ]))
    ls = "LevelSelection"
    objects = [
        {"name": ls, "components": [{
            "type": "LevelSelection",
            "Level": [f"GridCanvas/Board/Grid/Level{i}" for i in range(1, LEVELS + 1)],
            "LevelLock": [f"GridCanvas/Board/Grid/Level{i}/Lock{i}" for i in range(1, LEVELS + 1)],
            "LevelStars": [f"GridCanvas/Board/Grid/Level{i}/Stars/Star{k}" for i in range(1, LEVELS + 1)
                           for k in range(1, 4)],
            "Notice": "GridCanvas/Board/Notice#Text",
            "BG": "GridCanvas/Board", "HomeBtn": "GridCanvas/HomeBtn"}]},
        camera([0, 2.2, -7], [10, 0, 0]),
        *environment(),
        ground(road_along_x=True),
        scenery_trees([(-6, 4, 1.3), (-2, 6, 1.1), (3, 5, 1.2), (7, 4, 1.4), (-9, 8, 1.2), (10, 8, 1.3)]),
        canvas("GridCanvas", [
            ui("Board", (0.5, 0.5), (0, -40), (920, 560), [image("Panel", [0.13, 0.16, 0.27, 0.78], sliced=True,
                                                                raycast=False)], [
                label("Heading", (0.5, 1), (0, -14), (900, 60), "CHOOSE A LEVEL", 36),
                ui("Grid", (0.5, 0.5), (0, -28), (900, 460), [], grid),
                ui("Notice", (0.5, 0), (0, -52), (900, 44), [text("", 28, WHITE, enabled=False, outline=True,
                                                                  outlineColor=[0.1, 0.12, 0.3, 0.95])])]),
            back_button("HomeBtn", ls, "LevelSelection", "HomeButton"),
        ]),
    ]
    scene("LevelSelection", objects)


# ---------------------------------------------------------------- settings and store

def backdrop_world(cam_pos=(0, 1.8, -6.5)):
    return [camera(list(cam_pos), [9, 0, 0]), *environment(), ground(road_along_x=True),
            scenery_trees([(-5, 4, 1.3), (-1.5, 6, 1.1), (2.5, 5, 1.2), (6, 4, 1.4), (-8, 7, 1.2), (9, 8, 1.3)]),
            {"name": "Parked", "position": [3.6, 0, 0.3], "rotation": [0, -120, 0], "children": [bicycle_model(2, "Rider", moving=False)]}]


def slider(name, setting, path, pos, width=210):
    """A settings slider. Its own element is what a finger can press: the drawn track and, at
    either end, the knob's overhang, a control's height tall; the track's fill and the knob show
    the value (SettingSlider sets both from the saved value when the screen opens)."""
    here = f"{path}/{name}"
    knob = 60
    return ui(name, (1, 1), pos, (width + knob, CONTROL), [
        image("Pill", [0, 0, 0, 0], sliced=True),
        {"type": "SettingSlider", "setting": setting, "Track": f"{here}/Track#ScreenRect",
         "Fill": f"{here}/Track/Fill#Image", "Handle": f"{here}/Knob#ScreenRect"}], [
        ui("Track", (0.5, 0.5), (0, 0), (width, 44), [image("Pill", [0.13, 0.16, 0.27, 0.16], sliced=True,
                                                            raycast=False)], [
            ui("Fill", (0.5, 0.5), (0, 0), (width, 44), [image("Pill", BLUE, sliced=True, raycast=False,
                                                               imageType="Filled", fillMethod="Horizontal")])]),
        ui("Knob", (0.5, 0.5), (0, 0), (knob, knob), [image("Circle", WHITE, raycast=False)], [
            ui("Dot", (0.5, 0.5), (0, 0), (26, 26), [image("Circle", BLUE, raycast=False)])]),
    ], pivot=(1, 0.5))


def row_label(name, y, caption, width=180):
    return label(name, (0, 1), (20, y), (width, CONTROL), caption, 24, INK, "MiddleLeft", shadow=False,
                 pivot=(0, 0.5))


# The settings board fits the shortest screen in reference pixels (a 20:9 phone: 1431 x 644) under
# the HOME button, and the narrowest (a 4:3 tablet: 1108 x 831); every control is a finger tall
# on each (on a 4:3 tablet a finger is about 75 reference pixels).
CONTROL = 76
ROW = 80        # settings rows, reference pixels apart
FIRST_ROW = -88
COLUMN_W, COLUMN_H = 500, 460


def settings():
    st = "Settings"
    board_path = "SetCanvas/Board"
    ride_path, sound_path = f"{board_path}/Riding", f"{board_path}/Sound"
    rows = [FIRST_ROW + i * -ROW for i in range(5)]
    choices = [("ButtonsChoice", "BUTTONS", "SteerButtons"), ("TiltChoice", "TILT", "SteerTilt"),
               ("WheelChoice", "WHEEL", "SteerWheel")]
    # Wide enough that "BUTTONS" keeps clear of its pill's rounded ends.
    steering = [button(n, (1, 1), (-20 - (2 - i) * 120, rows[0]), (116, CONTROL), GREY, caption, st, "RideOptions",
                       method, font=20, pivot=(1, 0.5)) for i, (n, caption, method) in enumerate(choices)]

    def column(name, x, title, children):
        return ui(name, (0.5, 1), (x, -20), (COLUMN_W, COLUMN_H), [
            image("RoundedRect", [0.13, 0.16, 0.27, 0.08], sliced=True, raycast=False)], [
            label("Title", (0.5, 1), (0, -10), (COLUMN_W - 40, 36), title, 26, PURPLE, shadow=False, pivot=(0.5, 1)),
            *children], pivot=(0.5, 1))

    riding = column("Riding", -(COLUMN_W + 20) / 2, "RIDING", [
        row_label("SteerLabel", rows[0], "STEER", 100), *steering,
        row_label("SteerFeelLabel", rows[1], "BUTTON FEEL"), slider("SteerFeel", "SteerFeel", ride_path,
                                                                   (-20, rows[1])),
        row_label("TiltFeelLabel", rows[2], "TILT FEEL"), slider("TiltFeel", "TiltFeel", ride_path, (-20, rows[2])),
        # The caption is not "SET LEVEL", which read as a game level; the note is narrow enough
        # to break into two even lines rather than leave its last word alone on the second.
        button("Calibrate", (0, 1), (20, rows[3]), (180, CONTROL), BLUE, "CALIBRATE", st, "RideOptions",
               "CalibrateTilt", font=22, pivot=(0, 0.5)),
        label("CalibrateNote", (1, 1), (-75, rows[3]), (170, CONTROL), "", 20, INK, "MiddleCenter", shadow=False,
              bold=False, pivot=(1, 0.5), wrap=True),
        row_label("LeftHandLabel", rows[4], "LEFT-HANDED"),
        button("LeftHand", (1, 1), (-20, rows[4]), (150, CONTROL), BLUE, "OFF", st, "RideOptions",
               "SwitchLeftHanded", font=24, pivot=(1, 0.5)),
    ])
    sound = column("Sound", (COLUMN_W + 20) / 2, "SOUND", [
        row_label("SoundLabel", rows[0], "SOUND"),
        ui("SoundBtn", (1, 1), (-20, rows[0]), (110, CONTROL), [
            image("SpeakerOn", BLUE, preserveAspect=True),
            {"type": "SoundOnOff", "onSprite": "SpeakerOn", "offSprite": "SpeakerOff"}], pivot=(1, 0.5)),
        row_label("MusicLabel", rows[1], "MUSIC"), slider("Music", "MusicVolume", sound_path, (-20, rows[1])),
        row_label("EffectsLabel", rows[2], "EFFECTS"), slider("Effects", "EffectsVolume", sound_path,
                                                              (-20, rows[2])),
        # Taller than a control: it breathes down to 90 % of its size (Settings::kMinPulse) and
        # stays a finger tall even then.
        button("mGames", (0.5, 1), (0, (rows[3] + rows[4]) / 2), (330, 86), PINK, "MORE GAMES", st,
               "Settings", "MoreGamesButton", font=26, icon="Heart"),
    ])
    # 56 below the middle: clear of the HOME button on the shortest screen, and as much room
    # above as below on the reference one.
    board = panel("Board", (0.5, 0.5), (0, -56), (2 * COLUMN_W + 60, COLUMN_H + 40), children=[riding, sound])
    header = ui("Header", (0.5, 1), (0, -36), (380, 78), [image("Pill", [0.13, 0.16, 0.27, 0.72], sliced=True,
                                                                raycast=False)],
                [label("Heading", (0.5, 0.5), (0, 0), (380, 78), "SETTINGS", 34)], pivot=(0.5, 1))
    objects = [{"name": st, "components": [
        {"type": "Settings", "Home": "SetCanvas/Home", "mGames": f"{sound_path}/mGames#Image",
         "Sound": f"{sound_path}/SoundBtn#Image"},
        {"type": "RideOptions", "ButtonsChoice": f"{ride_path}/ButtonsChoice#Image",
         "TiltChoice": f"{ride_path}/TiltChoice#Image", "WheelChoice": f"{ride_path}/WheelChoice#Image",
         "LeftHandText": f"{ride_path}/LeftHand/Caption#Text", "CalibrateNote": f"{ride_path}/CalibrateNote#Text",
         "chosenColor": GREEN, "otherColor": GREY}]}]
    objects += backdrop_world()
    objects.append(canvas("SetCanvas", [*board, header, back_button("Home", st, "Settings", "HomeButton")]))
    scene("Settings", objects)


def store():
    sr = "StoreScreen"
    offer = ui("Offer", (0.5, 0.5), (0, -40), (540, 300), [image("RoundedRect", [0.13, 0.16, 0.27, 0.07], sliced=True,
                                                                 raycast=False)], [
        ui("Coins", (0.5, 1), (0, -20), (80, 80), [image("Coin", [1, 0.8, 0.22, 1], raycast=False)], pivot=(0.5, 1)),
        label("OfferText", (0.5, 0.5), (0, 10), (520, 50), "watch an advertisement: +5000", 30, INK, shadow=False),
        button("RewardBtn", (0.5, 0), (0, 24), (300, 84), GREEN, "WATCH", sr, "StoreReward", "Reward", font=32,
               icon="Play", keys=["return"], pivot=(0.5, 0)),
    ])
    board = panel("Board", (0.5, 0.5), (0, -10), (660, 470), children=[
        label("Heading", (0.5, 1), (0, -26), (600, 60), "STORE", 44, INK, shadow=False),
        label("Sub", (0.5, 1), (0, -82), (600, 40), "Free coins for new bicycles", 24, [0.4, 0.43, 0.52, 1],
              bold=False, shadow=False),
        offer,
    ])
    balance = ui("Wallet", (1, 1), (-40, -36), (320, 78), [image("Pill", [0.13, 0.16, 0.27, 0.72], sliced=True,
                                                                 raycast=False)], [
        ui("Cash", (0, 0.5), (12, 0), (58, 58), [image("Coin", [1, 0.8, 0.22, 1], raycast=False)], pivot=(0, 0.5)),
        ui("Balance", (0, 0.5), (82, 0), (230, 78), [text("0", 38, WHITE, "MiddleLeft")], pivot=(0, 0.5)),
    ], pivot=(1, 1))
    notice = ui("Notice", (0.5, 0), (0, 60), (900, 48), [text("", 30, WHITE, enabled=False, outline=True,
                                                             outlineColor=[0.1, 0.12, 0.3, 0.95])])
    objects = [{"name": sr, "components": [{"type": "Store"}, {
        "type": "StoreReward", "Balance": "StoreCanvas/Wallet/Balance#Text", "Notice": "StoreCanvas/Notice#Text"}]}]
    objects += backdrop_world((0.5, 1.9, -6.8))
    objects.append(canvas("StoreCanvas", [*board, balance, notice,
                                          back_button("BackBtn", sr, "StoreReward", "BackToMain", "BACK")]))
    scene("Store", objects)


# ---------------------------------------------------------------- the scene list

def scene_list():
    path = os.path.join(SCENES, "list.json")
    current = json.load(open(path))["scenes"] if os.path.exists(path) else []
    levels = sorted((n for n in (f[:-5] for f in os.listdir(SCENES) if f.endswith(".json"))
                     if re.fullmatch(r"Level[1-9][0-9]*", n)), key=lambda n: int(n[5:]))
    rest = [n for n in current if n not in FRONT and n not in levels and os.path.exists(os.path.join(SCENES, n + ".json"))]
    outputs["scenes/list.json"] = {"scenes": FRONT + levels + rest}


def dump(doc):
    return json.dumps(doc, indent=1) + "\n"


def main():
    startup()
    menu()
    loading()
    vehicle_sel()
    level_selection()
    settings()
    store()
    scene_list()
    if "--out" in sys.argv:  # the convention of docs/content.md: write under another folder
        out = sys.argv[sys.argv.index("--out") + 1]
        for rel, doc in outputs.items():
            path = os.path.join(out, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(dump(doc))
        return 0
    check = "--check" in sys.argv[1:]
    stale = []
    for rel, doc in outputs.items():
        path = os.path.join(ROOT, rel)
        want = dump(doc)
        have = open(path).read() if os.path.exists(path) else None
        if check:
            if have != want:
                stale.append(rel)
        elif have != want:
            with open(path, "w") as f:
                f.write(want)
            print("wrote", path)
    if check and stale:
        print("out of date (run tools/make_frontend.py):", ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
