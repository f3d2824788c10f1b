"""Windows programs running in a prefix, seen from /proc: the command line wine
gives them starts with the program's Windows path."""

import os

from .waiting import poll


def command_lines(prefix):
    """Command lines (argument lists) of the processes whose WINEPREFIX is this prefix."""
    wanted = f"WINEPREFIX={prefix.path}".encode()
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/environ", "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                line = f.read().decode("utf-8", errors="replace").split("\0")
        except OSError:
            continue  # gone meanwhile, or not ours to read
        if line and line[0]:
            found.append(line)
    return found


def wait_none_running(prefix, matches, what, timeout=30):
    """Waits until no process of the prefix has a command line for which matches(argv) holds."""
    poll(lambda: not [argv for argv in command_lines(prefix) if matches(argv)], timeout, 0.1, what)


def runs_program(name):
    """matches() for processes running a program file of this name."""
    suffix = "\\" + name.lower()
    return lambda argv: argv[0].lower().endswith(suffix)
