"""What the reliability tests (faults, the long run) share: driving the panel
like a user, mounts that make a folder full or read-only, and checks that a
capture file is whole."""

import contextlib
import os
import struct
import subprocess
import zlib

import pytest
from PIL import Image

from harness.waiting import poll

PANEL_W, PANEL_H = 400, 141
BAR_W, BAR_H = 88, 19
START_BUTTON = (298, 58, 83, 21)   # left, top, width, height within the panel
CLOSE_ICON = (359, 5, 15, 13)
CHOOSE_BUTTON = (322, 106, 59, 18)
FAILURE_TEXT = "请检查png文件是否存在？及保存路径是否正确？"
EXIT_QUESTION = "是否退出拷屏系统？"
BATCH_QUESTION = "您又截了120幅图了,是否继续截图?"


def place(window):
    left, top, right, bottom = window["rect"]
    return left, top, right - left, bottom - top


def click_on_panel(display, panel, control):
    left, top, _, _ = panel["rect"]
    x, y, w, h = control
    display.click(left + x + w // 2, top + y + h // 2)
    # Away from the bar's visible row, so a docked bar stays hidden.
    display.pointer_to(2, display.height - 2)


def start_capture(kv528, display):
    """Starts the program, presses the start button and waits for the docked bar."""
    kv528.start()
    panel = kv528.wait_main_window()
    click_on_panel(display, panel, START_BUTTON)
    bar = (display.width - BAR_W, 1 - BAR_H, BAR_W, BAR_H)
    kv528.wait_main_window(where=lambda w: place(w) == bar, timeout=10)
    return panel


def wait_box_titled(kv528, title, timeout=15):
    """The program's open dialog with this caption, read by the helper."""
    def probe():
        for window in kv528.boxes():
            if window["title"] == title:
                box = kv528.wintool.box(window["hwnd"])
                if box and box["buttons"]:
                    return box
        kv528._check_alive()
        return None
    return poll(probe, timeout, 0.1, f"box titled {title!r}")


def visible_buttons(box):
    return [b["text"].replace("&", "") for b in box["buttons"] if b["visible"]]


def decodes(path):
    """A whole JPEG: starts with SOI, ends with EOI and decodes to its last row."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"\xff\xd8" or data[-2:] != b"\xff\xd9":
        return False
    try:
        with Image.open(path) as picture:
            picture.load()
            return picture.format == "JPEG"
    except OSError:
        return False


# Mounts. Root can write through chmod, so read-only folders and full disks
# are made with the kernel's own means; each is undone when the test ends.

@contextlib.contextmanager
def mounted(*args):
    target = args[-1]
    result = subprocess.run(["mount", *args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode != 0:
        pytest.skip(f"cannot mount here (needs root): {result.stdout.decode(errors='replace').strip()}")
    try:
        yield target
    finally:
        subprocess.run(["umount", "-l", target], check=False)


def small_disk(folder, size="8m"):
    os.makedirs(folder, exist_ok=True)
    return mounted("-t", "tmpfs", "-o", f"size={size}", "tmpfs", folder)


def resize_disk(folder, size_bytes):
    """Shrinks or grows a tmpfs made by small_disk while it is in use."""
    subprocess.run(["mount", "-o", f"remount,size={size_bytes // 1024}k", folder], check=True)


def read_only(folder):
    """Makes a folder read-only where it is: bound onto itself without write access."""
    os.makedirs(folder, exist_ok=True)
    return mounted("--bind", "-o", "ro", folder, folder)


# PNG files made here, so no fixture file is needed.

def png_chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))


def png_file(width, height, rows=None, colour_type=2):
    """A truecolour PNG; `rows` (raw bytes, filter byte first on each row) defaults to black."""
    channels = {2: 3, 6: 4}[colour_type]
    raw = rows if rows is not None else (b"\0" + b"\0" * width * channels) * height
    return (b"\x89PNG\r\n\x1a\n"
            + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + png_chunk(b"IDAT", zlib.compress(raw))
            + png_chunk(b"IEND", b""))
