"""win32_checks.exe, the checks of the Win32 platform layer (built beside the
program in the mingw build), put into a test's prefix to run there."""

import os
import shutil

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", ".."))
CHECKS = os.path.abspath(os.environ.get("KV528_WIN32_CHECKS")
                         or os.path.join(ROOT, "build", "mingw", "tests", "win32", "win32_checks.exe"))


def install(prefix):
    """Copies the checks and the PHook.dll they bind into C:\\checks; gives that folder's Unix path."""
    assert os.path.isfile(CHECKS), f"{CHECKS} is not built (cmake --preset mingw && cmake --build --preset mingw)"
    folder = prefix.unix_path("C:\\checks")
    os.makedirs(folder)
    shutil.copy(CHECKS, folder)
    shutil.copy(os.path.join(os.path.dirname(CHECKS), "PHook.dll"), folder)
    return folder


def failed_lines(result):
    """The checks' output, and those of its lines that report a failed check."""
    output = result.stdout.decode("utf-8", "replace")
    return output, [line for line in output.splitlines() if line.startswith("FAIL")]
