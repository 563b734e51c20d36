#!/usr/bin/env python3
"""Checks every #include against the layer tables that CMakeLists.txt builds (build/layers.txt
for the engine, build/game-layers.txt for the game's folders).

The build already refuses an include of a folder a library does not link; this also covers
headers that no source includes yet, and the tests:
- a file in src/platform/<folder> includes only its own folder and the folders it may use
  (directly or through them), and never the game;
- a file in a game folder src/<folder> includes the engine, its own folder and the game folders
  it may use, so the game's folders have an order as the engine's do;
- the engine's tests (tests/platform) do not include the game, and the tests of a game folder
  (tests/<folder>) include nothing above what that folder may use, save the composition root's
  tests (tests/game), which may use it all.
Usage: layering.py SOURCE_DIR LAYERS_FILE GAME_LAYERS_FILE
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_table(path):
    uses = {}
    for line in pathlib.Path(path).read_text().splitlines():
        if ":" in line:
            name, deps = line.split(":", 1)
            uses[name.strip()] = deps.split()
    return uses


def closure(uses, name):
    seen, todo = set(), list(uses.get(name, []))
    while todo:
        d = todo.pop()
        if d not in seen:
            seen.add(d)
            todo.extend(uses.get(d, []))
    return seen


def includes(path):
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            yield number, m.group(1)


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".hpp", ".cpp"))


def check(root, uses, game):
    faults = []
    platform = root / "src" / "platform"
    for folder in sorted(p for p in platform.iterdir() if p.is_dir()):
        name = folder.name
        if name not in uses:
            faults.append(f"src/platform/{name}: not in the layer table; add a "
                          f"cc_engine_library({name} USES ...) line to CMakeLists.txt")
            continue
        allowed = closure(uses, name) | {name}
        for path in sources(folder):
            rel = path.relative_to(root)
            for number, inc in includes(path):
                parts = inc.split("/")
                if parts[0] != "platform" or len(parts) < 3:
                    faults.append(f"{rel}:{number}: the engine includes \"{inc}\"; it knows "
                                  "nothing of the game")
                elif parts[1] not in allowed:
                    faults.append(f"{rel}:{number}: {name} may not include \"{inc}\" "
                                  f"({name} may use: {' '.join(sorted(allowed - {name})) or 'nothing'})")
    faults += check_game(root, game)
    tests = root / "tests" / "platform"
    for path in sources(tests) if tests.is_dir() else []:
        for number, inc in includes(path):
            if inc.split("/")[0] in game:
                faults.append(f"{path.relative_to(root)}:{number}: an engine test includes "
                              f"\"{inc}\"; game tests live under tests/<game folder>")
    return faults


def check_game(root, game):
    faults = []
    src = root / "src"
    for folder in sorted(p for p in src.iterdir() if p.is_dir() and p.name != "platform"):
        if folder.name not in game:
            faults.append(f"src/{folder.name}: not in the game's layer table; add a "
                          f"cc_game_library({folder.name} USES ...) line to CMakeLists.txt")
    for name in sorted(game):
        allowed = closure(game, name) | {name}
        # The engine is "app" in the table: a game folder may include any engine header.
        for top in (root / "src" / name, root / "tests" / name):
            for path in sources(top) if top.is_dir() else []:
                for number, inc in includes(path):
                    first = inc.split("/")[0]
                    if first in game and first not in allowed:
                        faults.append(f"{path.relative_to(root)}:{number}: {name} may not include "
                                      f"\"{inc}\" ({name} may use: "
                                      f"{' '.join(sorted((allowed & set(game)) - {name})) or 'nothing of the game'})")
    return faults


def main():
    root, layers, game = pathlib.Path(sys.argv[1]), sys.argv[2], sys.argv[3]
    faults = check(root, read_table(layers), read_table(game))
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} include(s) against the layering (see docs/architecture.md)")
        return 1
    print("every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
