"""The program on a display with a raised pixel density (LogPixels): the panel and the bar
at the density's size and place with the pictures drawn for it, the start button and the
bar's hover where they are drawn, and the capture still the whole screen at its pixels.
(A density change while the program runs cannot be caused under Wine: the window takes
the density from the system, never from the message, so a posted WM_DPICHANGED is
test_hostile_input.py's, and the new layout is tested natively.)"""

import time

import pytest
from PIL import Image

import panel_layout as layout
from harness import pictures
from harness.drive import park_pointer, place, start_program, x_geometry
from harness.waiting import poll

# Density, the picture set drawn for it.
DENSITIES = [pytest.param(120, 125, id="120dpi"), pytest.param(144, 150, id="144dpi"),
             pytest.param(192, 200, id="192dpi")]
# From the move off the bar to its hidden place: the hide timer plus Wine's late leave.
HIDE_WITHIN = 2.5


@pytest.mark.parametrize("dpi,percent", DENSITIES)
def test_panel_and_bar_take_the_density_and_the_capture_stays_whole(kv528, display, prefix, wintool,
                                                                    save_folder, dpi, percent):
    prefix.set_dpi(dpi)
    assert wintool.screen()["dpi"] == dpi

    # The panel: its size at the density, centred, its path box and font scaled with it.
    panel = start_program(kv528)
    width, height = layout.panel_size(dpi)
    centred = ((display.width - width) // 2, (display.height - height) // 2, width, height)
    assert place(panel) == centred
    assert x_geometry(display) == centred
    edits = [c for c in wintool.children(panel["hwnd"]) if c["class"].lower() == "edit"]
    assert len(edits) == 1, edits
    assert edits[0]["place"] == list(layout.place("editSavePath", dpi))
    assert edits[0]["font"]["face"] == "Tahoma" and abs(edits[0]["font"]["height"]) == layout.scaled(11, dpi)

    # Crisp: the panel shows the pictures drawn for this density, not 96-DPI ones stretched.
    shot = display.screenshot()
    for control in ("ImgWeb", "btnScreen", "imgSavePath", "ImgClose"):
        x, y, w, h = layout.place(control, dpi)
        drawn = pictures.asset(layout.picture(control), percent)
        assert drawn.size == (w, h), control
        error = pictures.region_error(shot, drawn, centred[0] + x, centred[1] + y)
        assert error < 3, f"{control} differs from its {percent} % picture by {error:.2f}"

    # The start button where it is drawn turns the panel into the bar, hidden but one row.
    x, y, w, h = layout.place("btnScreen", dpi)
    display.click(centred[0] + x + w // 2, centred[1] + y + h // 2)
    park_pointer(display)
    bar_w, bar_h = layout.bar_size(dpi)
    hidden = (display.width - bar_w, 1 - bar_h, bar_w, bar_h)
    shown = (display.width - bar_w, 0, bar_w, bar_h)
    kv528.wait_main_window(where=lambda window: place(window) == hidden, timeout=10)
    assert x_geometry(display) == hidden

    # Hovering over the visible row shows it; leaving hides it again.
    button_w = layout.place("btnPause", dpi)[2]
    for x in (display.width - bar_w + button_w // 2, display.width - button_w // 2):
        display.pointer_to(x, 0)
        kv528.wait_main_window(where=lambda window: place(window) == shown, timeout=3)
        display.pointer_to(x, bar_h // 2)
        bar = display.screenshot().crop((display.width - bar_w, 0, display.width, bar_h))
        exit_button = pictures.asset("exit.jpg", percent)
        assert pictures.region_error(bar, exit_button, button_w, 0) < 3
        left = time.monotonic()
        park_pointer(display)
        kv528.wait_main_window(where=lambda window: place(window) == hidden, timeout=HIDE_WITHIN + 1)
        assert time.monotonic() - left <= HIDE_WITHIN

    # The capture is the whole screen at its physical size: not cropped, not scaled.
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]
    with Image.open(save_folder.path(name)) as decoded:
        capture = decoded.convert("RGB")
    assert capture.size == (display.width, display.height)
    centre = (display.width // 2 - 330, display.height // 2 - 90, display.width // 2 + 330, display.height // 2 + 90)
    corner = (display.width - bar_w - 20, 0, display.width, bar_h + 20)
    error = pictures.mean_abs_error(capture, display.picture, exclude=[centre, corner])
    assert error < 3, f"capture differs from the screen by {error:.2f}"
