"""The save folder, watched while the program runs, and the capture files in it."""

import os
import re
import threading
import time

NAME = re.compile(r"^kv528_(\d{14})\.jpg$")


class FolderWatcher:
    """Records when each capture file first appears and when it first is a complete JPEG."""

    def __init__(self, folder, interval=0.02):
        self.folder = folder
        self.interval = interval
        self.seen = {}       # name -> wall-clock time first seen
        self.complete = {}   # name -> wall-clock time first seen ending with EOI
        # Every complete capture written, in order, as (name, time seen): two
        # captures in one second share a name, and the later one replaces the
        # earlier, so names alone undercount when a tick comes late.
        self.writes = []
        self._written = {}   # name -> mtime_ns of its last counted write
        self._lock = threading.Lock()
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()
        return self

    def stop(self):
        self._stop.set()
        self._thread.join(timeout=5)

    def _run(self):
        while not self._stop.is_set():
            self.scan()
            time.sleep(self.interval)

    def scan(self):
        now = time.time()
        for name in self.names():
            self.seen.setdefault(name, now)
            path = os.path.join(self.folder, name)
            try:
                before = os.stat(path).st_mtime_ns
            except FileNotFoundError:
                continue
            if self._written.get(name) == before or not is_complete_jpeg(path):
                continue
            try:
                if os.stat(path).st_mtime_ns != before:
                    continue  # written again while we looked: the next scan takes it
            except FileNotFoundError:
                continue
            with self._lock:  # the watcher thread and a caller may scan at once
                if self._written.get(name) == before:
                    continue
                self._written[name] = before
                self.complete.setdefault(name, now)
                self.writes.append((name, now))

    def names(self):
        return capture_names(self.folder)

    def path(self, name):
        return os.path.join(self.folder, name)

    def completed(self):
        return sorted(self.complete)

    def captures_written(self):
        """How many complete captures were written, replaced ones included."""
        return len(self.writes)


def capture_names(folder):
    """The capture files in a folder by name (so in the order taken); none when it is missing."""
    try:
        return sorted(n for n in os.listdir(folder) if NAME.match(n))
    except FileNotFoundError:
        return []


def is_complete_jpeg(path):
    try:
        with open(path, "rb") as f:
            head = f.read(2)
            f.seek(-2, os.SEEK_END)
            tail = f.read(2)
    except (OSError, ValueError):
        return False
    return head == b"\xff\xd8" and tail == b"\xff\xd9"


def stamp_of(name):
    """kv528_20240131235959.jpg -> (2024, 1, 31, 23, 59, 59)."""
    digits = NAME.match(name).group(1)
    return tuple(int(part) for part in (digits[0:4], digits[4:6], digits[6:8],
                                        digits[8:10], digits[10:12], digits[12:14]))


def epoch_of(name):
    """The capture's local time as seconds since the epoch."""
    year, month, day, hour, minute, second = stamp_of(name)
    return time.mktime((year, month, day, hour, minute, second, 0, 0, -1))
