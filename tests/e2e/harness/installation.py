"""The downloads (setup program, portable zip) and what setup leaves in a prefix:
the install folder, the shortcuts and the registration in the installed programs list."""

import glob
import os
import zipfile

from . import registry, shortcut
from .winprocesses import wait_none_running

UNINSTALL_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\kv528"
UNINSTALLER = "kv528-uninstall.exe"
# What setup put down, with digests; the uninstaller reads it.
RECORD = "kv528-uninstall.ini"
# The uninstaller's name in versions before the record.
EARLIER_UNINSTALLER = "Uninstall.exe"
SHIPPED = ("kv528.exe", "PHook.dll", "kv528.dll", "README-windows.txt")
CSIDL_PROGRAMS, CSIDL_PERSONAL, CSIDL_MYVIDEO = 0x02, 0x05, 0x0E
CSIDL_DESKTOPDIRECTORY, CSIDL_LOCAL_APPDATA = 0x10, 0x1C


def find_download(folder, pattern):
    """The one file in the downloads folder that matches, or None."""
    found = glob.glob(os.path.join(folder, pattern))
    assert len(found) <= 1, f"more than one {pattern} in {folder}: {found}"
    return found[0] if found else None


class Installation:
    """Setup and its uninstaller run in the test's prefix, and where they put things."""

    def __init__(self, prefix, wintool, setup_path):
        self.prefix = prefix
        self.wintool = wintool
        self.setup_path = setup_path
        self.local_appdata = wintool.folder(CSIDL_LOCAL_APPDATA)
        self.default_folder = self.local_appdata + "\\Programs\\kv528"
        self.start_menu_shortcut = wintool.folder(CSIDL_PROGRAMS) + "\\kv528.lnk"
        self.desktop_shortcut = wintool.folder(CSIDL_DESKTOPDIRECTORY) + "\\kv528.lnk"
        self.documents = wintool.folder(CSIDL_PERSONAL)
        self.videos = wintool.folder(CSIDL_MYVIDEO)
        # Setup, its uninstaller and the program they start meet a desktop that is there.
        wintool.wait_desktop()

    def unix(self, windows_path):
        return self.prefix.unix_path(windows_path)

    def run_setup(self, *args, timeout=120):
        """Runs the setup program to its end; its exit code."""
        return self.prefix.wine(self.setup_path, *args, timeout=timeout, check=False).returncode

    def uninstall(self, folder, timeout=60, uninstaller=UNINSTALLER):
        """Runs the uninstaller silently and waits for its work to end: it starts a copy of
        itself from the temp folder (given the install folder as _?=) and returns at once."""
        code = self.prefix.wine(f"{folder}\\{uninstaller}", "/S", timeout=timeout, check=False).returncode
        wait_none_running(self.prefix, lambda argv: any(a.startswith("_?=") for a in argv[1:]),
                          "the uninstaller's copy ended", timeout)
        return code

    def registration(self):
        return registry.values(self.prefix, UNINSTALL_KEY)

    def as_unrecorded_install(self, folder, desktop_shortcut=True):
        """Turns a fresh install into what setup made before it kept a record: the
        uninstaller named Uninstall.exe, no record, and the uninstall entry of then,
        which noted a Desktop shortcut setup had made."""
        os.rename(self.unix(f"{folder}\\{UNINSTALLER}"), self.unix(f"{folder}\\{EARLIER_UNINSTALLER}"))
        os.unlink(self.unix(f"{folder}\\{RECORD}"))
        uninstaller = f"{folder}\\{EARLIER_UNINSTALLER}"
        for name, data in (("UninstallString", f'"{uninstaller}"'), ("QuietUninstallString", f'"{uninstaller}" /S')):
            self.prefix.reg_add(UNINSTALL_KEY, name, data)
        if desktop_shortcut:
            self.prefix.reg_add(UNINSTALL_KEY, "DesktopShortcut", "1", kind="REG_DWORD")

    def shortcut(self, windows_path):
        """The shortcut's target and start folder, or None when there is none."""
        path = self.unix(windows_path)
        return shortcut.read(path) if os.path.exists(path) else None

    def listing(self, folder):
        """Everything under a folder, as relative paths (folders end with /); None when it is not there."""
        root = self.unix(folder)
        if not os.path.isdir(root):
            return None
        found = set()
        for directory, folders, files in os.walk(root):
            relative = os.path.relpath(directory, root)
            for name in folders:
                found.add(os.path.normpath(os.path.join(relative, name)) + "/")
            for name in files:
                found.add(os.path.normpath(os.path.join(relative, name)))
        return found


def unpack_zip(zip_path, unix_folder):
    """Unpacks the portable zip the way a user's unpacker does; the names it held."""
    with zipfile.ZipFile(zip_path) as archive:
        assert archive.testzip() is None, f"{zip_path} has a damaged member"
        archive.extractall(unix_folder)
        return sorted(archive.namelist())
