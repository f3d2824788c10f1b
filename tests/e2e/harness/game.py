"""The test game (helpers/testgame): a small OpenGL program in front of kv528, fullscreen and
topmost as games make themselves, writing its frame times and the keys it receives to files.

The stacking order is read from the Win32 side: EnumWindows lists top-level windows from the
top down. Without a window manager Wine's X stacking can differ from it for windows that are not
topmost, so tests judge the screen only where both agree.
"""

import os
import subprocess

from .waiting import poll
from .wineprefix import windows_path

EXE = "testgame.exe"


class TestGame:
    __test__ = False  # not a pytest class

    def __init__(self, prefix, wintool, folder, exe_path):
        self.prefix = prefix
        self.wintool = wintool
        self.exe_path = exe_path
        self.frames_path = os.path.join(folder, "frames.txt")
        self.events_path = os.path.join(folder, "events.txt")
        self.process = None

    def start(self, *options):
        """Starts the game (options as testgame.exe takes them) and waits for its first frames."""
        for path in (self.frames_path, self.events_path):
            if os.path.exists(path):
                os.unlink(path)
        command = ["wine", self.exe_path, *options, "--frames", windows_path(self.frames_path),
                   "--events", windows_path(self.events_path)]
        self.wintool.wait_desktop()
        self.process = subprocess.Popen(command, env=self.prefix.env(), stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        poll(lambda: self.frame_count() >= 10, 30, 0.1, "the game's first frames")
        return self

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def _lines(self, path):
        try:
            with open(path) as f:
                text = f.read()
        except FileNotFoundError:
            return []
        lines = text.splitlines()
        if not text.endswith("\n"):
            lines = lines[:-1]  # still being written
        return [line.split() for line in lines if line.strip()]

    def frames(self):
        """(frame, start_us, duration_us) for each frame drawn so far."""
        return [tuple(int(v) for v in line) for line in self._lines(self.frames_path) if len(line) == 3]

    def frame_count(self):
        return len(self.frames())

    def events(self):
        """(time_us, what, value or None) for each event so far."""
        out = []
        for line in self._lines(self.events_path):
            out.append((int(line[0]), line[1], line[2] if len(line) > 2 else None))
        return out

    def keys(self):
        return [int(value) for _, what, value in self.events() if what == "key"]

    def window(self):
        """The game's visible top-level window as the helper describes it (None while there is none)."""
        windows = [w for w in self.wintool.windows(exe=EXE) if w["class"] == "Kv528TestGame"]
        return windows[0] if windows else None

    def wait_topmost(self, timeout=10):
        """The game's window once it has made itself topmost."""
        def probe():
            window = self.window()
            return window if window and window["topmost"] else None
        return poll(probe, timeout, 0.1, "the game topmost")


def stacking(wintool):
    """The visible top-level windows from the top down (Win32 order), as the helper describes them."""
    return wintool.windows(visible=True)


def order_of(windows, *hwnds):
    """The places of the given windows in a top-down list (None for a window not in it)."""
    index = {w["hwnd"]: i for i, w in enumerate(windows)}
    return [index.get(h) for h in hwnds]
