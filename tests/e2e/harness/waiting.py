"""Polling with a deadline instead of fixed sleeps."""

import time


class Timeout(AssertionError):
    pass


def poll(probe, timeout, interval=0.05, what="condition"):
    """Calls probe() until it returns something truthy and returns that.

    Raises Timeout naming `what` and the last value seen when the deadline passes.
    """
    deadline = time.monotonic() + timeout
    last = None
    while True:
        last = probe()
        if last:
            return last
        if time.monotonic() >= deadline:
            raise Timeout(f"{what}: not reached within {timeout:.1f} s (last seen: {last!r})")
        time.sleep(interval)


def stays(probe, duration, interval=0.1):
    """True when probe() stays truthy for the whole duration."""
    deadline = time.monotonic() + duration
    while time.monotonic() < deadline:
        if not probe():
            return False
        time.sleep(interval)
    return bool(probe())
