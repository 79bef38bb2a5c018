"""What the start-up and idle measurements share: a fresh home, an X server
of our own, and the clock started in them."""

import os
import shutil
import signal
import subprocess
import tempfile
import time
from contextlib import contextmanager


def fresh_home():
    """A home with its own XDG folders and a private runtime folder."""
    root = tempfile.mkdtemp(prefix="sorvane-bench-")
    env = dict(os.environ)
    for name in ("DBUS_SESSION_BUS_ADDRESS", "HALVORO_PHONE", "SORVANE_MAPS_KEY"):
        env.pop(name, None)
    env.update({
        "HOME": root,
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "QTWEBENGINE_DISABLE_SANDBOX": "1",
        # No network: every outside address points at a closed local port.
        "http_proxy": "http://127.0.0.1:9", "https_proxy": "http://127.0.0.1:9",
        "ASAN_OPTIONS": "detect_leaks=0",
    })
    for folder in ("config", "data", "cache", "runtime"):
        os.makedirs(os.path.join(root, folder), mode=0o700)
    return root, env


@contextmanager
def xvfb(display, width=1440, height=900):
    """An X server on :display whose screen is kept in a file (fbdir)."""
    fbdir = tempfile.mkdtemp(prefix="sorvane-fb-")
    server = subprocess.Popen(
        ["Xvfb", f":{display}", "-screen", "0", f"{width}x{height}x24", "-fbdir", fbdir,
         "-nolisten", "tcp"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 30
    while not os.path.exists(f"/tmp/.X11-unix/X{display}"):
        if time.monotonic() > deadline or server.poll() is not None:
            raise RuntimeError("Xvfb did not start")
        time.sleep(0.05)
    try:
        yield os.path.join(fbdir, "Xvfb_screen0")
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()
        shutil.rmtree(fbdir, ignore_errors=True)


class Clock:
    """The clock started on a home; lines of its output are read as they come."""

    def __init__(self, binary, env, args=()):
        self.started = time.monotonic()
        self.process = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def wait_for(self, text, limit=60):
        """Seconds from the start until a line containing `text`; None if none came."""
        deadline = time.monotonic() + limit
        for line in self.process.stdout:
            if text in line:
                return time.monotonic() - self.started
            if time.monotonic() > deadline:
                break
        return None

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
