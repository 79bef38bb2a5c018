#!/usr/bin/env python3
"""Idle CPU over one minute and resident memory of the running clock.

The clock runs under Xvfb on a fresh home: once as a new user sees it (the
consent card) and once on a seeded home (the face ticking every second).
After it has settled for 15 s, its CPU time is read from /proc at the start
and the end of a minute; its resident memory (with any helper processes it
started) at the end.

  bench/idle.py BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import time

from common import Clock, fresh_home, xvfb

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def family(pid):
    """The process and all its descendants."""
    pids, frontier = [pid], [pid]
    while frontier:
        parent = frontier.pop()
        try:
            with open(f"/proc/{parent}/task/{parent}/children") as children:
                kids = [int(k) for k in children.read().split()]
        except OSError:
            kids = []
        pids += kids
        frontier += kids
    return pids


def rss_mb(pid):
    total = 0
    for member in family(pid):
        try:
            with open(f"/proc/{member}/status") as status:
                for line in status:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total / 1024


def measure(build, label, seed):
    root, env = fresh_home()
    env["QT_QPA_PLATFORM"] = "xcb"
    env["DISPLAY"] = ":98"
    if seed:
        subprocess.run([os.path.join(build, "bench", "bench_startup_seed")], env=env, check=True)
    clock = Clock(os.path.join(build, "src", "sorvane"), env)
    try:
        if clock.wait_for("first frame painted") is None:
            print(f"{label}: the clock did not paint")
            return
        time.sleep(15)
        pid = clock.process.pid
        before = sum(cpu_seconds(p) for p in family(pid))
        time.sleep(60)
        after = sum(cpu_seconds(p) for p in family(pid))
        print(f"{label}: idle CPU {100 * (after - before) / 60:.2f} % of one core over 60 s; "
              f"resident memory {rss_mb(pid):.0f} MB")
    finally:
        clock.stop()
        shutil.rmtree(root, ignore_errors=True)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    with xvfb(98):
        measure(build, "consent card (fresh home)", seed=False)
        measure(build, "clock face (seeded home)", seed=True)


if __name__ == "__main__":
    main()
