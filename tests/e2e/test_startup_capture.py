"""Start-up to the first capture file, driven from outside like a user: the
panel, the start button, the docked bar, the capture files and their pictures,
the capture failure box, a close request from outside, the end of the Windows
session, and the panel's bottom row in the system's button-face colour."""

import os
import time

import pytest
from PIL import Image

import panel_layout as layout
from harness import jpeg, pictures
from harness.captures import epoch_of, is_complete_jpeg
from harness.drive import (BAR_W, PANEL_H, PANEL_W, START_BUTTON, bar_hidden_place, click_on_panel, place, wait_bar,
                           x_geometry)
from harness.pictures import expected_capture, watermark_picture
from harness.waiting import poll, stays
from harness.wintool import COLOR_BTNFACE, ES_READONLY, WS_BORDER, WS_CAPTION, WS_SYSMENU, WS_THICKFRAME

FAILURE_TEXT = "请检查png文件是否存在？及保存路径是否正确？"

SCREENS = [
    pytest.param(1024, 768, 312, 313, id="1024x768"),
    pytest.param(1920, 1080, 760, 469, id="1920x1080", marks=pytest.mark.screen(1920, 1080)),
]


@pytest.mark.parametrize("width,height,left,top", SCREENS)
def test_panel_is_centred_topmost_borderless_with_the_save_path(kv528, display, prefix, wintool, width, height,
                                                                left, top):
    kv528.start()
    panel = kv528.wait_main_window()

    assert place(panel) == (left, top, PANEL_W, PANEL_H)
    assert panel["client"] == [PANEL_W, PANEL_H]
    assert panel["topmost"]
    assert panel["style"] & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_SYSMENU) == 0
    assert x_geometry(display) == (left, top, PANEL_W, PANEL_H)

    edits = [c for c in wintool.children(panel["hwnd"]) if c["class"].lower() == "edit"]
    assert len(edits) == 1, edits
    path_box = edits[0]
    assert path_box["text"] == prefix.desktop_windows + "\\kv528"
    assert path_box["place"] == [99, 106, 217, 18]
    assert path_box["style"] & ES_READONLY
    assert path_box["font"]["face"] == "Tahoma" and abs(path_box["font"]["height"]) == 11
    assert os.path.isdir(os.path.join(prefix.desktop, "kv528"))


def test_panel_shows_its_pictures_over_the_known_screen(kv528, display):
    kv528.start()
    panel = kv528.wait_main_window()
    left, top, _, _ = panel["rect"]
    screen = display.screenshot()

    # Around the panel the screen is untouched.
    ring = (left - 4, top - 4, left + PANEL_W + 4, top + PANEL_H + 4)
    assert pictures.mean_abs_error(screen, display.picture, box=ring,
                                   exclude=[(left, top, left + PANEL_W, top + PANEL_H)]) == 0

    # Each picture at its place, above the background (the stacking order).
    shown = [("Image1", [(0, 0, 330, 30)]), ("ImgWeb", None), ("btnScreen", None), ("imgSavePath", None),
             ("ImgMin", None), ("ImgClose", None), ("ImgHelp", None)]
    for control, regions in shown:
        name = layout.picture(control)
        x, y = layout.place(control)[:2]
        expected = pictures.asset(name)
        assert expected is not None, f"assets/pictures/{name} is missing"
        for rx0, ry0, rx1, ry1 in regions or [(0, 0, expected.width, expected.height)]:
            part = expected.crop((rx0, ry0, rx1, ry1))
            error = pictures.region_error(screen, part, left + x + rx0, top + y + ry0)
            assert error < 3, f"{name} at ({x + rx0}, {y + ry0}) differs from its picture by {error:.2f}"


def test_panel_bottom_row_is_the_system_button_face_colour_and_follows_its_changes(kv528, display, wintool):
    """Below the 140-row background picture the panel shows the form's background colour."""
    classic = (212, 208, 200)
    assert wintool.system_colour(COLOR_BTNFACE, classic) == classic
    kv528.start()
    panel = kv528.wait_main_window()
    left, top, _, _ = panel["rect"]

    def bottom_row():
        shot = display.screenshot()
        return set(shot.crop((left, top + PANEL_H - 1, left + PANEL_W, top + PANEL_H)).getdata())

    poll(lambda: bottom_row() == {classic}, 5, 0.2, f"the panel's bottom row in {classic}")

    # Changed while the program runs, as a high-contrast theme does.
    high_contrast = (0, 0, 0)
    assert wintool.system_colour(COLOR_BTNFACE, high_contrast, pid=panel["pid"]) == high_contrast
    poll(lambda: bottom_row() == {high_contrast}, 5, 0.2, f"the panel's bottom row in {high_contrast}")
    assert kv528.running()


@pytest.mark.parametrize("width,height,left,top", SCREENS)
def test_start_docks_the_bar_and_writes_a_capture_a_second(kv528, display, save_folder, width, height, left, top):
    kv528.start()
    panel = kv528.wait_main_window()
    clicked = click_on_panel(display, panel, START_BUTTON)

    docked = wait_bar(kv528, display, shown=False)
    assert docked["topmost"]
    assert x_geometry(display) == bar_hidden_place(display)

    poll(lambda: len(save_folder.completed()) >= 5, 12, 0.1, "five capture files")
    names = save_folder.completed()[:5]
    seen = [save_folder.seen[n] for n in names]

    # The first capture comes one timer period after the start.
    assert 0.8 <= seen[0] - clicked <= 3.0, f"first capture {seen[0] - clicked:.2f} s after the start"
    for name in names:
        # Named after the local time it was taken at, to the second.
        assert -1.0 <= save_folder.seen[name] - epoch_of(name) <= 2.0, (name, time.ctime(save_folder.seen[name]))
    gaps = [b - a for a, b in zip(seen, seen[1:])]
    assert all(0.5 <= gap <= 1.6 for gap in gaps), f"captures not one a second apart: {gaps}"
    stamp_steps = [epoch_of(b) - epoch_of(a) for a, b in zip(names, names[1:])]
    assert all(step in (1, 2) for step in stamp_steps), (names, stamp_steps)
    assert kv528.running() and not kv528.boxes()


@pytest.mark.parametrize("width,height,watermark", [
    pytest.param(1024, 768, "png", id="1024x768-sample-png"),
    pytest.param(1920, 1080, "png", id="1920x1080-sample-png", marks=pytest.mark.screen(1920, 1080)),
    pytest.param(1024, 768, "built-in", id="1024x768-built-in"),
])
def test_capture_is_the_screen_with_the_watermark_at_the_centre(kv528, display, prefix, save_folder, width, height,
                                                                 watermark):
    picture = watermark_picture(kv528, watermark)
    if watermark == "built-in":
        # No watermark source anywhere: the program says so at start and keeps its built-in picture.
        os.unlink(os.path.join(kv528.unix_folder, "kv528.dll"))
    kv528.start()
    if watermark == "built-in":
        notice = kv528.wait_box()
        assert (notice["title"], notice["texts"], notice["icon"]) == ("提示", ["kv528.dll文件不存在!"], "information")
        kv528.click_box_button(notice, "OK")
    click_on_panel(display, kv528.wait_main_window(), START_BUTTON)
    cache = os.path.join(prefix.system32, "games_kv.dll")
    if watermark == "png":
        # The source beside the program was copied into the system folder, and that copy is what is drawn.
        with open(cache, "rb") as copied, open(os.path.join(kv528.unix_folder, "kv528.dll"), "rb") as source:
            assert copied.read() == source.read()
    else:
        assert not os.path.exists(cache)
    wait_bar(kv528, display, shown=False)
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]
    with open(save_folder.path(name), "rb") as f:
        data = f.read()

    # A baseline JFIF 1.01 file of the screen's size, 4:2:0, quality 90, standard tables.
    segments = jpeg.segments(data)
    assert [s for s, _ in segments] == ["SOI", "APP0", "DQT", "DQT", "SOF0", "DHT", "DHT", "DHT", "DHT", "SOS",
                                        "DATA", "EOI"]
    app0 = jpeg.jfif(segments[1][1])
    assert app0 == {"ident": b"JFIF\0", "version": (1, 1), "unit": 0, "density": (1, 1), "thumbnail": (0, 0),
                    "length": 16}
    luminance, chrominance = jpeg.dqt(segments[2][1]), jpeg.dqt(segments[3][1])
    assert luminance[0] == 0 and luminance[1][:8] == [3, 2, 2, 3, 5, 8, 10, 12]
    assert chrominance[0] == 1 and chrominance[1][:8] == [3, 4, 5, 9, 20, 20, 20, 20]
    frame = jpeg.sof(segments[4][1])
    assert frame == {"precision": 8, "height": height, "width": width,
                     "components": [(1, 2, 2, 0), (2, 1, 1, 1), (3, 1, 1, 1)]}

    with Image.open(save_folder.path(name)) as decoded:
        capture = decoded.convert("RGB")
    assert capture.size == (width, height)
    expected, mark = expected_capture(display.picture, picture)
    bar_row = (width - BAR_W, 0, width, 1)
    # The whole screen, as the known picture plus the watermark, within JPEG tolerance.
    overall = pictures.mean_abs_error(capture, expected, exclude=[bar_row])
    assert overall < 3, f"capture differs from the expected picture by {overall:.2f}"
    at_mark = pictures.mean_abs_error(capture, expected, box=mark)
    assert at_mark < 4, f"watermark region differs from the expected picture by {at_mark:.2f}"
    # ...and the watermark is really there: the centre no longer shows the bare screen.
    bare = pictures.mean_abs_error(capture, display.picture, box=mark)
    assert bare > 8, f"the centre shows the bare screen (difference {bare:.2f})"


def test_save_folder_that_cannot_be_made_gives_the_error_box_and_a_clean_exit(kv528, display, prefix):
    # A plain file where the save folder should be: the folder counts as missing and cannot be made.
    blocker = os.path.join(prefix.desktop, "kv528")
    prefix.put_file(blocker, b"not a folder\n")

    kv528.start()
    panel = kv528.wait_main_window()
    click_on_panel(display, panel, START_BUTTON)
    box = kv528.wait_box(timeout=10)

    assert box["title"] == "提示"
    assert box["texts"] == [FAILURE_TEXT]
    assert [b["text"].replace("&", "") for b in box["buttons"] if b["visible"]] == ["OK"]
    assert box["icon"] == "error"
    assert box["owner"] == panel["hwnd"]
    # The timer is off while the box is open: no second box over several periods.
    assert stays(lambda: len(kv528.boxes()) == 1, 2.5)

    kv528.click_box_button(box, "OK")
    assert kv528.wait_exit(timeout=10) == 0
    leftovers = [os.path.join(d, f) for d, _, files in os.walk(prefix.desktop) for f in files
                 if f.startswith("kv528_")]
    assert leftovers == []
    with open(blocker, "rb") as f:
        assert f.read() == b"not a folder\n"


def start_in_shape(kv528, display, save_folder, shape):
    """The program started, and for "bar" capturing, with its first capture file written."""
    kv528.start()
    panel = kv528.wait_main_window()
    if shape == "bar":
        click_on_panel(display, panel, START_BUTTON)
        wait_bar(kv528, display, shown=False)
        poll(lambda: save_folder.completed(), 10, 0.1, "a capture file")


@pytest.mark.parametrize("shape", ["panel", "bar"])
def test_close_request_from_outside_ends_the_program_without_a_question(kv528, display, save_folder, shape):
    start_in_shape(kv528, display, save_folder, shape)

    kv528.request_close()

    def ended_without_a_box():
        assert not kv528.boxes(), "a box opened after the close request"
        return not kv528.running()
    poll(ended_without_a_box, 10, 0.05, "program ended after WM_CLOSE")
    assert kv528.wait_exit() == 0
    for name in save_folder.names():
        assert is_complete_jpeg(save_folder.path(name)), f"{name} left incomplete"


@pytest.mark.parametrize("shape", ["panel", "bar"])
def test_end_of_the_session_cleans_up_inside_the_notification_and_exits_with_code_zero(kv528, display, wintool,
                                                                                         save_folder, shape):
    start_in_shape(kv528, display, save_folder, shape)

    answer = wintool.end_session(kv528.main_window()["hwnd"], ending=True)

    assert answer["agreed"], answer
    # The program ended inside WM_ENDSESSION: Windows had nothing left to end.
    assert not answer["ended_by_system"], answer
    assert not answer["answered"], answer
    assert kv528.wait_exit() == 0
    assert not kv528.running()
    files = save_folder.names()
    for name in files:
        assert is_complete_jpeg(save_folder.path(name)), f"{name} left incomplete"
    assert stays(lambda: save_folder.names() == files, 1.5), "a capture file appeared after the end"


def test_a_cancelled_log_off_changes_nothing(kv528, display, wintool, save_folder):
    kv528.start()
    panel = kv528.wait_main_window()
    click_on_panel(display, panel, START_BUTTON)
    docked = wait_bar(kv528, display, shown=False)
    poll(lambda: save_folder.completed(), 10, 0.1, "a capture file")

    answer = wintool.end_session(docked["hwnd"], ending=False)

    assert answer["agreed"] and answer["answered"] and not answer["ended_by_system"], answer
    count = len(save_folder.completed())
    poll(lambda: len(save_folder.completed()) >= count + 2, 5, 0.1, "captures going on")
    assert place(kv528.main_window()) == bar_hidden_place(display)
    assert not kv528.boxes()
