"""What the start-up and idle measurements share: a fresh home, an X server
of our own on a free display, local stand-ins for the weather and alerts
services, and a program started in them whose output is read as it comes."""

import datetime
import http.server
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time
from contextlib import contextmanager

from x11 import free_display

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(os.path.dirname(HERE), "tests", "fixtures")
TICKS = os.sysconf("SC_CLK_TCK")

# Every outside service the clock may ask; a closed local port answers none.
ENDPOINTS = ("SERVER", "OPENMETEO", "WEATHERGOV", "ENVCANADA", "USGS", "NASASDO", "GOOGLEMAPS",
             "ALQURAN", "PLANETARIUM")
CLOSED = "http://127.0.0.1:9"


def fresh_home(services=None):
    """A home with its own XDG folders and a private runtime folder. Every
    outside address points at a closed local port, or at `services` (a
    FakeServices) for the weather and alerts."""
    root = tempfile.mkdtemp(prefix="sorvane-bench-")
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "HALVORO_PHONE", "SORVANE_GOOGLE_MAPS_KEY",
                 "QT_QUICK_BACKEND", "QMLSCENE_DEVICE", "QSG_RHI_BACKEND", "LIBGL_ALWAYS_SOFTWARE",
                 "QT_LOGGING_RULES", "SESSION_MANAGER"):
        env.pop(name, None)
    env.update({
        "HOME": root,
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "QTWEBENGINE_DISABLE_SANDBOX": "1",
        "no_proxy": "127.0.0.1,localhost",
        "ASAN_OPTIONS": "detect_leaks=0",
    })
    for name in ENDPOINTS:
        env[f"SORVANE_ENDPOINT_{name}"] = CLOSED
    if services is not None:
        for name in ("OPENMETEO", "WEATHERGOV", "USGS", "GOOGLEMAPS"):
            env[f"SORVANE_ENDPOINT_{name}"] = services.url
        # The place's country (which alerts service to ask) comes from the
        # maps service, which needs a key; this one only reaches the stand-in.
        env["SORVANE_GOOGLE_MAPS_KEY"] = "bench-local-stand-in"
    for folder in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(root, folder), mode=0o700)
    return root, env


def seed(build, env):
    """Terms accepted, a fixed place (New York) and its bundle cached."""
    seeder = os.path.join(build, "bench", "bench_startup_seed")
    subprocess.run([seeder], env=env, check=True, stdout=subprocess.DEVNULL)


class FakeServices:
    """The forecast (wind and all), the weather alerts, the earthquakes and
    the maps service's place and zone, answered locally with the tests'
    fixtures moved to today, so the clock shows the full face: the wind badge
    rocking and the alerts ticker running. Pictures are not served."""

    def __init__(self):
        services = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = services.answer(self.path)
                if body is None:
                    self.send_error(404)
                    return
                self.send_response(200)
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def answer(self, path):
        now = datetime.datetime.now(datetime.timezone.utc)
        if path.startswith("/v1/forecast"):
            with open(os.path.join(FIXTURES, "network", "openmeteo_forecast.json")) as f:
                forecast = json.load(f)
            days = len(forecast["daily"]["time"])
            forecast["daily"]["time"] = [(now.date() + datetime.timedelta(days=i)).isoformat()
                                         for i in range(days)]
            forecast["current"]["time"] = now.strftime("%Y-%m-%dT%H:00")
            return json.dumps(forecast).encode()
        if path.startswith("/alerts/active"):
            def alert(n, event, severity, headline):
                return {"id": f"urn:oid:bench.{n}", "type": "Feature", "properties": {
                    "id": f"urn:oid:bench.{n}", "event": event, "severity": severity,
                    "headline": headline, "areaDesc": "New York",
                    "onset": (now - datetime.timedelta(hours=1)).isoformat(),
                    "effective": (now - datetime.timedelta(hours=1)).isoformat(),
                    "expires": (now + datetime.timedelta(hours=12)).isoformat(),
                    "ends": (now + datetime.timedelta(hours=12)).isoformat()}}
            return json.dumps({"type": "FeatureCollection", "features": [
                alert(1, "Wind Advisory", "Moderate", "Wind Advisory until 8 PM EST"),
                alert(2, "Flood Watch", "Moderate", "Flood Watch from this evening through Sunday"),
            ]}).encode()
        fixtures = {
            "/fdsnws/event/1/query": ("local", "usgs_empty.json"),
            "/maps/api/geocode/json": ("local", "builder", "ny_reverse_geocode.json"),
            "/maps/api/timezone/json": ("network", "maps", "timezone.json"),
            "/maps/api/streetview/metadata": ("network", "maps", "zero_results.json"),
        }
        for prefix, parts in fixtures.items():
            if path.startswith(prefix):
                with open(os.path.join(FIXTURES, *parts), "rb") as f:
                    return f.read()
        return None

    def close(self):
        self.server.shutdown()
        self.server.server_close()


@contextmanager
def xvfb(width=1280, height=860):
    """An X server on a free display whose screen is kept in a file (fbdir);
    yields (display number, screen file)."""
    for _ in range(5):
        display = free_display()
        fbdir = tempfile.mkdtemp(prefix="sorvane-fb-")
        server = subprocess.Popen(
            ["Xvfb", f":{display}", "-screen", "0", f"{width}x{height}x24", "-fbdir", fbdir,
             "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while not os.path.exists(f"/tmp/.X11-unix/X{display}"):
            if time.monotonic() > deadline or server.poll() is not None:
                break
            time.sleep(0.05)
        if server.poll() is None and os.path.exists(f"/tmp/.X11-unix/X{display}"):
            break
        # Another server took the number meanwhile: another one.
        server.kill()
        server.wait()
        shutil.rmtree(fbdir, ignore_errors=True)
    else:
        raise RuntimeError("Xvfb did not start")
    try:
        yield display, os.path.join(fbdir, "Xvfb_screen0")
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
        shutil.rmtree(fbdir, ignore_errors=True)


# One line per frame drawn, from the scene graph's own timing log.
FRAME_LOGGING = "qt.scenegraph.time.renderloop.debug=true"
FRAME_LINE = re.compile(r"frame rendered", re.IGNORECASE)


class Program:
    """A program started on a home; its output lines are read as they come
    (so it never blocks on a full pipe), with the moment each came."""

    def __init__(self, args, env, count_frames=False):
        env = dict(env)
        if count_frames:
            env["QT_LOGGING_RULES"] = FRAME_LOGGING
        self.started = time.monotonic()
        self.process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True, bufsize=1)
        self.lines = []
        self.frames = []
        self.changed = threading.Condition()
        self.readers = [threading.Thread(target=self._read, args=(stream,), daemon=True)
                        for stream in (self.process.stdout, self.process.stderr)]
        for reader in self.readers:
            reader.start()

    def _read(self, stream):
        for line in stream:
            at = time.monotonic()
            with self.changed:
                if FRAME_LINE.search(line):
                    self.frames.append(at)
                self.lines.append((at, line.rstrip("\n")))
                self.changed.notify_all()

    def wait_for(self, text, limit=60):
        """Seconds from the start until a line containing `text`; None if none came."""
        deadline = time.monotonic() + limit
        seen = 0
        with self.changed:
            while True:
                for at, line in self.lines[seen:]:
                    if text in line:
                        return at - self.started
                seen = len(self.lines)
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    return None
                self.changed.wait(min(left, 0.5))

    def line_with(self, text):
        with self.changed:
            for _, line in self.lines:
                if text in line:
                    return line
        return None

    def frames_between(self, start, end):
        with self.changed:
            return sum(1 for at in self.frames if start <= at < end)

    def family(self):
        """The process and all its descendants."""
        pids, frontier = [self.process.pid], [self.process.pid]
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

    def cpu_seconds(self):
        total = 0
        for pid in self.family():
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                total += (int(fields[11]) + int(fields[12])) / TICKS
            except OSError:
                pass
        return total

    def rss_mb(self):
        total = 0
        for pid in self.family():
            try:
                with open(f"/proc/{pid}/status") as status:
                    for line in status:
                        if line.startswith("VmRSS:"):
                            total += int(line.split()[1])
            except OSError:
                pass
        return total / 1024

    def mapped(self, name):
        """Whether a library whose file name contains `name` is mapped."""
        try:
            with open(f"/proc/{self.process.pid}/maps") as maps:
                return any(name in line for line in maps)
        except OSError:
            return False

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for reader in self.readers:
            reader.join(5)


def load_average():
    """The machine's load (1, 5, 15 minutes), printed beside the figures:
    other work on the machine moves them."""
    return "load average " + ", ".join(f"{value:.2f}" for value in os.getloadavg())
