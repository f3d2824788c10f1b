"""The harness itself, against one of Wine's own programs: if these fail, the
kv528 tests cannot be trusted either."""

import contextlib
import os
import signal
import subprocess
import threading
import time

from harness.drive import start_program
from harness.waiting import poll
from harness.winprocesses import unix_processes

# How long the first window of a Wine session waits for the desktop process.
WINE_DESKTOP_WAIT_S = 10
FIRST_DESKTOP_WITHIN_S = 30


def test_screen_shows_the_known_picture(display):
    shot = display.screenshot()
    assert shot.size == (display.width, display.height)
    assert shot.tobytes() == display.picture.tobytes()


def test_helper_reads_and_closes_a_wine_program(prefix, display, wintool):
    wintool.wait_desktop()
    notepad = subprocess.Popen(["wine", "notepad"], env=prefix.env(), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        window = poll(lambda: wintool.windows(exe="notepad.exe", visible=True), 15, 0.1, "notepad window")[0]
        assert window["title"] == "Untitled - Notepad"
        left, top, right, bottom = window["rect"]
        x_windows = display.visible_windows("notepad.exe")
        assert [display.geometry(w) for w in x_windows] == [(left, top, right - left, bottom - top)]

        edit = [c for c in wintool.children(window["hwnd"]) if c["class"].lower() == "edit"][0]
        assert edit["font"] is not None and edit["font"]["face"]
        assert wintool.gdi_count(window["pid"])["total"] > 0

        wintool.close(window["hwnd"])
        assert notepad.wait(timeout=10) == 0
    finally:
        if notepad.poll() is None:
            notepad.kill()


@contextlib.contextmanager
def desktop_processes_held(prefix, seconds):
    """Holds Wine's desktop process still from the moment it appears, as a loaded machine
    does, and every other one started meanwhile, and lets them go after `seconds`."""
    held = []

    def hold():
        # When no desktop process ever appears (the body failed before one started),
        # the holder gives up instead of keeping the test waiting for ever.
        deadline = time.monotonic() + FIRST_DESKTOP_WITHIN_S
        try:
            while time.monotonic() < deadline:
                for pid in unix_processes(prefix, "explorer.exe"):
                    if pid not in held:
                        os.kill(pid, signal.SIGSTOP)
                        if not held:
                            deadline = time.monotonic() + seconds
                        held.append(pid)
                time.sleep(0.002)
        finally:
            for pid in held:
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, signal.SIGCONT)

    holder = threading.Thread(target=hold)
    holder.start()
    try:
        yield held
    finally:
        holder.join()


def test_a_program_started_while_the_desktop_is_slow_to_start_meets_it(prefix, kv528):
    # Without the harness's wait, the program itself would be the first window of the
    # session: it would give up on the desktop after Wine's ten seconds and end with
    # "no driver could be loaded".
    with desktop_processes_held(prefix, WINE_DESKTOP_WAIT_S + 2) as held:
        panel = start_program(kv528)
    assert held, "no desktop process was held"
    assert panel["title"] == "kv528"
