"""The harness itself, against one of Wine's own programs: if these fail, the
kv528 tests cannot be trusted either."""

import subprocess

from harness.waiting import poll


def test_screen_shows_the_known_picture(display):
    shot = display.screenshot()
    assert shot.size == (display.width, display.height)
    assert shot.tobytes() == display.picture.tobytes()


def test_helper_reads_and_closes_a_wine_program(prefix, display, wintool):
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
