"""The choose button: the system's open-file dialog driven with real keys,
the path box, the bytes of Config.ini beside the program, the folder made,
and where the captures land before, during and after the choice."""

import os
import time

from PIL import Image

from harness import pictures
from harness.captures import FolderWatcher
from harness.drive import (CHOOSE_BUTTON, CLOSE_ICON, NOTICE, PANEL_H, PANEL_W, OpenDialog, click_on_panel,
                           park_pointer, path_box_text, start_program, visible_buttons, wait_box_titled)
from harness.pictures import expected_capture, watermark_picture
from harness.waiting import poll, stays
from harness.reliability import read_only

SETTINGS = "Config.ini"


def settings_bytes(kv528):
    with open(os.path.join(kv528.unix_folder, SETTINGS), "rb") as f:
        return f.read()


def capture_on_the_panel(kv528, display):
    """Capture running while the panel shows: the close icon's question answered No."""
    panel = start_program(kv528)
    click_on_panel(display, panel, CLOSE_ICON)
    kv528.click_box_button(wait_box_titled(kv528, NOTICE), "No")
    park_pointer(display)
    return panel


def open_the_dialog(kv528, display, panel):
    click_on_panel(display, panel, CHOOSE_BUTTON)
    dialog = OpenDialog(kv528, display)
    # It starts with kv528 in the Desktop folder.
    assert (dialog.look_in(), dialog.file_name()) == ("Desktop", "kv528")
    return dialog


def captures_after(watcher, since):
    return [n for n, t in watcher.seen.items() if t > since]



def test_typed_new_folder_is_shown_written_made_and_used_from_the_next_capture(kv528, display, prefix,
                                                                              save_folder):
    panel = capture_on_the_panel(kv528, display)
    poll(lambda: save_folder.completed(), 5, 0.05, "a capture in the default folder")
    dialog = open_the_dialog(kv528, display, panel)

    # The dialog is modal, but the capture timer goes on into the old folder meanwhile.
    opened = time.time()
    poll(lambda: captures_after(save_folder, opened), 4, 0.05, "a capture while the dialog is open")
    dialog.type_name("C:\\shots")
    dialog.confirm()
    confirmed = time.time()

    assert path_box_text(kv528, panel) == "C:\\shots\\"
    assert settings_bytes(kv528) == b"[setting]\r\nFileSavePath=C:\\shots\\\r\n"
    shots = prefix.unix_path("C:\\shots")
    assert os.path.isdir(shots)

    new_folder = FolderWatcher(shots).start()
    try:
        poll(lambda: len(new_folder.completed()) >= 2, 5, 0.05, "captures in the chosen folder")
        # Nothing more in the old folder once the new one has taken over (a cycle
        # already running when the dialog closed may still finish there).
        late = [n for n in captures_after(save_folder, confirmed) if save_folder.seen[n] > confirmed + 0.3]
        assert late == [], late
        assert not set(new_folder.names()) & set(save_folder.names())
    finally:
        new_folder.stop()
    assert kv528.running() and not kv528.boxes()


def test_cancel_still_writes_the_default_folder_keeping_other_settings_and_makes_it_again(kv528, display, prefix):
    kv528.install()
    prefix.put_file(os.path.join(kv528.unix_folder, SETTINGS),
                    b"[window]\r\nleft=5\r\n[setting]\r\nFileSavePath=D:\\old\\\r\nOther=1\r\n")
    panel = start_program(kv528)
    default = prefix.desktop_windows + "\\kv528"
    folder = os.path.join(prefix.desktop, "kv528")
    # The default folder went missing after the start.
    os.rmdir(folder)

    dialog = open_the_dialog(kv528, display, panel)
    dialog.cancel()

    assert path_box_text(kv528, panel) == default
    assert settings_bytes(kv528) == (b"[window]\r\nleft=5\r\n[setting]\r\nFileSavePath=" + default.encode()
                                     + b"\r\nOther=1\r\n")
    assert os.path.isdir(folder)
    assert kv528.running() and not kv528.boxes()


def test_read_only_program_folder_gives_the_failure_box_and_captures_keep_the_previous_folder(
        kv528, display, prefix, save_folder):
    kv528.install()
    with read_only(kv528.unix_folder):
        panel = capture_on_the_panel(kv528, display)
        poll(lambda: save_folder.completed(), 5, 0.05, "a capture in the default folder")
        dialog = open_the_dialog(kv528, display, panel)
        dialog.type_name("C:\\shots")
        dialog.confirm()

        box = wait_box_titled(kv528, "kv528")
        assert box["texts"] == ["Unable to write to C:\\kv528\\Config.ini."]
        assert visible_buttons(box) == ["OK"]
        assert box["icon"] == "error"
        # The box shows the new choice already; the folder was neither taken nor made.
        assert path_box_text(kv528, panel) == "C:\\shots\\"
        kv528.click_box_button(box, "OK")
        answered = time.time()
        park_pointer(display)

        poll(lambda: len(captures_after(save_folder, answered)) >= 2, 5, 0.05, "captures in the previous folder")
        assert not os.path.exists(prefix.unix_path("C:\\shots"))
        assert not os.path.exists(os.path.join(kv528.unix_folder, SETTINGS))
        assert stays(lambda: kv528.running() and not kv528.boxes(), 1.0)
        kv528.stop()


def test_a_folder_on_a_network_drive_gets_whole_captures_of_the_screen(kv528, display, prefix):
    # Read back there with ReadFile rather than through a view of the file.
    share = os.path.join(prefix.root, "share")
    os.makedirs(share)
    prefix.add_drive("N", share, "network")
    panel = capture_on_the_panel(kv528, display)
    dialog = open_the_dialog(kv528, display, panel)
    dialog.type_name("N:\\shots")
    dialog.confirm()
    assert path_box_text(kv528, panel) == "N:\\shots\\"

    shots = FolderWatcher(os.path.join(share, "shots")).start()
    try:
        poll(lambda: len(shots.completed()) >= 2, 8, 0.05, "captures on the network drive")
        name = shots.completed()[0]
        with Image.open(shots.path(name)) as decoded:
            capture = decoded.convert("RGB")
    finally:
        shots.stop()
    expected, mark = expected_capture(display.picture, watermark_picture(kv528, "png"))
    assert capture.size == expected.size
    # The panel lies over the screen's centre here, so the screen away from it is compared.
    left, top = (display.width - PANEL_W) // 2, (display.height - PANEL_H) // 2
    away = [(left - 1, top - 1, left + PANEL_W + 1, top + PANEL_H + 1)]
    assert pictures.mean_abs_error(capture, expected, exclude=away) < 3
    assert kv528.running() and not kv528.boxes()
