#!/usr/bin/env python3
"""Cold start to the first painted frame, and to the face from a cached bundle.

Each run starts the clock on a fresh home seeded by bench_startup_seed (terms
accepted, a fixed address, that place's bundle cached; every outside service
a closed port) and times, from the moment the process is started, the
clock's own lines "first frame painted" (the window on screen) and "clock
painted" (the first frame after the controller is attached: the face from
the cache). Under Xvfb at 1280x860 on a free display, and offscreen; beside
a minimal Qt Quick window's first frame. With --baseline, a second build
(the program before a change) alternates with the first.

  bench/startup.py BUILD_DIR [--baseline BUILD_DIR] [--runs 7]
"""

import argparse
import os
import shutil
import statistics

from common import Program, fresh_home, load_average, seed, xvfb


def run(binary, env, face=True):
    program = Program([binary], env)
    try:
        first = program.wait_for("first frame painted")
        shown = program.wait_for("clock painted") if face and first is not None else None
    finally:
        program.stop()
    return first, shown


def one(build, platform, display, minimal=False):
    root, env = fresh_home()
    env["QT_QPA_PLATFORM"] = platform
    if display is not None:
        env["DISPLAY"] = f":{display}"
    try:
        if minimal:
            return run(os.path.join(build, "bench", "bench_minimal_window"), env, face=False)
        seed(build, env)
        return run(os.path.join(build, "src", "sorvane"), env)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def show(label, firsts, faces):
    def cell(values):
        if not values:
            return "none seen"
        return (f"median {statistics.median(values):4.0f} ms "
                f"(min {min(values):4.0f}, max {max(values):4.0f}, n={len(values)})")
    line = f"{label:28} first frame {cell(firsts)}"
    if faces is not None:
        line += f"; face {cell(faces)}"
    print(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--baseline")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    builds = [("after", args.build)]
    if args.baseline:
        builds.insert(0, ("before", args.baseline))
    figures = {}

    def note(key, first, face):
        firsts, faces = figures.setdefault(key, ([], []))
        if first is not None:
            firsts.append(first * 1000)
        if face is not None:
            faces.append(face * 1000)

    loads = [load_average()]
    with xvfb() as (display, _):
        for _ in range(args.runs):
            for name, build in builds:
                note((name, "xcb"), *one(build, "xcb", display))
                note((name, "offscreen"), *one(build, "offscreen", None))
            note(("minimal", "xcb"), *one(args.build, "xcb", display, minimal=True))

    print(f"From exec, {args.runs} runs each, a cached bundle; Xvfb 1280x860 and offscreen.")
    print(f"Before: {loads[0]}; after: {load_average()}.")
    for name, _ in builds:
        for platform in ("xcb", "offscreen"):
            firsts, faces = figures.get((name, platform), ([], []))
            show(f"{name}, {platform}", firsts, faces)
    firsts, _ = figures.get(("minimal", "xcb"), ([], []))
    show("minimal window, xcb", firsts, None)


if __name__ == "__main__":
    main()
