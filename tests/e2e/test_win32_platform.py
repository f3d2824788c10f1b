"""The Win32 platform layer checked against the real system under Wine.

win32_checks.exe (built beside the program in the mingw build) exercises what
the program relies on from PHook.dll, the files, the settings file, the screen
bitmap and the main window, and exits with its number of failed checks.
"""

import os

from harness import win32checks


def test_win32_platform_checks_pass_on_the_real_system(prefix, wintool):
    folder = win32checks.install(prefix)
    # Folders off the local disks: a drive Wine calls a network drive, one it
    # calls removable (a floppy: "hd", "network", "floppy" and "cdrom" are the
    # kinds its mount manager reads from HKLM\\Software\\Wine\\Drives), and a
    # folder on C: that is a link to the network drive's folder.
    share = os.path.join(prefix.root, "share")
    removable = os.path.join(prefix.root, "removable")
    os.makedirs(share)
    os.makedirs(removable)
    prefix.add_drive("N", share, "network")
    prefix.add_drive("R", removable, "floppy")
    os.symlink(share, os.path.join(folder, "to-share"))
    wintool.wait_desktop()  # the checks make windows and a Direct3D device
    result = prefix.wine(os.path.join(folder, "win32_checks.exe"), "C:\\checks\\scratch", "N:\\scratch",
                         "R:\\scratch", "C:\\checks\\to-share\\linked", timeout=120, check=False)
    output, failed = win32checks.failed_lines(result)
    assert result.returncode == 0 and not failed, output
    assert any(line.startswith("ok") for line in output.splitlines()), output  # it really ran
