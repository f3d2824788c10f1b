"""The Win32 helper program, run in the test's prefix."""

import contextlib
import json
import subprocess
import tempfile

from .waiting import poll

BM_OK, IDYES, IDNO = 1, 6, 7
SW_RESTORE, SW_MINIMIZE = 9, 6
CSIDL_DESKTOPDIRECTORY = 0x10
WS_CAPTION, WS_BORDER, WS_THICKFRAME, WS_POPUP, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00040000, 0x80000000, 0x00080000
ES_READONLY = 0x0800
COLOR_BTNFACE = 15
ENDED_BY_SYSTEM = 77  # exit code of a process that `endsession` had to end


# Commands that only read: safe to run again.
QUERIES = {"windows", "children", "box", "version", "gdicount", "screen", "folder", "foreground"}


class WinTool:
    def __init__(self, prefix, exe_path):
        self.prefix = prefix
        self.exe = exe_path
        self._desktop_ready = False

    def wait_desktop(self, timeout=90):
        """Waits until programs in the prefix can make windows, and starts Wine's desktop
        process if none runs yet.

        The first window of a Wine session starts the desktop process and gives it ten
        seconds; on a loaded machine that is not always enough, and the process that
        asked then ends with "no driver could be loaded". Programs under test are started
        after this, so that they meet a desktop that is there. Registry settings the
        desktop reads at its start are made before it (the tests make them before they
        start the first program).
        """
        if self._desktop_ready:
            return
        def ready():
            try:
                return self.prefix.wine(self.exe, "desktop", timeout=30, check=False).returncode == 0
            except subprocess.TimeoutExpired:
                return False
        poll(ready, timeout, 0.5, "Wine's desktop in the prefix")
        self._desktop_ready = True

    def _run(self, *args, check=True):
        command = [self.exe, *[str(a) for a in args]]
        if args[0] not in QUERIES:
            result = self.prefix.wine(*command, check=False)
        else:
            # Now and then wine fails to start a program at all (exit 1,
            # nothing printed) or the start hangs; a query is simply asked again.
            try:
                result = self.prefix.wine(*command, timeout=15, check=False)
                failed_to_start = result.returncode == 1 and not result.stdout and not result.stderr
            except subprocess.TimeoutExpired:
                failed_to_start = True
            if failed_to_start:
                result = self.prefix.wine(*command, check=False)
        if check and result.returncode != 0:
            raise RuntimeError(f"wintool {' '.join(map(str, args))} failed with {result.returncode}: "
                               f"{result.stderr.decode(errors='replace')}")
        return result

    def _lines(self, *args):
        out = self._run(*args).stdout.decode("utf-8")
        return [json.loads(line) for line in out.splitlines() if line.strip()]

    def windows(self, exe=None, window_class=None, visible=False):
        args = ["windows"]
        if exe:
            args += ["--exe", exe]
        if window_class:
            args += ["--class", window_class]
        if visible:
            args.append("--visible")
        return self._lines(*args)

    def children(self, hwnd):
        return self._lines("children", hwnd)

    def box(self, hwnd):
        lines = self._lines("box", hwnd)
        return lines[0] if lines else None

    def click(self, hwnd, control_id):
        return self._run("click", hwnd, control_id).returncode

    def set_text(self, hwnd, text):
        return self._run("settext", hwnd, text).returncode

    def close(self, hwnd):
        return self._run("close", hwnd).returncode

    def show(self, hwnd, command):
        return self._lines("show", hwnd, command)[0]

    def move(self, hwnd, left, top):
        """Moves a window from outside (SetWindowPos); returns where it stands then."""
        place = self._lines("move", hwnd, left, top)[0]
        return place["left"], place["top"]

    def post(self, hwnd, message, wparam=0, lparam=0, count=1):
        """Posts a message to the window `count` times, as any program of the desktop can."""
        return self._lines("post", hwnd, message, wparam, lparam, count)[0]["posted"]

    def key(self, hwnd, virtual_key):
        return self._run("key", hwnd, virtual_key).returncode

    def dpi_change(self, hwnd, dpi):
        """WM_DPICHANGED to the window, answered before this returns."""
        return self._run("dpichange", hwnd, dpi).returncode

    @contextlib.contextmanager
    def holding_name(self, kind, name, seconds=120):
        """Another program holds `name` ("{SID}" for the user's SID) as a mutex, event or semaphore
        while the block runs."""
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen(["wine", self.exe, "holdname", kind, name, str(seconds)],
                                       env=self.prefix.env(), stdin=subprocess.DEVNULL, stdout=out,
                                       stderr=subprocess.DEVNULL)
            try:
                def held():
                    out.seek(0)
                    text = out.read().strip()
                    if text:
                        return json.loads(text)
                    if process.poll() is not None:
                        return {"failed": process.returncode}
                    return None
                answer = poll(held, 20, 0.1, f"the name held as a {kind}")
                assert "held" in answer, f"wintool holdname {kind} {name}: {answer}"
                yield answer["held"]
            finally:
                process.kill()
                process.wait(timeout=10)

    @contextlib.contextmanager
    def lookalike(self, window_class, title, seconds=120):
        """Another program's window of the class and title given, topmost and above the program's own,
        while the block runs. Yields a function that returns the names of the registered messages
        that have reached it so far."""
        with self._recording_window(f"a lookalike window of class {window_class}", "lookalike",
                                    window_class, title, str(seconds)) as received:
            yield received

    @contextlib.contextmanager
    def squatter(self, name, seconds=120):
        """Another program that takes the session's name `name` ("{SID}" for the user's SID) first:
        it holds the name as a mutex, publishes its own process id beside it where kv528 publishes
        its own, and has a window of kv528's class and title, while the block runs. Yields a
        function that returns the names of the registered messages that have reached it so far."""
        with self._recording_window("the name squatted", "squat", name, str(seconds)) as received:
            yield received

    @contextlib.contextmanager
    def _recording_window(self, what, *command):
        with tempfile.TemporaryFile() as out:
            process = subprocess.Popen(["wine", self.exe, *command], env=self.prefix.env(),
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL)

            def lines():
                out.seek(0)
                return [json.loads(line) for line in out.read().decode("utf-8").splitlines() if line.strip()]
            try:
                def made():
                    found = lines()
                    if found:
                        return found[0]
                    if process.poll() is not None:
                        return {"failed": process.returncode}
                    return None
                answer = poll(made, 20, 0.1, what)
                assert "hwnd" in answer, f"wintool {' '.join(command)}: {answer}"
                yield lambda: [line["registered"] for line in lines() if "registered" in line]
            finally:
                process.kill()
                process.wait(timeout=10)

    def display_mode(self, width, height):
        """Sets the primary display to width x height (ChangeDisplaySettingsEx); every top-level
        window hears WM_DISPLAYCHANGE. Only a Wine virtual desktop can change its size."""
        mode = self._lines("display", width, height)[0]
        assert mode["result"] == 0, mode
        return mode["width"], mode["height"]

    def end_session(self, hwnd, ending):
        """Log-off as Windows does it: WM_QUERYENDSESSION, then WM_ENDSESSION with `ending`; a
        process still there once its window has answered a real end is ended (ENDED_BY_SYSTEM)."""
        return self._lines("endsession", hwnd, 1 if ending else 0)[0]

    def system_colour(self, index, rgb=None, pid=None):
        """(r, g, b) of a system colour, after setting it to `rgb` when given (SetSysColors).

        With `pid` the change is made inside that running process: under Wine a process
        reads the system colours once, so only a change made in it reaches what it reads.
        """
        args = ["syscolor", index]
        if rgb:
            args.append(f"{rgb[0]:02x}{rgb[1]:02x}{rgb[2]:02x}")
            if pid:
                args.append(pid)
        colour = self._lines(*args)[0]
        return colour["red"], colour["green"], colour["blue"]

    def version(self, windows_path):
        return self._lines("version", windows_path)[0]

    def gdi_count(self, pid):
        return self._lines("gdicount", pid)[0]

    def folder(self, csidl):
        return self._lines("folder", csidl)[0]["path"]

    def foreground(self):
        """The foreground window (as `windows` describes one), or None."""
        lines = self._lines("foreground")
        return lines[0] if lines else None

    def screen(self):
        """Screen size, DPI and colour depth as a program sees them."""
        return self._lines("screen")[0]
