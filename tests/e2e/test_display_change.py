"""A display change while the program runs: the panel centred on the new screen, the docked bar
at its new right end, hidden or shown as it was, found by a hover at the new corner, and the
captures at the new size.

Xvfb has one mode, so the program runs in a Wine virtual desktop, whose size the Win32 helper
changes with ChangeDisplaySettingsEx; Wine then sends WM_DISPLAYCHANGE. The program's windows
are children of the desktop's X window: their places are read from the Win32 side, and the
pointer's coordinates are the desktop's.
"""

import pytest
from PIL import Image

from harness.drive import BAR_H, BAR_W, BUTTON_W, PANEL_H, PANEL_W, START_BUTTON, place
from harness.waiting import poll, stays
from harness.wintool import SW_MINIMIZE, SW_RESTORE

START_SIZE = (1280, 960)


@pytest.fixture
def desktop(prefix, wintool):
    """A Wine virtual desktop of START_SIZE; returns a function that resizes it."""
    # The size goes in before the switch: a system process started between the two writes
    # would otherwise make a desktop of Wine's default size.
    prefix.reg_add("HKCU\\Software\\Wine\\Explorer\\Desktops", "Default", f"{START_SIZE[0]}x{START_SIZE[1]}")
    prefix.reg_add("HKCU\\Software\\Wine\\Explorer", "Desktop", "Default")
    # The desktop takes its shape when the next system process starts it; a desktop that an
    # earlier process left in another shape goes with a second restart.
    seen = []
    for _ in range(3):
        prefix.stop_server()
        prefix.start_server()
        screen = wintool.screen()
        seen.append(screen)
        if (screen["width"], screen["height"]) == START_SIZE:
            break
    assert (seen[-1]["width"], seen[-1]["height"]) == START_SIZE, seen

    def resize(width, height):
        assert wintool.display_mode(width, height) == (width, height)
    return resize


def centred_panel(width, height):
    return (width - PANEL_W) // 2, (height - PANEL_H) // 2, PANEL_W, PANEL_H


def bar(width, shown):
    return width - BAR_W, 0 if shown else 1 - BAR_H, BAR_W, BAR_H


def wait_place(kv528, wanted, timeout=5):
    seen = []

    def probe():
        window = kv528.main_window()
        seen.append(window and place(window))
        return window if window and place(window) == wanted else None
    try:
        return poll(probe, timeout, 0.1, f"main window at {wanted}")
    except AssertionError as failure:
        raise AssertionError(f"{failure}; last place {seen[-1] if seen else None}") from None


def park(display):
    """Off the desktop's X window, so off every window of the program."""
    display.pointer_to(display.width - 2, display.height - 2)


def start(kv528, display):
    kv528.start(pointer=(display.width - 2, display.height - 2))
    return wait_place(kv528, centred_panel(*START_SIZE), timeout=15)


def capture_size_after(save_folder, count):
    """The size of the first capture completed after the first `count`."""
    names = poll(lambda: save_folder.completed()[count:], 10, 0.1, "a capture after the change")
    with Image.open(save_folder.path(names[0])) as picture:
        return picture.size


@pytest.mark.screen(1920, 1200)
def test_the_panel_is_centred_again_after_a_shrink_and_a_grow(kv528, display, desktop):
    start(kv528, display)
    for size in ((1024, 768), (1600, 1200), (800, 600)):
        desktop(*size)
        wait_place(kv528, centred_panel(*size))
    assert stays(lambda: place(kv528.main_window()) == centred_panel(800, 600), 1.0)


@pytest.mark.screen(1920, 1200)
def test_the_docked_bar_moves_to_the_new_corner_hidden_or_shown_and_captures_take_the_size(
        kv528, display, desktop, save_folder):
    panel = start(kv528, display)
    left, top, _, _ = panel["rect"]
    x, y, w, h = START_BUTTON
    display.click(left + x + w // 2, top + y + h // 2)
    park(display)
    wait_place(kv528, bar(START_SIZE[0], shown=False), timeout=10)
    poll(lambda: save_folder.completed(), 10, 0.1, "the first capture")

    # Shown, with the pointer resting on it: a taller screen leaves it shown where it is.
    display.pointer_to(START_SIZE[0] - BAR_W + BUTTON_W // 2, 0)
    wait_place(kv528, bar(START_SIZE[0], shown=True), timeout=3)
    display.pointer_to(START_SIZE[0] - BAR_W + BUTTON_W // 2, BAR_H // 2)
    desktop(START_SIZE[0], 1024)
    assert stays(lambda: place(kv528.main_window()) == bar(START_SIZE[0], shown=True), 1.5)
    park(display)
    wait_place(kv528, bar(START_SIZE[0], shown=False), timeout=3)

    # Hidden: a shrink puts its one row at the new corner, where a hover shows it.
    desktop(1024, 768)
    wait_place(kv528, bar(1024, shown=False))
    assert capture_size_after(save_folder, len(save_folder.completed())) == (1024, 768)
    display.pointer_to(1024 - BAR_W + BUTTON_W // 2, 0)
    wait_place(kv528, bar(1024, shown=True), timeout=3)

    # Shown, then a grow: at the new right end, away from the pointer, so it hides there; a
    # hover over the new corner shows it again.
    display.pointer_to(1024 - BAR_W + BUTTON_W // 2, BAR_H // 2)
    desktop(1600, 1200)
    wait_place(kv528, bar(1600, shown=False), timeout=5)
    assert capture_size_after(save_folder, len(save_folder.completed())) == (1600, 1200)
    display.pointer_to(1600 - BUTTON_W // 2, 0)  # over the exit button's row
    wait_place(kv528, bar(1600, shown=True), timeout=3)
    park(display)
    wait_place(kv528, bar(1600, shown=False), timeout=3)
    assert kv528.running()


@pytest.mark.screen(1920, 1200)
def test_a_minimised_panel_comes_back_centred_on_the_changed_screen(kv528, display, desktop, wintool):
    panel = start(kv528, display)
    assert wintool.show(panel["hwnd"], SW_MINIMIZE)["was_visible"]
    poll(lambda: kv528.main_window()["iconic"], 5, 0.1, "the panel minimised")
    desktop(1024, 768)
    assert kv528.main_window()["iconic"]
    wintool.show(panel["hwnd"], SW_RESTORE)
    wait_place(kv528, centred_panel(1024, 768))
