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
        prefix.reg_add(f"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\{key}", "Desktop",
                       windows_path, kind="REG_EXPAND_SZ" if key == "User Shell Folders" else "REG_SZ",
                       env=prefix.env(**env))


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


def start_program_in(kv528, env):
    kv528.start(pointer=(kv528.display.width - 2, kv528.display.height - 2), **env)
    return kv528.wait_main_window()


# The system each row runs on (C.UTF-8, or the fixture of a locale), the Desktop's
# folder under the user's, the open-file dialog's title in that system's language,
# and the folder then chosen (a full path, or a name in the Desktop).
SYSTEMS = {
    "code-page-1252": (None, "Łódź张三", "Open", "C:\\t\\" + ODD_NAME),
    "code-page-936": ("chinese_locale", "桌面张三", "打开", "截图"),
}


@pytest.mark.parametrize("system", SYSTEMS)
def test_desktop_and_chosen_folder_of_any_name_are_taken_and_written_in_utf8(kv528, display, prefix, request,
                                                                             system):
    locale, desktop_name, dialog_title, chosen_name = SYSTEMS[system]
    env = request.getfixturevalue(locale) if locale else CODE_PAGE_1252
    desktop = f"C:\\users\\{prefix.user}\\{desktop_name}"
    point_desktop(prefix, desktop, env)
    kv528.install()
    panel = start_program_in(kv528, env)
    assert stays(lambda: not kv528.boxes(), 1.0), kv528.boxes()
    assert path_box_text(kv528, panel) == desktop + "\\kv528"
    assert os.path.isdir(prefix.unix_path(desktop + "\\kv528"))

    # The dialog starts at kv528 in that Desktop; a new folder of that name is taken.
    click_on_panel(display, panel, CHOOSE_BUTTON)
    dialog = OpenDialog(kv528, display, title=dialog_title)
    assert (dialog.look_in(), dialog.file_name()) == (desktop_name, "kv528")
    chosen = chosen_name if ":" in chosen_name else f"{desktop}\\{chosen_name}"
    dialog.set_name(chosen)
    dialog.confirm()
    poll(lambda: path_box_text(kv528, panel) == chosen + "\\", 5, 0.1, "the chosen folder in the box")
    assert not kv528.boxes()
    with open(os.path.join(kv528.unix_folder, "Config.ini"), "rb") as f:
        # In the program's code page, UTF-8, whatever the system's.
        assert f.read() == ("[setting]\r\nFileSavePath=" + chosen + "\\\r\n").encode("utf-8")
    folder = prefix.unix_path(chosen)
    assert os.path.isdir(folder)

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: captures_in(folder), 10, 0.05, "a capture in the chosen folder")
    assert kv528.running() and not kv528.boxes()
