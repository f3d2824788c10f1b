"""The watermark for a user who cannot write the system folder (an ordinary user on
current Windows): the copy of the source goes to the user's own folder and is drawn
from there, at this start and every later one. The prefix's system folder is made
unwritable for the program with a read-only bind mount, which binds root too."""

import os

from PIL import Image

from harness import pictures
from harness.drive import START_BUTTON, click_on_panel, wait_bar
from harness.installation import CSIDL_LOCAL_APPDATA
from harness.pictures import expected_capture, watermark_picture
from harness.waiting import poll
from harness.reliability import png_file, read_only


def user_cache(prefix, wintool):
    return prefix.unix_path(wintool.folder(CSIDL_LOCAL_APPDATA) + "\\kv528\\games_kv.dll")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run_once_and_capture(kv528, display, save_folder):
    """Starts the program, expects no box, presses start and returns the first new capture."""
    before = len(save_folder.completed())
    kv528.start()
    panel = kv528.wait_main_window()
    assert kv528.boxes() == [], "a box at start"
    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    name = poll(lambda: save_folder.completed()[before:before + 1], 10, 0.1, "a capture file")[0]
    with Image.open(save_folder.path(name)) as decoded:
        capture = decoded.convert("RGB")
    kv528.request_close()
    kv528.wait_exit()
    return capture


def assert_drawn(capture, display, picture):
    expected, mark = expected_capture(display.picture, picture)
    error = pictures.mean_abs_error(capture, expected, box=mark)
    assert error < 4, f"the watermark region differs from the expected picture by {error:.2f}"


def test_unwritable_system_folder_draws_the_watermark_from_the_users_copy(kv528, display, prefix, wintool,
                                                                          save_folder):
    sample = watermark_picture(kv528, "png")
    source = os.path.join(kv528.unix_folder, "kv528.dll")
    cache = user_cache(prefix, wintool)
    with read_only(prefix.system32):
        capture = run_once_and_capture(kv528, display, save_folder)
        assert not os.path.exists(os.path.join(prefix.system32, "games_kv.dll"))
        assert read(cache) == read(source)
        assert_drawn(capture, display, sample)

        # The source gone: the user's copy is still drawn at the next start.
        os.unlink(source)
        capture = run_once_and_capture(kv528, display, save_folder)
        assert_drawn(capture, display, sample)


def test_cache_in_the_system_folder_wins_over_a_different_users_copy(kv528, display, prefix, wintool, save_folder):
    # A flat, plain picture: any other watermark at the centre shows.
    flat = png_file(200, 100, rows=(b"\0" + b"\xc8\x3c\x3c" * 200) * 100)
    prefix.put_file(os.path.join(prefix.system32, "games_kv.dll"), flat)
    prefix.put_file(user_cache(prefix, wintool), read(os.path.join(kv528.unix_folder, "kv528.dll")))
    capture = run_once_and_capture(kv528, display, save_folder)
    assert_drawn(capture, display, Image.new("RGB", (200, 100), (200, 60, 60)))
