"""A box of the program that waits while another program is in front makes its taskbar button
ask for attention until the box is answered; a box opened in front asks only once the player
switches to another program.

Wine passes FlashWindowEx on to the X11 window manager as a _NET_WM_STATE request
(_NET_WM_STATE_DEMANDS_ATTENTION added, then removed) sent to the root window. There is no
window manager here (the bar needs unmanaged windows), so the requests are watched on the root
window with xev; xev names the request but not its data, so each request is counted, not read.
"""

import os
import re
import shutil
import subprocess

from harness.drive import EXIT_QUESTION, NOTICE, exit_point, show_bar, start_capture, wait_box_titled, wait_no_box
from harness.waiting import poll, stays
from harness.wintool import IDNO

CAPTURE_FAILED = "请检查png文件是否存在？及保存路径是否正确？"


class RootWatch:
    """The client messages sent to the root window, as xev prints them."""

    def __init__(self, display, path):
        self.path = path
        self._out = open(path, "wb")
        self._xev = subprocess.Popen(["xev", "-root", "-event", "substructure"], env=display.env(),
                                     stdout=self._out, stderr=subprocess.STDOUT)

    def state_requests(self, window):
        """How many _NET_WM_STATE requests were sent for this X window."""
        with open(self.path, "rb") as f:
            text = f.read().decode(errors="replace")
        count = 0
        for event in text.split("\n\n"):
            if "ClientMessage event" in event and "(_NET_WM_STATE)" in event:
                found = re.search(r"window (0x[0-9a-f]+)", event)
                if found and int(found.group(1), 16) == window:
                    count += 1
        return count

    def stop(self):
        self._xev.kill()
        self._xev.wait()
        self._out.close()


def main_x_window(display, kv528):
    """The X window of the program's main window: the one at the bar's place."""
    bar = kv528.main_window()["rect"]
    for window in display.visible_windows("kv528.exe"):
        x, y, w, h = display.geometry(window)
        if (x, y, x + w, y + h) == tuple(bar):
            return window
    raise AssertionError(f"no X window at {bar}")


def watch(display, test_dir):
    return RootWatch(display, os.path.join(test_dir, "xev.log"))


def test_a_box_behind_another_program_asks_for_attention_until_answered(kv528, display, prefix, wintool,
                                                                         test_dir):
    save_folder = os.path.join(prefix.desktop, "kv528")
    start_capture(kv528, display)
    poll(lambda: any(n.startswith("kv528_") for n in os.listdir(save_folder)), 10, 0.1, "the first capture")
    window = main_x_window(display, kv528)
    root = watch(display, test_dir)
    try:
        # Another program in front.
        other = subprocess.Popen(["wine", "notepad"], env=prefix.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            poll(lambda: (wintool.foreground() or {}).get("exe", "").lower() == "notepad.exe", 15, 0.2,
                 "notepad in front")
            assert root.state_requests(window) == 0

            # The save folder turns into a file: the next capture fails and its message opens.
            shutil.rmtree(save_folder)
            with open(save_folder, "wb") as blocker:
                blocker.write(b"in the way")
            box = wait_box_titled(kv528, NOTICE)
            assert CAPTURE_FAILED in box["texts"], box
            poll(lambda: root.state_requests(window) == 1, 3, 0.1, "one attention request")
            assert stays(lambda: root.state_requests(window) == 1, 1.0)  # nothing more while it waits

            # Answered: the request is taken back, and the program ends as before.
            assert wintool.click(box["hwnd"], 1) == 0
            assert kv528.wait_exit(10) == 0
            poll(lambda: root.state_requests(window) == 2, 3, 0.1, "the attention request taken back")
        finally:
            other.kill()
            other.wait()
    finally:
        root.stop()


def test_a_box_opened_in_front_asks_for_attention_only_once_another_program_comes_in_front(
        kv528, display, prefix, wintool, test_dir):
    start_capture(kv528, display)
    window = main_x_window(display, kv528)
    root = watch(display, test_dir)
    try:
        x, y = show_bar(kv528, display, exit_point(display))
        display.click(x, y)
        box = wait_box_titled(kv528, NOTICE)
        assert EXIT_QUESTION in box["texts"], box
        assert stays(lambda: root.state_requests(window) == 0, 1.0)

        # The player switches to another program while the question waits.
        other = subprocess.Popen(["wine", "notepad"], env=prefix.env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        try:
            poll(lambda: (wintool.foreground() or {}).get("exe", "").lower() == "notepad.exe", 15, 0.2,
                 "notepad in front")
            poll(lambda: root.state_requests(window) == 1, 3, 0.1, "one attention request")
            assert wintool.click(box["hwnd"], IDNO) == 0
            wait_no_box(kv528)
            poll(lambda: root.state_requests(window) == 2, 3, 0.1, "the attention request taken back")
            assert kv528.running()
        finally:
            other.kill()
            other.wait()
    finally:
        root.stop()
