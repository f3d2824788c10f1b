"""The program under test, installed into the test's prefix and started with wine."""

import os
import shutil
import subprocess
import time

from .waiting import poll

EXE = "kv528.exe"
DIALOG_CLASS = "#32770"


class Program:
    def __init__(self, prefix, display, wintool, release_dir, folder="C:\\kv528"):
        self.prefix = prefix
        self.display = display
        self.wintool = wintool
        self.release_dir = release_dir
        self.folder = folder
        self.process = None
        self._log = None

    @property
    def unix_folder(self):
        return self.prefix.unix_path(self.folder)

    def install(self):
        """Copies the release folder into the prefix (C:\\kv528\\ by default)."""
        shutil.copytree(self.release_dir, self.unix_folder, dirs_exist_ok=True)
        return self

    @property
    def log_path(self):
        """What wine and the program printed in the latest start."""
        return os.path.join(self.prefix.root, "kv528.log")

    def start(self, pointer=None, **env):
        """Starts the program with the pointer parked away from the panel and the bar.

        `env` adds to the prefix's environment. Wine's errors are let through into the
        log, so that a program that ends early can be told why.
        """
        env.setdefault("WINEDEBUG", "-all,err+all")
        if not os.path.exists(self.unix_folder):
            self.install()
        if self._log:
            self._log.close()
        self.display.pointer_to(*(pointer or (2, self.display.height - 2)))
        self.wintool.wait_desktop()
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen(["wine", f"{self.folder}\\{EXE}"], cwd=self.unix_folder,
                                        env=self.prefix.env(**env), stdout=self._log, stderr=subprocess.STDOUT)
        return self

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")

    def running(self):
        return self.process is not None and self.process.poll() is None

    def wait_exit(self, timeout=10):
        """The program's exit code (wine passes it on)."""
        return self.process.wait(timeout=timeout)

    def stop(self):
        if self.running():
            self.process.kill()
            self.process.wait()
        if self._log:
            self._log.close()
            self._log = None

    # Windows, as the system knows them.
    def windows(self):
        return self.wintool.windows(exe=EXE, visible=True)

    def main_window(self):
        mains = [w for w in self.windows() if w["class"] != DIALOG_CLASS]
        assert len(mains) <= 1, f"more than one main window: {mains}"
        return mains[0] if mains else None

    def wait_main_window(self, timeout=15, where=None):
        """The visible main window, once it is there (and, with `where`, once where(window) holds)."""
        def probe():
            self._check_alive()
            window = self.main_window()
            return window if window and (where is None or where(window)) else None
        return poll(probe, timeout, 0.1, "main window of kv528.exe")

    def boxes(self):
        return [w for w in self.windows() if w["class"] == DIALOG_CLASS]

    def wait_box(self, timeout=15):
        """The open message box: its caption, texts, buttons and icon."""
        def probe():
            boxes = self.boxes()
            if not boxes:
                self._check_alive()
                return None
            box = self.wintool.box(boxes[0]["hwnd"])
            return box if box and box["buttons"] else None
        return poll(probe, timeout, 0.1, "message box of kv528.exe")

    def click_box_button(self, box, text):
        """Answers a box with a real click on the button that carries `text`."""
        matches = [b for b in box["buttons"] if b["visible"] and b["text"].replace("&", "") == text]
        assert matches, f"no button {text!r} in {box['buttons']}"
        left, top, right, bottom = matches[0]["rect"]
        self.display.click((left + right) // 2, (top + bottom) // 2)

    def request_close(self):
        """A close request from outside, as the taskbar gives it (WM_CLOSE, no /f)."""
        return self.prefix.wine("taskkill", "/im", EXE, check=False)

    def _check_alive(self):
        if self.process is not None and self.process.poll() is not None:
            raise AssertionError(f"kv528.exe ended early with exit code {self.process.returncode}; "
                                 f"wine said: {self.log()[-2000:]!r}")


def wait_still(probe, settle=0.3, timeout=5):
    """Polls until probe() gives the same value twice `settle` seconds apart, and returns it."""
    deadline = time.monotonic() + timeout
    last = probe()
    while True:
        time.sleep(settle)
        value = probe()
        if value == last or time.monotonic() >= deadline:
            return value
        last = value
