"""The panel's minimise icon, help icon and website banner, clicked through
the X server: the program minimised, the exact address handed to the
system's browser handler (a recording script in the test's prefix), the
panel back at its place on restore, and capture going on meanwhile."""

import json
import os
import time

import pytest

from harness import pictures
from harness.drive import (BANNER, CLOSE_ICON, HELP_ICON, MIN_ICON, NOTICE, PANEL_H, PANEL_W, click_on_panel,
                           park_pointer, place, start_program, wait_box_titled)
from harness.waiting import poll, stays
from harness.wineprefix import windows_path
from harness.wintool import SW_RESTORE

WEBSITE = "http://kv528.example"
HELP_PAGE = "http://kv528.example/showInfoDetail.aspx?id=5331"


@pytest.fixture
def browser(prefix, test_dir, wintool):
    """The prefix's handler of http addresses replaced by the helper's recorder, which logs
    each address it is given and whether kv528's window was minimised at that moment."""
    log = os.path.join(test_dir, "browser.log")
    command = f'"{windows_path(wintool.exe)}" record "{windows_path(log)}" "%1"'
    prefix.reg_add("HKCR\\http\\shell\\open\\command", None, command)

    class Recorder:
        def calls(self):
            """[(arguments, kv528's main windows)], one for each time the handler ran."""
            try:
                with open(log, encoding="utf-8") as f:
                    return [(call["args"], call["kv528"]) for call in map(json.loads, f.read().splitlines())]
            except FileNotFoundError:
                return []
    return Recorder()


def panel_area_shows_the_known_picture(display, panel):
    left, top, _, _ = panel["rect"]
    shot = display.screenshot()
    return pictures.mean_abs_error(shot, display.picture, box=(left, top, left + PANEL_W, top + PANEL_H)) == 0


def wait_iconic(kv528):
    def probe():
        windows = [w for w in kv528.wintool.windows(exe="kv528.exe", window_class="TfrmMain") if w["iconic"]]
        return windows[0] if windows else None
    return poll(probe, 5, 0.1, "kv528's main window minimised")


@pytest.mark.parametrize("control,address", [
    pytest.param(MIN_ICON, None, id="minimise"),
    pytest.param(HELP_ICON, HELP_PAGE, id="help"),
    pytest.param(BANNER, WEBSITE, id="website"),
])
def test_icon_minimises_the_program_and_opens_its_address(kv528, display, browser, control, address):
    panel = start_program(kv528)
    click_on_panel(display, panel, control)

    wait_iconic(kv528)
    # Off the screen: where the panel was, the screen shows what lay under it.
    poll(lambda: panel_area_shows_the_known_picture(display, panel), 3, 0.1, "panel gone from the screen")
    if address is None:
        assert stays(lambda: browser.calls() == [], 2.0), browser.calls()
    else:
        calls = poll(browser.calls, 10, 0.1, "the browser asked to open an address")
        assert len(calls) == 1, calls
        args, windows = calls[0]
        assert args == [address]
        # Minimised before the address was opened.
        assert len(windows) == 1 and windows[0]["iconic"], windows
    assert kv528.running() and not kv528.boxes()
    assert stays(lambda: kv528.wintool.windows(exe="kv528.exe", window_class="TfrmMain")[0]["iconic"], 1.0)


def test_restore_brings_the_panel_back_and_capture_goes_on_while_minimised(kv528, display, wintool, save_folder):
    panel = start_program(kv528)
    # Capture running on the panel: the close icon's question answered No.
    click_on_panel(display, panel, CLOSE_ICON)
    kv528.click_box_button(wait_box_titled(kv528, NOTICE), "No")
    park_pointer(display)
    poll(lambda: save_folder.completed(), 5, 0.05, "a capture on the panel")
    before = display.screenshot()

    click_on_panel(display, panel, MIN_ICON)
    wait_iconic(kv528)
    minimised = time.time()
    poll(lambda: len([t for t in save_folder.seen.values() if t > minimised]) >= 3, 6, 0.05,
         "captures while minimised")
    times = sorted(save_folder.seen.values())
    gaps = [round(b - a, 2) for a, b in zip(times, times[1:])]
    assert all(gap <= 1.7 for gap in gaps), f"a break in the captures: {gaps}"

    assert wintool.show(panel["hwnd"], SW_RESTORE)["iconic"] is False
    restored = kv528.wait_main_window(where=lambda w: not w["iconic"])
    assert place(restored) == place(panel)
    assert restored["client"] == [PANEL_W, PANEL_H]
    # The screen as it was before minimising: the panel at its place, nothing else changed.
    poll(lambda: pictures.mean_abs_error(display.screenshot(), before) == 0, 3, 0.1, "the panel back on the screen")
    poll(lambda: len(save_folder.completed()) > len(times), 3, 0.05, "captures after the restore")
