"""Folders whose names the system's ANSI code page cannot hold (code page 1252
under C.UTF-8): a Desktop or a chosen folder holding "Łódź" and "张三" is
refused with a clear message, and no substitute folder ("Lodz", "??") is
made nor anything written elsewhere. Under code page 936 (zh_CN) Chinese
names are held and work as any other."""

import os

from harness.drive import (CHOOSE_BUTTON, NOTICE, START_BUTTON, OpenDialog, click_on_panel, park_pointer,
                           path_box_text, start_program, visible_buttons, wait_bar, wait_box_titled)
from harness.waiting import poll, stays

CODE_PAGE_1252 = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
ODD_NAME = "Łódź张三"
CAPTURE_FAILED = "请检查png文件是否存在？及保存路径是否正确？"


def outside_code_page(path):
    return f'The path "{path}" has characters that the system\'s code page cannot hold.'


def point_desktop(prefix, windows_path, env):
    """Makes the folder and makes it the user's Desktop, as the shell finds it."""
    os.makedirs(prefix.unix_path(windows_path), exist_ok=True)
    for key in ("User Shell Folders", "Shell Folders"):
        prefix.wine("reg", "add", f"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\{key}",
                    "/v", "Desktop", "/t", "REG_EXPAND_SZ" if key == "User Shell Folders" else "REG_SZ",
                    "/d", windows_path, "/f", env=prefix.env(**env))


def drive_c_contents(prefix):
    """Every folder and file on drive C outside the Windows folder, links not followed."""
    root = os.path.join(prefix.path, "drive_c")
    found = set()
    for folder, subfolders, files in os.walk(root):
        if folder == root:
            subfolders[:] = [s for s in subfolders if s != "windows"]
        found.update(os.path.relpath(os.path.join(folder, name), root) for name in subfolders + files)
    return found


def captures_anywhere(prefix):
    return sorted(p for p in drive_c_contents(prefix) if os.path.basename(p).startswith("kv528_"))


def test_a_desktop_outside_the_code_page_is_refused_and_no_capture_goes_anywhere(kv528, display, prefix):
    desktop = f"C:\\users\\{prefix.user}\\{ODD_NAME}"
    point_desktop(prefix, desktop, CODE_PAGE_1252)
    kv528.install()
    before = drive_c_contents(prefix)

    kv528.start(pointer=(display.width - 2, display.height - 2), **CODE_PAGE_1252)
    box = wait_box_titled(kv528, "kv528")
    assert box["texts"] == [outside_code_page(desktop)]
    assert visible_buttons(box) == ["OK"] and box["icon"] == "error"
    kv528.click_box_button(box, "OK")
    panel = kv528.wait_main_window()
    assert path_box_text(kv528, panel) == ""

    # Start: the first capture has no folder to go to.
    click_on_panel(display, panel, START_BUTTON)
    failed = wait_box_titled(kv528, NOTICE)
    assert failed["texts"] == [CAPTURE_FAILED]
    kv528.click_box_button(failed, "OK")
    assert kv528.wait_exit() == 0

    assert captures_anywhere(prefix) == []
    made = drive_c_contents(prefix) - before
    # No "Lodz", no "??", no kv528 folder: only what the system keeps for itself.
    assert not [p for p in made if not p.startswith(os.path.join("users", prefix.user, "AppData"))], made


def test_a_chosen_folder_outside_the_code_page_is_refused_and_captures_keep_the_desktop(kv528, display, prefix,
                                                                                       save_folder):
    kv528.install()
    panel = start_program_in(kv528, CODE_PAGE_1252)
    default = prefix.desktop_windows + "\\kv528"
    before = drive_c_contents(prefix)
    # Best-fit substitutes would make C:\t\Lodz?? of the first and C:\t\b of the second.
    for chosen in (f"C:\\t\\{ODD_NAME}", "C:\\t\\a＼..＼b"):
        click_on_panel(display, panel, CHOOSE_BUTTON)
        dialog = OpenDialog(kv528, display)
        dialog.set_name(chosen)
        dialog.confirm()
        box = wait_box_titled(kv528, "kv528")
        assert box["texts"] == [outside_code_page(chosen)]
        kv528.click_box_button(box, "OK")
        park_pointer(display)
        poll(lambda: not kv528.boxes(), 5, 0.1, "the box closed")
        assert path_box_text(kv528, panel) == default

    assert drive_c_contents(prefix) == before
    assert not os.path.exists(os.path.join(kv528.unix_folder, "Config.ini"))
    # Captures go on into the folder in force before.
    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: save_folder.completed(), 5, 0.05, "a capture in the default folder")
    in_default = os.path.relpath(save_folder.folder, os.path.join(prefix.path, "drive_c"))
    captures = captures_anywhere(prefix)
    assert captures and all(os.path.dirname(p) == in_default for p in captures), captures
    assert stays(lambda: kv528.running() and not kv528.boxes(), 1.0)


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
        assert f.read() == ("[setting]\r\nFileSavePath=" + chosen + "\\\r\n").encode("gbk")
    folder = prefix.unix_path(chosen)
    assert os.path.isdir(folder)

    click_on_panel(display, panel, START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: [n for n in os.listdir(folder) if n.startswith("kv528_")], 5, 0.05, "a capture in the Chinese folder")
    assert kv528.running() and not kv528.boxes()
