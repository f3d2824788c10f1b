"""A private Xvfb display with a picture on its root window: one per test, showing
the known test pattern; the benchmark and the README's screenshots start theirs
here too."""

import os
import subprocess
import time

from PIL import Image

from . import pattern, pictures
from .waiting import poll


class Display:
    def __init__(self, workdir, width, height, depth=24):
        self.workdir = workdir
        self.width = width
        self.height = height
        self.depth = depth
        self.number = None
        self._server = None
        self.picture = None

    @property
    def name(self):
        return f":{self.number}"

    def env(self, **extra):
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        env.update(extra)
        return env

    def start(self):
        read_end, write_end = os.pipe()
        # -displayfd lets the server pick a free display number itself, so
        # tests that run at the same time cannot collide.
        self._server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{self.width}x{self.height}x{self.depth}",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reply:
            text = reply.readline().strip()
        if not text:
            raise RuntimeError("Xvfb did not start")
        self.number = int(text)
        return self

    def stop(self):
        if self._server and self._server.poll() is None:
            self._server.terminate()
            try:
                self._server.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self._server.kill()
                self._server.wait()

    def run(self, *args, check=True, timeout=20, text=False):
        return subprocess.run(list(args), env=self.env(), check=check, timeout=timeout,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=text)

    def show_known_picture(self):
        """Puts the test pattern on the root window and checks that the screen shows it."""
        if self.depth >= 24:
            return self.show_picture(pattern.make(self.width, self.height))
        # A shallower screen shows the picture in the colours it has: from
        # then on the known picture is what the screen shows.
        drawn = pattern.make(self.width, self.height)
        self._put_on_root_window(drawn)
        self.picture = poll(lambda: self._close_to(drawn), 10, 0.2, f"known picture on the {self.depth}-bit screen")
        return self.picture

    def show_picture(self, picture):
        """Puts an RGB picture of the screen's size on the root window of a 24-bit screen and waits until
        the screen shows it, pixel for pixel."""
        self.picture = picture
        self._put_on_root_window(picture)
        poll(lambda: self.matches_known_picture(), 10, 0.2, "the picture on the screen")
        return self.picture

    def _put_on_root_window(self, picture):
        path = os.path.join(self.workdir, "root-window.png")
        picture.save(path)
        # display exits with 1 even when the background was set: the screen check decides.
        self.run("display", "-window", "root", path, check=False)

    def _close_to(self, drawn):
        shot = self.screenshot()
        return shot if pictures.mean_abs_error(shot, drawn) < 12 else None

    def matches_known_picture(self):
        shot = self.screenshot()
        return shot.tobytes() == self.picture.tobytes()

    def screenshot(self, path=None):
        path = path or os.path.join(self.workdir, f"screen-{time.monotonic_ns()}.png")
        self.run("import", "-window", "root", path)
        with Image.open(path) as shot:
            return shot.convert("RGB")

    # Real input through the X server.
    def pointer_to(self, x, y):
        self.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def click(self, x, y, button=1):
        self.pointer_to(x, y)
        self.run("xdotool", "click", str(button))

    def key(self, *names):
        self.run("xdotool", "key", *names)
        self.run("xdotool", "keyup", *names)

    def pointer(self):
        out = self.run("xdotool", "getmouselocation", "--shell").stdout.decode()
        values = dict(line.split("=", 1) for line in out.split())
        return int(values["X"]), int(values["Y"])

    # What X knows of the program's windows.
    def visible_windows(self, window_class):
        result = self.run("xdotool", "search", "--onlyvisible", "--class", window_class, check=False)
        return [int(w) for w in result.stdout.split()]

    def geometry(self, window):
        """(x, y, width, height) of an X window as xwininfo reports it (negative y as is)."""
        out = self.run("xwininfo", "-id", str(window)).stdout.decode()
        values = {}
        for line in out.splitlines():
            line = line.strip()
            for key, label in (("x", "Absolute upper-left X:"), ("y", "Absolute upper-left Y:"),
                               ("w", "Width:"), ("h", "Height:")):
                if line.startswith(label):
                    values[key] = int(line[len(label):].strip())
        return values["x"], values["y"], values["w"], values["h"]
