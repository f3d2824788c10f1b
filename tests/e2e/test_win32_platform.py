"""The Win32 platform layer checked against the real system under Wine.

win32_checks.exe (built beside the program in the mingw build) exercises what
the program relies on from PHook.dll, the files, the settings file, the screen
bitmap and the main window, and exits with its number of failed checks.
"""

import os
import shutil

from conftest import ROOT, _setting

CHECKS = _setting("KV528_WIN32_CHECKS", os.path.join(ROOT, "build", "mingw", "tests", "win32", "win32_checks.exe"))


def test_win32_platform_checks_pass_on_the_real_system(prefix):
    assert os.path.isfile(CHECKS), f"{CHECKS} is not built (cmake --preset mingw && cmake --build --preset mingw)"
    folder = prefix.unix_path("C:\\checks")
    os.makedirs(folder)
    shutil.copy(CHECKS, folder)
    shutil.copy(os.path.join(os.path.dirname(CHECKS), "PHook.dll"), folder)
    share = os.path.join(prefix.root, "share")
    os.makedirs(share)
    prefix.add_drive("N", share, "network")
    result = prefix.wine(os.path.join(folder, "win32_checks.exe"), "C:\\checks\\scratch", "N:\\scratch",
                         timeout=120, check=False)
    output = result.stdout.decode("utf-8", "replace")
    failed = [line for line in output.splitlines() if line.startswith("FAIL")]
    assert result.returncode == 0 and not failed, output
    assert any(line.startswith("ok") for line in output.splitlines()), output  # it really ran
