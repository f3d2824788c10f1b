"""Folders whose names the system's ANSI code page cannot hold (code page 1252
under C.UTF-8): the program declares UTF-8 as its own code page, which Wine
honours as Windows 10 version 1903 and later do, so a Desktop or a chosen
folder holding "Łódź" or "张三" works as any other, and the settings file
holds the folder in UTF-8. Under code page 936 (zh_CN) the same. (A system
that keeps its own code page for the program refuses such names with a box:
the unit tests model it, and win32_checks.exe, which declares no code page,
checks the exact conversion under Wine.)"""

import os

import pytest

from harness.captures import capture_names, is_complete_jpeg
from harness.drive import CHOOSE_BUTTON, START_BUTTON, OpenDialog, click_on_panel, path_box_text, wait_bar
from harness.waiting import poll, stays

CODE_PAGE_1252 = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
ODD_NAME = "Łódź张三"
# 120 Chinese characters in two folders: 360 bytes in UTF-8, past 260, and
# still under MAX_PATH as the system counts characters.
LONG_CHINESE = "张三" * 30 + "\\" + "桌面" * 30


def point_desktop(prefix, windows_path, env):
    """Makes the folder and makes it the user's Desktop, as the shell finds it."""
    os.makedirs(prefix.unix_path(windows_path), exist_ok=True)
    for key in ("User Shell Folders", "Shell Folders"):
        prefix.wine("reg", "add", f"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\{key}",
                    "/v", "Desktop", "/t", "REG_EXPAND_SZ" if key == "User Shell Folders" else "REG_SZ",
                    "/d", windows_path, "/f", env=prefix.env(**env))


def captures_in(folder):
    """The complete capture files in a folder (a capture is a bitmap file for a moment first)."""
    return [n for n in capture_names(folder) if is_complete_jpeg(os.path.join(folder, n))]


@pytest.mark.parametrize("name", ["Łódź", "张三", LONG_CHINESE], ids=["polish", "chinese", "long-chinese"])
def test_a_desktop_outside_the_code_page_captures_into_its_own_kv528(kv528, display, prefix, name):
    desktop = f"C:\\users\\{prefix.user}\\{name}\\Desktop"
    point_desktop(prefix, desktop, CODE_PAGE_1252)
    kv528.install()
    panel = start_program_in(kv528, CODE_PAGE_1252)
    assert stays(lambda: not kv528.boxes(), 1.0), kv528.boxes()
    assert path_box_text(kv528, panel) == desktop + "\\kv528"
    folder = prefix.unix_path(desktop + "\\kv528")
    assert os.path.isdir(folder)

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: captures_in(folder), 10, 0.05, "a complete capture in the Desktop's kv528")
    assert kv528.running() and not kv528.boxes()


def test_a_chosen_folder_of_any_name_is_taken_and_written_in_utf8(kv528, display, prefix):
    kv528.install()
    panel = start_program_in(kv528, CODE_PAGE_1252)
    chosen = f"C:\\t\\{ODD_NAME}"
    click_on_panel(display, panel, CHOOSE_BUTTON)
    dialog = OpenDialog(kv528, display)
    dialog.set_name(chosen)
    dialog.confirm()
    poll(lambda: path_box_text(kv528, panel) == chosen + "\\", 5, 0.1, "the chosen folder in the box")
    assert not kv528.boxes()
    with open(os.path.join(kv528.unix_folder, "Config.ini"), "rb") as f:
        assert f.read() == ("[setting]\r\nFileSavePath=" + chosen + "\\\r\n").encode("utf-8")
    folder = prefix.unix_path(chosen)
    assert os.path.isdir(folder)

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: captures_in(folder), 10, 0.05, "a capture in the chosen folder")
    assert kv528.running() and not kv528.boxes()


def start_program_in(kv528, env):
    kv528.start(pointer=(kv528.display.width - 2, kv528.display.height - 2), **env)
    return kv528.wait_main_window()


def test_chinese_desktop_and_choice_work_under_code_page_936(kv528, display, prefix, chinese_locale):
    desktop = f"C:\\users\\{prefix.user}\\桌面张三"
    point_desktop(prefix, desktop, chinese_locale)
    kv528.install()
    panel = start_program_in(kv528, chinese_locale)
    assert stays(lambda: not kv528.boxes(), 1.0), kv528.boxes()
    assert path_box_text(kv528, panel) == desktop + "\\kv528"
    assert os.path.isdir(prefix.unix_path(desktop + "\\kv528"))

    # The dialog starts at kv528 in that Desktop; a new Chinese name in it is taken.
    click_on_panel(display, panel, CHOOSE_BUTTON)
    dialog = OpenDialog(kv528, display, title="打开")
    assert (dialog.look_in(), dialog.file_name()) == ("桌面张三", "kv528")
    chosen = desktop + "\\截图"
    dialog.set_name(chosen)
    dialog.confirm()
    assert path_box_text(kv528, panel) == chosen + "\\"
    with open(os.path.join(kv528.unix_folder, "Config.ini"), "rb") as f:
        # In the program's code page, UTF-8, on this system too.
        assert f.read() == ("[setting]\r\nFileSavePath=" + chosen + "\\\r\n").encode("utf-8")
    folder = prefix.unix_path(chosen)
    assert os.path.isdir(folder)

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: captures_in(folder), 5, 0.05, "a capture in the Chinese folder")
    assert kv528.running() and not kv528.boxes()
