#!/usr/bin/env python3
"""Checks that a generator in tools/ reproduces the files committed under assets/.

Every tools/make_*.py takes `--out DIR` and writes there what it writes into assets/ by
default, at the same relative paths (docs/content.md). This runs one generator into a fresh
folder and compares each file it wrote with the committed one.
Usage: generators.py SOURCE_DIR tools/make_NAME.py
"""
import filecmp
import pathlib
import subprocess
import sys
import tempfile


def main():
    root = pathlib.Path(sys.argv[1]).resolve()
    tool = root / sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="cc-gen-") as out:
        run = subprocess.run([sys.executable, str(tool), "--out", out],
                             capture_output=True, text=True, cwd=out)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            print(f"{tool.name} failed; a generator must accept --out DIR (docs/content.md)")
            return 1
        written = sorted(p for p in pathlib.Path(out).rglob("*") if p.is_file())
        if not written:
            print(f"{tool.name} --out {out} wrote nothing there; it must write under --out")
            return 1
        stale = []
        for p in written:
            rel = p.relative_to(out)
            committed = root / "assets" / rel
            if not committed.is_file():
                stale.append(f"assets/{rel} is not committed")
            elif not filecmp.cmp(p, committed, shallow=False):
                stale.append(f"assets/{rel} differs from what {tool.name} writes")
        for s in stale:
            print(s)
        if stale:
            print(f"run `python3 tools/{tool.name}` and commit what it writes")
            return 1
        print(f"{tool.name}: {len(written)} file(s) match")
        return 0


if __name__ == "__main__":
    sys.exit(main())
