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


def unix_processes(prefix, exe):
    """The Linux processes that run `exe` in this prefix (wine runs each Windows process as one)."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().split(b"\0")
            with open(f"/proc/{pid}/environ", "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if (command and command[0].decode(errors="replace").lower().endswith(exe)
                and f"WINEPREFIX={prefix.path}".encode() in environment):
            found.append(int(pid))
    return found


def unix_process(prefix, exe):
    """The Linux process that runs `exe` in this prefix, or None."""
    found = unix_processes(prefix, exe)
    return found[0] if found else None


def memory_kb(pid):
    """The process's resident size, anonymous resident size and peak resident size, in kB."""
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "RssAnon", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values
