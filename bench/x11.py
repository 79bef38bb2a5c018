"""Just enough of the X11 protocol to close a window as a window manager's
close button does (a WM_DELETE_WINDOW message), on an Xvfb with no window
manager: the bench closes the clock to its tray that way."""

import os
import socket
import struct


class Connection:
    def __init__(self, display):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(f"/tmp/.X11-unix/X{display}")
        # Little-endian, protocol 11.0, no authorisation (a local Xvfb).
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._read(8)
        if head[0] != 1:
            raise RuntimeError("the X server refused the connection")
        rest = self._read(struct.unpack("<H", head[6:8])[0] * 4)
        vendor_length, _, screens, formats = struct.unpack("<HHBB", rest[16:22])
        offset = 32 + (vendor_length + 3) // 4 * 4 + 8 * formats
        self.root = struct.unpack("<I", rest[offset:offset + 4])[0]

    def _read(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise RuntimeError("the X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        head = self._read(32)
        if head[0] == 0:
            raise RuntimeError(f"X error {head[1]}")
        extra = struct.unpack("<I", head[4:8])[0] * 4
        return head + self._read(extra)

    def atom(self, name):
        data = name.encode()
        pad = (4 - len(data) % 4) % 4
        self.sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + (len(data) + pad) // 4, len(data))
                          + data + b"\0" * pad)
        return struct.unpack("<I", self._reply()[8:12])[0]

    def children(self, window):
        self.sock.sendall(struct.pack("<BxHI", 15, 2, window))
        reply = self._reply()
        count = struct.unpack("<H", reply[16:18])[0]
        return list(struct.unpack(f"<{count}I", reply[32:32 + 4 * count]))

    def name(self, window):
        # GetProperty WM_NAME (atom 39) of any type, up to 1 KiB.
        self.sock.sendall(struct.pack("<BBHIIIII", 20, 0, 6, window, 39, 0, 0, 256))
        reply = self._reply()
        length = struct.unpack("<I", reply[16:20])[0]
        return reply[32:32 + length].decode("latin-1")

    def delete_window(self, window):
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        # A round trip, so the message has left before we go.
        self.atom("WM_PROTOCOLS")

    def close(self):
        self.sock.close()


def close_window_named(display, title):
    """Sends WM_DELETE_WINDOW to every top-level window called `title`; how many."""
    connection = Connection(display)
    try:
        closed = 0
        for window in connection.children(connection.root):
            if connection.name(window) == title:
                connection.delete_window(window)
                closed += 1
        return closed
    finally:
        connection.close()


def free_display():
    """A display number no X server uses, away from :0 and :99."""
    numbers = list(range(100, 1000))
    rng = int.from_bytes(os.urandom(2), "little")
    for i in range(len(numbers)):
        n = numbers[(rng + i) % len(numbers)]
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return n
    raise RuntimeError("no free display number")
