#!/usr/bin/env python3
"""Cold start to the first painted frame, with a cached bundle.

Each run starts the clock on a fresh home seeded by bench_startup_seed (terms
accepted, a fixed address, that place's bundle cached) and times, from the
moment the process is started, the clock's own lines "first frame painted"
(the window on screen) and "clock painted" (the first frame after the
controller is attached, with the cached face). Offscreen and under Xvfb.

  bench/startup.py BUILD_DIR [runs]
"""

import os
import shutil
import statistics
import subprocess
import sys

from common import Clock, fresh_home, xvfb


def run(build, env):
    root = env["HOME"]
    subprocess.run([os.path.join(build, "bench", "bench_startup_seed")], env=env, check=True)
    clock = Clock(os.path.join(build, "src", "sorvane"), env)
    try:
        first = clock.wait_for("first frame painted")
        face = clock.wait_for("clock painted")
    finally:
        clock.stop()
        shutil.rmtree(root, ignore_errors=True)
    return first, face


def measure(build, runs, platform, display=None):
    firsts, faces = [], []
    for _ in range(runs):
        root, env = fresh_home()
        env["QT_QPA_PLATFORM"] = platform
        if display is not None:
            env["DISPLAY"] = f":{display}"
        first, face = run(build, env)
        if first is not None:
            firsts.append(first * 1000)
        if face is not None:
            faces.append(face * 1000)
    def show(values):
        if not values:
            return "none seen"
        return (f"median {statistics.median(values):.0f} ms "
                f"(min {min(values):.0f}, max {max(values):.0f}, n={len(values)})")
    print(f"{platform}: first frame {show(firsts)}; cached face {show(faces)}")


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    measure(build, runs, "offscreen")
    with xvfb(97):
        measure(build, runs, "xcb", display=97)


if __name__ == "__main__":
    main()
