"""A second start of kv528.exe in the same session, while the first runs: it ends
with exit code 0, makes no window, folder, settings file or watermark copy, and
the running program comes forward: the panel restored and in front, the docked
bar shown and hidden again as after a hover."""

import os
import subprocess

import pytest

from harness.drive import MIN_ICON, START_BUTTON, bar_shown_place, click_on_panel, place, start_program, wait_bar
from harness.program import EXE
from harness.waiting import poll


def main_windows(kv528):
    """Every main window of kv528.exe, shown or not."""
    return kv528.wintool.windows(exe=EXE, window_class="TfrmMain")


def second_start(kv528):
    """Starts kv528.exe again, as a second shortcut would; its exit code."""
    return kv528.prefix.wine(f"{kv528.folder}\\{EXE}", timeout=60, check=False).returncode


def files_under(folder):
    found = set()
    for directory, _, files in os.walk(folder):
        found.update(os.path.relpath(os.path.join(directory, name), folder) for name in files)
    return found


@pytest.mark.parametrize("minimised", [False, True], ids=["panel", "panel-minimised"])
def test_second_start_on_the_panel_brings_it_forward_and_makes_nothing(kv528, display, prefix, minimised):
    panel = start_program(kv528)
    centred = place(panel)
    if minimised:
        click_on_panel(display, panel, MIN_ICON)
        poll(lambda: all(w["iconic"] for w in main_windows(kv528)) or None, 5, 0.1, "the panel minimised")
    # What the first start made, taken away: a second start that ran its own
    # creation sequence would make them again.
    save_folder = os.path.join(prefix.desktop, "kv528")
    watermark_copy = os.path.join(prefix.system32, "games_kv.dll")
    assert os.path.isdir(save_folder) and os.path.isfile(watermark_copy)
    os.rmdir(save_folder)
    os.unlink(watermark_copy)
    program_folder = files_under(kv528.unix_folder)

    assert second_start(kv528) == 0

    def in_front():
        windows = main_windows(kv528)
        assert len(windows) == 1, f"more than one main window: {windows}"
        window = windows[0]
        return window if window["visible"] and not window["iconic"] and window["foreground"] else None
    window = poll(in_front, 5, 0.1, "the running panel restored and in front")
    assert place(window) == centred
    assert kv528.running()
    assert not os.path.exists(save_folder)
    assert not os.path.exists(watermark_copy)
    assert files_under(kv528.unix_folder) == program_folder  # no Config.ini
    assert not kv528.boxes()


def test_second_start_while_docked_shows_and_hides_the_bar(kv528, display, prefix):
    panel = start_program(kv528)
    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    program_folder = files_under(kv528.unix_folder)
    bar = display.visible_windows(EXE)
    assert len(bar) == 1, bar

    # The bar is down for one hide interval only: watched through X, which
    # answers far faster than the Win32 helper, while the second start runs.
    second = subprocess.Popen(["wine", f"{kv528.folder}\\{EXE}"], env=prefix.env(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        poll(lambda: display.geometry(bar[0]) == bar_shown_place(display) or None, 20, 0.01, "the bar shown")
        assert second.wait(timeout=60) == 0
    finally:
        if second.poll() is None:
            second.kill()
            second.wait()
    wait_bar(kv528, display, shown=False, timeout=5)
    windows = main_windows(kv528)
    assert len(windows) == 1, f"more than one main window: {windows}"
    assert display.visible_windows(EXE) == bar
    assert kv528.running()
    assert files_under(kv528.unix_folder) == program_folder
    assert not kv528.boxes()


def test_second_start_asks_only_the_window_of_the_program_that_holds_the_name(kv528, display, wintool):
    panel = start_program(kv528)
    click_on_panel(display, panel, MIN_ICON)
    poll(lambda: all(w["iconic"] for w in main_windows(kv528)) or None, 5, 0.1, "the panel minimised")
    # Another program's window of the same class and title, found before kv528's own.
    with wintool.lookalike("TfrmMain", "kv528") as received:
        assert second_start(kv528) == 0
        poll(lambda: not main_windows(kv528)[0]["iconic"] or None, 5, 0.1, "the running panel restored")
        assert received() == []
