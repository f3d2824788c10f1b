"""The stack guard of kv528.exe under the real system: seeded afresh in every process
from what the process has before main (no library is loaded for it), the system's
random source mixed in by main, one zero byte kept, and an overrun stack ends the
process at once with the system's stack-overrun code.

stackguard_check.exe is linked with the program's own guard and starts as kv528.exe's
main does."""

import os
import shutil

from conftest import ROOT, _setting

CHECK = _setting("KV528_STACKGUARD_CHECK",
                 os.path.join(ROOT, "build", "mingw", "tests", "win32", "stackguard_check.exe"))
# The guard's value before it is seeded (platform/StackGuardSeed.h).
UNSEEDED = 0x2b992ddfa200
STATUS_STACK_BUFFER_OVERRUN = 0xC0000409


def run(prefix, *args):
    assert os.path.isfile(CHECK), f"{CHECK} is not built (cmake --preset mingw && cmake --build --preset mingw)"
    folder = prefix.unix_path("C:\\guard")
    os.makedirs(folder, exist_ok=True)
    shutil.copy(CHECK, folder)
    return prefix.wine(os.path.join(folder, "stackguard_check.exe"), *args, check=False)


def guard_report(prefix):
    result = run(prefix, "guard")
    assert result.returncode == 0, result
    lines = dict(line.split(" ", 1) for line in result.stdout.decode().splitlines())
    return int(lines["seeded"], 16), int(lines["final"], 16), lines["loaded"]


def test_every_process_gets_a_guard_of_its_own_with_the_systems_random_in_it(prefix):
    reports = [guard_report(prefix) for _ in range(3)]
    finals = [final for _, final, _ in reports]
    for seeded, final, loaded in reports:
        assert loaded == "before main: none", "the system's random source was loaded before main"
        assert seeded not in (0, UNSEEDED), hex(seeded)
        assert final != seeded, "main mixed nothing into the guard"
        # The lowest byte, the first in memory, stops a string copy or read at the guard.
        assert seeded & 0xFF == 0 and final & 0xFF == 0, (hex(seeded), hex(final))
        assert final >> 8 != 0
    assert len(set(finals)) == 3, [hex(g) for g in finals]


def test_an_overrun_stack_ends_the_process_with_the_stack_overrun_code(prefix):
    result = run(prefix, "smash")
    assert b"overrunning" in result.stdout
    # Wine hands on the low byte of the Windows exit code.
    assert result.returncode == STATUS_STACK_BUFFER_OVERRUN & 0xFF, result
