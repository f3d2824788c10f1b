"""The stack guard of kv528.exe under the real system: seeded afresh in every process
from what the process has (no crypto provider is loaded for it), and an overrun stack
ends the process at once with the system's stack-overrun code.

stackguard_check.exe is linked with the program's own guard exactly as kv528.exe is."""

import os
import shutil

from conftest import ROOT, _setting

CHECK = _setting("KV528_STACKGUARD_CHECK",
                 os.path.join(ROOT, "build", "mingw", "tests", "win32", "stackguard_check.exe"))
# The guard's value before it is seeded (platform/win32/StackGuard.cpp).
UNSEEDED = 0x2b992ddfa232
STATUS_STACK_BUFFER_OVERRUN = 0xC0000409


def run(prefix, *args):
    assert os.path.isfile(CHECK), f"{CHECK} is not built (cmake --preset mingw && cmake --build --preset mingw)"
    folder = prefix.unix_path("C:\\guard")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(CHECK, folder)
    return prefix.wine(os.path.join(folder, "stackguard_check.exe"), *args, check=False)


def test_every_process_gets_a_guard_of_its_own(prefix):
    guards = []
    for _ in range(3):
        result = run(prefix, "guard")
        assert result.returncode == 0, result
        guards.append(int(result.stdout.decode().strip(), 16))
    assert UNSEEDED not in guards and 0 not in guards
    assert len(set(guards)) == 3, [hex(g) for g in guards]


def test_an_overrun_stack_ends_the_process_with_the_stack_overrun_code(prefix):
    result = run(prefix, "smash")
    assert b"overrunning" in result.stdout
    # Wine hands on the low byte of the Windows exit code.
    assert result.returncode == STATUS_STACK_BUFFER_OVERRUN & 0xFF, result
