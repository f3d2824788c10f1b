"""What the program file carries, and how it captures on a display with a raised
pixel density."""

import pytest
from PIL import Image

from harness import layout, pictures
from harness.waiting import poll


def test_program_file_has_its_version_record(kv528, wintool):
    record = wintool.version(f"{kv528.folder}\\kv528.exe")
    assert record["present"]
    assert (record["file_version"], record["product_version"]) == ("1.0.0.0", "1.0.0.0")
    # Chinese (PRC), code page 936.
    assert record["translations"] == ["080403a8"]
    assert record["strings"]["FileVersion"] == "1.0.0.0"
    assert record["strings"]["ProductVersion"] == "1.0.0.0"
    assert record["strings"]["CompanyName"]


@pytest.mark.screen(1024, 768)
def test_raised_dpi_still_captures_the_whole_screen_at_its_pixels(kv528, display, prefix, wintool, save_folder):
    prefix.set_dpi(144)
    assert wintool.screen()["dpi"] == 144

    kv528.start()
    panel = kv528.wait_main_window()
    left, top, right, bottom = panel["rect"]
    width, height = right - left, bottom - top
    # However the panel scales, it stays whole and centred on the screen.
    assert (left, top) == ((display.width - width) // 2, (display.height - height) // 2)
    assert width >= 400 and height >= 141

    centre_x, centre_y = layout.centre("btnScreen")
    start_x = left + centre_x * width // layout.PANEL_W
    start_y = top + centre_y * height // layout.PANEL_H
    display.click(start_x, start_y)
    display.pointer_to(2, display.height - 2)
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]
    with Image.open(save_folder.path(name)) as decoded:
        capture = decoded.convert("RGB")

    assert capture.size == (display.width, display.height)
    # Not cropped, not scaled: away from the centre and the bar, the known picture pixel for pixel.
    centre = (display.width // 2 - 330, display.height // 2 - 90, display.width // 2 + 330, display.height // 2 + 90)
    bar = (display.width - 200, 0, display.width, 60)
    error = pictures.mean_abs_error(capture, display.picture, exclude=[centre, bar])
    assert error < 3, f"capture differs from the screen by {error:.2f}"
