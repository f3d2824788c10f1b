"""Libraries planted beside the program: kv528.exe takes the system's own, at start-up
and while it captures. Only PHook.dll, its own library, comes from its folder.

(Not covered: Wine's own built-in libraries resolve their delayed imports through the
old search order whatever the program set, so the open-file dialog's theming takes a
planted msimg32.dll under Wine; Windows applies the program's setting to those too.)

Wine is told to prefer a library found on disk over its built-in one for every planted
name, so a planted copy is used wherever the loader's search reaches the program's
folder; each copy leaves a marker file when a process loads it."""

import os
import shutil

from harness import drive
from harness.drive import START_BUTTON, click_on_panel
from harness.waiting import poll

# System libraries that programs are known to load from their own folder when asked to
# (the classic planting targets), and those Wine's own libraries bind.
PLANTED = ["version", "uxtheme", "bcrypt", "crypt32", "shcore", "imm32", "dwmapi", "cryptbase",
           "rsaenh", "winmm", "propsys", "msimg32", "dbghelp", "userenv", "profapi"]


def plant(kv528, wintool, names):
    planted = os.path.join(os.path.dirname(wintool.exe), "planted.dll")
    for name in names:
        shutil.copyfile(planted, os.path.join(kv528.unix_folder, f"{name}.dll"))
    return {"WINEDLLOVERRIDES": ";".join(f"{name}=n,b" for name in names)}


def markers(kv528):
    return sorted(f for f in os.listdir(kv528.unix_folder) if f.endswith(".loaded"))


def test_a_program_that_binds_a_planted_library_at_load_takes_it(kv528, wintool, prefix):
    # The check below can see a planted library being used: the helper, which binds
    # version.dll at load time like many programs, run from the same folder.
    overrides = plant(kv528, wintool, ["version"])
    helper = os.path.join(kv528.unix_folder, "binds-version.exe")
    shutil.copyfile(wintool.exe, helper)
    prefix.wine(f"{kv528.folder}\\binds-version.exe", "foreground", check=False,
                env=prefix.env(**overrides))
    assert "version.dll.loaded" in markers(kv528)


def test_the_program_loads_no_planted_library(kv528, wintool, display, save_folder):
    overrides = plant(kv528, wintool, PLANTED)
    kv528.start(pointer=(display.width - 2, display.height - 2), **overrides)
    try:
        panel = kv528.wait_main_window()
    finally:
        # A planted library that breaks the start shows here rather than as a missing window.
        assert markers(kv528) == []
    click_on_panel(display, panel, START_BUTTON)
    drive.wait_bar(kv528, display, shown=False)
    poll(save_folder.completed, 15, 0.2, "a complete capture")
    assert kv528.running()
    assert markers(kv528) == []
