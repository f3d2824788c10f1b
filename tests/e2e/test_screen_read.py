"""Which read of the screen serves the captures, seen from outside.

On Windows the program reads the screen by Desktop Duplication and falls back
to the screen copy (GetDC + BitBlt) where the system will not duplicate its
screen. Wine 8 answers DuplicateOutput with E_NOTIMPL, so here the fallback
runs for real: the program loads dxgi.dll and d3d11.dll at the first capture
(not at start-up), asks once, lets the Direct3D objects go, and every capture
of the run is the screen copy's, whole and right. Wine's own debug channels
tell from outside what was asked: each DuplicateOutput call prints its stub's
line, each module load and each last release of a DXGI object its trace.
"""

import re
import time

import pytest
from PIL import Image

from harness.captures import is_complete_jpeg
from harness.drive import (BAR_H, BAR_W, START_BUTTON, PauseButtonPictures, click_on_panel, draw_list_picture,
                           pause_point, show_bar, wait_bar, wait_pause_button_shows)
from harness.pictures import expected_capture, mean_abs_error, watermark_picture
from harness.waiting import poll

CHANNELS = "-all,err+all,fixme+dxgi,trace+dxgi,+loaddll"
ASKED = "dxgi_output_DuplicateOutput"


@pytest.fixture
def button_pictures():
    return PauseButtonPictures()


def loads(log, module, folder="C:\\windows\\system32"):
    """How often Wine's loader says it loaded `module` from `folder` (it prints paths with doubled backslashes)."""
    needle = 'Loaded L"' + (folder + "\\" + module).replace("\\", "\\\\") + '"'
    return log.lower().count(needle.lower())


def test_under_wine_the_screen_copy_serves_after_one_ask_for_duplication(kv528, display, save_folder,
                                                                       button_pictures):
    kv528.start(pointer=(display.width - 2, display.height - 2), WINEDEBUG=CHANNELS)
    panel = kv528.wait_main_window()
    before = kv528.log()
    assert loads(before, "kv528.exe", kv528.folder) == 1, before[-2000:]  # the channels are on
    assert loads(before, "d3d11.dll") == 0 and loads(before, "dxgi.dll") == 0, "Direct3D loaded before capture"

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: len(save_folder.completed()) >= 3, 12, 0.1, "three capture files")
    log = kv528.log()
    assert loads(log, "dxgi.dll") == 1 and loads(log, "d3d11.dll") == 1, "duplication was never asked for"
    asked = log.split(ASKED)
    assert len(asked) == 2, f"DuplicateOutput asked {len(asked) - 1} times"
    # Everything the ask made was let go again: the factory, the output, the device.
    after_ask = asked[1]
    for kind in ("factory", "output", "device", "adapter"):
        assert re.search(rf"dxgi_{kind}_Release \S+ decreasing refcount to 0", after_ask), f"the DXGI {kind} was kept"

    # A pause and a resume: the system's answer stands for the rest of the run.
    show_bar(kv528, display, pause_point(display))
    shown = wait_pause_button_shows(display, button_pictures.initial)
    display.run("xdotool", "click", "1")
    start_shown = wait_pause_button_shows(display, draw_list_picture(shown, button_pictures.start))
    display.run("xdotool", "click", "1")
    resumed_at = time.time()
    wait_pause_button_shows(display, draw_list_picture(start_shown, button_pictures.pause))
    poll(lambda: len([t for t in save_folder.seen.values() if t > resumed_at]) >= 2, 6, 0.05,
         "captures after the resume")
    assert kv528.log().count(ASKED) == 1, "duplication asked for again after the resume"

    # Every capture is the whole screen as the copy sees it, with the watermark.
    expected, _ = expected_capture(display.picture, watermark_picture(kv528, "png"))
    names = save_folder.completed()
    # Three before the pause and two after it; a resume within the second of the last capture
    # before the pause replaces that capture's file, which has the same name.
    assert len(names) >= 4
    for name in names:
        path = save_folder.path(name)
        assert is_complete_jpeg(path), name
        with Image.open(path) as decoded:
            capture = decoded.convert("RGB")
        assert capture.size == (display.width, display.height)
        error = mean_abs_error(capture, expected, exclude=[(display.width - BAR_W, 0, display.width, BAR_H)])
        assert error < 3, f"{name} differs from the screen by {error:.2f}"
    assert kv528.running() and not kv528.boxes()
