#!/usr/bin/env python3
"""What the running clock costs while nobody touches it: processor time,
frames drawn and resident memory, under Xvfb at 1280x860, beside a minimal
Qt Quick window measured in the same run.

Each measurement starts the program on a fresh home and an X server of its
own, lets it settle, then reads its processor time (with any helper
processes it started) from /proc over a window of time, counts the frames
the scene graph reports drawing meanwhile, and reads its resident memory at
the end. Measured, in this order, each round:

  the face             seeded home (terms accepted, New York, a cached bundle),
                       every outside service a closed port
  the full face        the same with local stand-ins for the forecast and the
                       alerts, so the wind badge rocks and the alerts ticker runs
  closed to the tray   the full face after its window was closed
  minimal window       one line sweeping at 22 Hz, software renderer

Frames are counted from the scene graph's timing log, one line per frame,
which costs the program processor time of its own; so processor time and
memory come from a run without that log, and frames from a second, shorter
run with it.

With --baseline, the same measurements of a second build (the program
before a change) alternate with the first, so both see the same machine.
Figures are medians over the rounds.

  bench/idle.py BUILD_DIR [--baseline BUILD_DIR] [--rounds 3] [--seconds 60]
"""

import argparse
import os
import shutil
import statistics
import time

from common import FakeServices, Program, fresh_home, load_average, seed, xvfb
from x11 import close_window_named


def measure_window(program, seconds, count_frames):
    """Processor time and memory over a window of time; with `count_frames`
    (the program logs its frames), the frames drawn and nothing else."""
    start = time.monotonic()
    before = program.cpu_seconds()
    time.sleep(seconds)
    end = time.monotonic()
    if count_frames:
        return {"fps": program.frames_between(start, end) / (end - start)}
    used = program.cpu_seconds() - before
    return {"cpu": 100 * used / (end - start), "rss": program.rss_mb()}


def run_clock(build, services, seconds, settle, tray, count_frames=False):
    """The face (full with `services`), and closed to the tray after it."""
    results = {}
    root, env = fresh_home(services)
    seed(build, env)
    with xvfb() as (display, _):
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = f":{display}"
        clock = Program([os.path.join(build, "src", "sorvane")], env, count_frames=count_frames)
        try:
            first = clock.wait_for("first frame painted")
            face = clock.wait_for("clock painted")
            if first is None or face is None:
                print(f"  {build}: the clock did not paint")
                return results
            time.sleep(settle)
            shown = measure_window(clock, seconds, count_frames)
            shown["first"] = first * 1000
            shown["face"] = face * 1000
            shown["webengine"] = clock.mapped("libQt6WebEngineCore")
            renderer = clock.line_with("drawing with the")
            shown["renderer"] = renderer.split("drawing with the", 1)[1].strip() if renderer else "OpenGL"
            results["face"] = shown
            if tray:
                # The clock has more than one top-level window of that name.
                if close_window_named(display, "Sorvane") < 1:
                    print(f"  {build}: no window to close")
                    return results
                time.sleep(min(settle, 5))
                results["tray"] = measure_window(clock, seconds, count_frames)
        finally:
            clock.stop()
            shutil.rmtree(root, ignore_errors=True)
    return results


def run_minimal(build, seconds, settle, count_frames=False):
    root, env = fresh_home()
    with xvfb() as (display, _):
        env["QT_QPA_PLATFORM"] = "xcb"
        env["DISPLAY"] = f":{display}"
        window = Program([os.path.join(build, "bench", "bench_minimal_window")], env,
                         count_frames=count_frames)
        try:
            first = window.wait_for("first frame painted")
            if first is None:
                print("  the minimal window did not paint")
                return {}
            time.sleep(settle)
            result = measure_window(window, seconds, count_frames)
            result["first"] = first * 1000
            return {"face": result}
        finally:
            window.stop()
            shutil.rmtree(root, ignore_errors=True)


def median(samples, key):
    values = [s[key] for s in samples if key in s]
    return statistics.median(values) if values else None


def show(label, samples):
    if not samples:
        print(f"{label:34} (no figures)")
        return
    def cell(key, fmt):
        value = median(samples, key)
        return format(value, fmt) if value is not None else "—"
    extra = ""
    if any("webengine" in s for s in samples):
        extra = "; web engine " + ("loaded" if any(s.get("webengine") for s in samples)
                                   else "not loaded")
    if any("renderer" in s for s in samples):
        extra += f"; renderer {samples[0]['renderer']}"
    print(f"{label:34} {cell('cpu', '6.2f')} %  {cell('fps', '5.1f')} fps  "
          f"{cell('rss', '4.0f')} MB  first frame {cell('first', '5.0f')} ms  "
          f"face {cell('face', '5.0f')} ms  (n={len(samples)}){extra}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--baseline")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--settle", type=float, default=15)
    args = parser.parse_args()

    builds = [("after", args.build)]
    if args.baseline:
        builds.insert(0, ("before", args.baseline))
    figures = {}
    loads = [load_average()]
    services = FakeServices()
    try:
        for round_ in range(args.rounds):
            print(f"round {round_ + 1} of {args.rounds}", flush=True)
            def note(key, timed, counted):
                """One round's figures: `timed` without the frame log, the
                frames from `counted`."""
                if "face" in timed:
                    figure = dict(timed["face"])
                    figure.update({k: v for k, v in counted.get("face", {}).items() if k == "fps"})
                    figures.setdefault(key, []).append(figure)

            frame_seconds = min(args.seconds, 20)
            for name, build in builds:
                face = run_clock(build, None, args.seconds, args.settle, tray=False)
                counted = run_clock(build, None, frame_seconds, args.settle, tray=False,
                                    count_frames=True)
                note((name, "the face"), face, counted)
                full = run_clock(build, services, args.seconds, args.settle, tray=True)
                counted = run_clock(build, services, frame_seconds, args.settle, tray=True,
                                    count_frames=True)
                note((name, "the full face"), full, counted)
                if "tray" in full:
                    note((name, "closed to the tray"), {"face": full["tray"]},
                         {"face": counted.get("tray", {})})
            minimal = run_minimal(args.build, args.seconds, args.settle)
            counted = run_minimal(args.build, frame_seconds, args.settle, count_frames=True)
            note(("", "minimal window, line at 22 Hz"), minimal, counted)
    finally:
        services.close()
    loads.append(load_average())

    print()
    print(f"Medians over {args.rounds} rounds; CPU as % of one core over {args.seconds:.0f} s "
          f"after {args.settle:.0f} s of settling, without the frame log; frames over "
          f"{min(args.seconds, 20):.0f} s of a run with it; Xvfb 1280x860.")
    print(f"Before: {loads[0]}; after: {loads[1]}.")
    for name, build in builds:
        for what in ("the face", "the full face", "closed to the tray"):
            show(f"{what} ({name})", figures.get((name, what), []))
    show("minimal window, line at 22 Hz", figures.get(("", "minimal window, line at 22 Hz"), []))


if __name__ == "__main__":
    main()
