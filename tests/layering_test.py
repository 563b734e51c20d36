#!/usr/bin/env python3
"""The include check on small made-up trees: each case is one file and whether it breaks the
layering. Usage: layering_test.py (the checker is found next to this file)."""
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import layering  # noqa: E402

ENGINE = {"core": [], "render": ["core"], "app": ["core", "render"]}
GAME = {"common": ["app"], "ads": ["app", "common"], "level": ["app", "common", "ads"],
        "game": ["app", "common", "ads", "level"]}

# (file, its include, faults expected)
CASES = [
    ("src/level/A.cpp", "ads/B.h", 0),             # down the game's order
    ("src/level/A.cpp", "common/B.h", 0),          # down two steps
    ("src/level/A.cpp", "platform/render/B.h", 0),  # the engine
    ("src/ads/A.cpp", "level/B.h", 1),             # up the game's order
    ("src/common/A.h", "ads/B.h", 1),              # the helpers know no component
    ("src/level/A.cpp", "game/B.h", 1),            # the composition root
    ("tests/ads/ATest.cpp", "level/B.h", 1),       # a folder's tests keep its order
    ("tests/game/ATest.cpp", "level/B.h", 0),      # the root's tests use it all
    ("tests/platform/core/ATest.cpp", "common/B.h", 1),
    ("src/platform/core/A.cpp", "platform/render/B.h", 1),
    ("src/platform/render/A.cpp", "level/B.h", 1),
    ("src/extra/A.cpp", "common/B.h", 1),          # a folder missing from the table
]


def main():
    failed = 0
    for path, inc, expected in CASES:
        with tempfile.TemporaryDirectory() as tmp:
            root = pathlib.Path(tmp)
            for folder in ("src/platform/core", "src/level"):
                (root / folder).mkdir(parents=True)
            f = root / path
            f.parent.mkdir(parents=True, exist_ok=True)
            f.write_text(f'#include "{inc}"\n')
            faults = layering.check(root, ENGINE, GAME)
            if len(faults) != expected:
                failed += 1
                print(f"FAIL {path} including {inc}: expected {expected} fault(s), got {faults}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases right")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
