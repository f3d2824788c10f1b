"""Driving the program like a user: the panel's controls, the docked bar, its
two buttons and what they show, the program's boxes and the open-file dialog.

The bar's pause button is read from screenshots while the bar is shown; the
pictures it should show are worked out from the program's own list pictures
by the transparent-point rule (a pure-white list pixel keeps what was there).
"""

import time

import panel_layout as layout

from . import pictures
from panel_layout import BAR_H, BAR_W, BUTTON_W, PANEL_H, PANEL_W  # noqa: F401 (used by the tests)
from .waiting import poll

# Controls of the panel: left, top, width, height within it.
START_BUTTON = layout.place("btnScreen")
MIN_ICON = layout.place("ImgMin")
CLOSE_ICON = layout.place("ImgClose")
HELP_ICON = layout.place("ImgHelp")
BANNER = layout.place("ImgWeb")
CHOOSE_BUTTON = layout.place("imgSavePath")

NOTICE = "提示"
EXIT_QUESTION = "是否退出拷屏系统？"
BATCH_QUESTION = "您又截了120幅图了,是否继续截图?"

WS_DISABLED = 0x08000000
WHITE = (255, 255, 255)


def place(window):
    """(left, top, width, height) of a window as the system has it."""
    left, top, right, bottom = window["rect"]
    return left, top, right - left, bottom - top


def x_geometry(display):
    """(left, top, width, height) of the program's window as the X server has it: the one window of
    kv528.exe on the X screen."""
    windows = display.visible_windows("kv528.exe")
    assert len(windows) == 1, f"expected the main window alone on the X screen, found {windows}"
    return display.geometry(windows[0])


def park_pointer(display):
    """Bottom-right corner: off the panel, the bar and the minimised window's stub (bottom left)."""
    display.pointer_to(display.width - 2, display.height - 2)


def click_on_panel(display, panel, control, park=True):
    left, top, _, _ = panel["rect"]
    x, y, w, h = control
    display.click(left + x + w // 2, top + y + h // 2)
    clicked = time.time()
    if park:
        park_pointer(display)
    return clicked


def start_program(kv528):
    kv528.start(pointer=(kv528.display.width - 2, kv528.display.height - 2))
    return kv528.wait_main_window()


def bar_hidden_place(display):
    return display.width - BAR_W, 1 - BAR_H, BAR_W, BAR_H


def bar_shown_place(display):
    return display.width - BAR_W, 0, BAR_W, BAR_H


def wait_bar(kv528, display, shown, timeout=10):
    wanted = bar_shown_place(display) if shown else bar_hidden_place(display)
    return kv528.wait_main_window(where=lambda w: place(w) == wanted, timeout=timeout)


def start_capture(kv528, display):
    """Starts the program, presses the start button, waits for the hidden bar; returns the panel."""
    panel = start_program(kv528)
    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    return panel


def pause_point(display, y=0):
    """A point over the pause button; y = 0 is the row that the hidden bar leaves on the screen."""
    return display.width - BAR_W + BUTTON_W // 2, y


def exit_point(display, y=0):
    return display.width - BUTTON_W // 2, y


def show_bar(kv528, display, point=None):
    """Moves the pointer onto the hidden bar's visible row over a button, waits until the bar is
    down, then takes the pointer to the middle of that button, where it rests."""
    x, _ = point or pause_point(display)
    display.pointer_to(x, 0)
    wait_bar(kv528, display, shown=True, timeout=3)
    display.pointer_to(x, BAR_H // 2)
    return x, BAR_H // 2


def bar_pixels(display):
    """What the shown bar displays: (pause button, exit button) as 44 x 19 pictures."""
    left = display.width - BAR_W
    shot = display.screenshot()
    return (shot.crop((left, 0, left + BUTTON_W, BAR_H)),
            shot.crop((left + BUTTON_W, 0, left + BAR_W, BAR_H)))


def differing_pixels(a, b):
    return sum(1 for p, q in zip(a.getdata(), b.getdata()) if p != q)


def wait_pause_button_shows(display, expected, timeout=3):
    """Polls screenshots of the shown bar until the pause button shows exactly `expected`."""
    def probe():
        shown = bar_pixels(display)[0]
        return shown if differing_pixels(shown, expected) == 0 else None
    try:
        return poll(probe, timeout, 0.1, "pause button picture")
    except AssertionError:
        shown = bar_pixels(display)[0]
        raise AssertionError(f"the pause button differs from the expected picture in "
                             f"{differing_pixels(shown, expected)} of {BUTTON_W * BAR_H} pixels") from None


def draw_list_picture(current, list_picture):
    """A list picture drawn over the button: its pure-white points keep the colour they had."""
    out = current.copy()
    pixels = out.load()
    source = list_picture.load()
    for y in range(list_picture.height):
        for x in range(list_picture.width):
            if source[x, y] != WHITE:
                pixels[x, y] = source[x, y]
    return out


class PauseButtonPictures:
    """The program's own pictures of the pause button: the initial one and the two list pictures."""

    def __init__(self):
        self.initial = pictures.asset("pause.bmp")
        self.pause = pictures.asset("list_pause.bmp")
        self.start = pictures.asset("list_start.bmp")
        assert None not in (self.initial, self.pause, self.start), "pause button pictures missing in assets/pictures"
        # The two must differ where the start picture is opaque, or the tests could not tell them apart.
        assert differing_pixels(draw_list_picture(self.initial, self.start), self.initial) > 100


# Boxes and dialogs.

def visible_buttons(box):
    return [b["text"].replace("&", "") for b in box["buttons"] if b["visible"]]


def wait_box_titled(kv528, title, timeout=15):
    """The program's open box or dialog with this caption, read by the helper."""
    def probe():
        for window in kv528.boxes():
            if window["title"] == title:
                box = kv528.wintool.box(window["hwnd"])
                if box and box["buttons"]:
                    return box
        kv528._check_alive()
        return None
    return poll(probe, timeout, 0.1, f"box titled {title!r}")


def wait_no_box(kv528, timeout=5):
    poll(lambda: not kv528.boxes(), timeout, 0.1, "no box of kv528.exe open")


def main_window_disabled(kv528):
    window = kv528.main_window()
    return window is not None and bool(window["style"] & WS_DISABLED)


def path_box_text(kv528, panel):
    edits = [c for c in kv528.wintool.children(panel["hwnd"]) if c["class"].lower() == "edit"]
    assert len(edits) == 1, edits
    return edits[0]["text"]


class OpenDialog:
    """The system's open-file dialog of the program, read through the helper and typed into with X keys."""

    FILE_NAME_ID = 1148
    LOOK_IN_ID = 1137

    def __init__(self, kv528, display, timeout=10, title="Open"):
        """`title`: the system's own, "打开" under a Chinese locale."""
        self.kv528 = kv528
        self.display = display
        windows = poll(lambda: [w for w in kv528.boxes() if w["title"] == title], timeout, 0.1, "open-file dialog")
        self.window = windows[0]
        self.hwnd = self.window["hwnd"]
        # Ready once the file-name box holds the starting name.
        poll(lambda: self.file_name(), timeout, 0.1, "file name in the open-file dialog")

    def _control_text(self, control_id, control_class):
        for child in self.kv528.wintool.children(self.hwnd):
            if child["id"] == control_id and child["class"] == control_class and child["visible"]:
                return child["text"]
        return None

    def file_name(self):
        return self._control_text(self.FILE_NAME_ID, "Edit")

    def look_in(self):
        return self._control_text(self.LOOK_IN_ID, "ComboBox")

    def type_name(self, text):
        """Replaces the file-name box's text with real key presses, checked before going on."""
        self.display.run("xdotool", "key", "End", "shift+Home")
        self.display.run("xdotool", "type", "--delay", "15", text)
        self.display.run("xdotool", "keyup", "shift")
        poll(lambda: self.file_name() == text, 5, 0.1, f"{text!r} typed into the file-name box")

    def set_name(self, text):
        """Puts text into the file-name box from inside the system (WM_SETTEXT), for characters that X
        key presses do not bring: another script, fullwidth forms."""
        edit = [c for c in self.kv528.wintool.children(self.hwnd)
                if c["id"] == self.FILE_NAME_ID and c["class"] == "Edit" and c["visible"]]
        assert len(edit) == 1, edit
        assert self.kv528.wintool.set_text(edit[0]["hwnd"], text) == 0
        poll(lambda: self.file_name() == text, 5, 0.1, f"{text!r} in the file-name box")

    def _closed(self):
        return not any(w["hwnd"] == self.hwnd for w in self.kv528.boxes())

    def confirm(self):
        self.display.key("Return")
        poll(self._closed, 10, 0.05, "open-file dialog closed")

    def cancel(self):
        self.display.key("Escape")
        poll(self._closed, 10, 0.05, "open-file dialog closed")
