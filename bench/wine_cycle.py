#!/usr/bin/python3
"""Measures what the real kv528.exe's capture costs under Wine + Xvfb against
two floors built from bench/floor, in the same runs:

- capture_floor.exe: the screen's DC copied with BitBlt into a kept 32-bit
  DIB section and encoded to memory with kv528's libjpeg settings; nothing
  written or read (the bare floor).
- capture_file_floor.exe: the same, then the file steps kv528 must take,
  with one handle on a new file per capture: the bitmap file written, read
  back, a watermark-sized blend on what was read, the JPEG encoded to memory
  and written over the file from its start, the file ended there (the file
  floor).

Each round starts a private Xvfb showing a game-like picture on its root
window and the three programs on it, each in a fresh Wine prefix (its own
wineserver) copied from a template. kv528.exe's start button is pressed and
it captures once a second on its own timer; after each of its captures (its
main thread quiet again, at least half a second after the capture began) the
bare floor is told to capture, and once it has, the file floor, so the three
take turns within the same seconds under the same load from the rest of the
machine. kv528's save folder and the file floor's each lie on an ext4 file
system of their own on a loop device. After two captures each, each program
is watched from outside over the next N captures:

- CPU per capture: every thread's run time (/proc/PID/task/*/schedstat)
  plus its wineserver's, divided by N; the ratios count both.
- Minor faults per capture (/proc/PID/stat).
- Off CPU in a capture: the capture thread's run time sampled every half
  millisecond; a capture is the burst of running that comes with it (gaps
  under 30 ms bridged); its span less its run time, median.
- Disk per capture: the loop device's sectors written over the N captures,
  the file system synced before and after, beside the median JPEG size.
- Memory growth: PSS (/proc/PID/smaps_rollup, read every 20 ms, the peak)
  and VmHWM, each over the idle process's before its first capture
  (kv528.exe: window shown, start not pressed).

Rounds run interleaved across the sizes; a round in which kv528's and the
file floor's minor faults per capture differ by more than 10 % is left out
(Wine recycles or maps afresh its frame-sized screen-read buffers, at random
per process, which moves a run's CPU by tens of milliseconds), and medians
are taken over the rounds kept. Each program's last capture is checked
against the picture on the screen. The last line sums up:

  wine-cost: cpu/file-floor 1080p R 4K R; pss over bare floor 1080p M MB 4K M MB;
  disk per capture over jpeg 1080p D 4K D; wait over file floor 1080p W ms 4K W ms

Runs as root (loop devices and mounts). kv528.exe does not know it is timed.

  bench/wine_cycle.py [--release build/mingw/release] [--captures 20] [--rounds 3]
                      [--sizes 1920x1080,3840x2160]
"""

import argparse
import contextlib
import glob
import hashlib
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageStat

# The e2e harness's X server and Wine prefixes; the panel's layout rule from ui/.
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
E2E = os.path.join(REPO_ROOT, "tests", "e2e")
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(REPO_ROOT, "ui"))
import panel_layout as layout  # noqa: E402
from harness import wineprefix, xserver  # noqa: E402

SIZES = [(1920, 1080), (3840, 2160)]
START_BUTTON = layout.centre("btnScreen")
BURST_GAP_S = 0.030
WARM_UP_CAPTURES = 2
QUIET_S = 0.05  # kv528's main thread idle this long: its capture is over
FLOOR_AFTER_S = 0.5  # the floor's turn, after the start of kv528's capture


def log(text):
    print(text, file=sys.stderr, flush=True)


def poll(check, timeout, what, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = check()
        if value:
            return value
        time.sleep(step)
    raise RuntimeError(f"timed out waiting for {what}")


# --- the screen ---------------------------------------------------------------

def game_picture(width, height):
    """Sky, ridge, ground texture, buildings, sprites and a HUD with text."""
    sky = Image.linear_gradient("L").resize((width, height))
    noise = Image.effect_noise((width, height), 40).filter(ImageFilter.GaussianBlur(3))
    grain = Image.effect_noise((width, height), 12)
    red = Image.blend(sky.point(lambda v: 40 + v // 2), noise, 0.35)
    green = Image.blend(sky.point(lambda v: 70 + v // 2), grain, 0.25)
    blue = Image.blend(sky.point(lambda v: 150 + v // 3), noise, 0.2)
    picture = Image.merge("RGB", (red, green, blue))
    draw = ImageDraw.Draw(picture)
    ground = [(0, height)] + [(x, int(height * (0.5 + 0.05 * ((x * 7919) % 97) / 97)))
                              for x in range(0, width + 40, 40)] + [(width, height)]
    draw.polygon(ground, fill=(70, 90, 40))
    picture.paste(Image.blend(picture, Image.merge("RGB", (noise, grain, noise)), 0.3))
    for i in range(24):
        x = (i * 977) % width
        w = width // 30 + (i * 37) % (width // 20)
        h = height // 6 + (i * 53) % (height // 4)
        draw.rectangle([x, height * 6 // 10 - h, x + w, height * 6 // 10],
                       fill=(60 + i * 5 % 80, 70, 90 + i * 7 % 60))
        for wy in range(height * 6 // 10 - h + 6, height * 6 // 10 - 8, 12):
            for wx in range(x + 5, x + w - 6, 10):
                if (wx * 31 + wy * 17) % 3:
                    draw.rectangle([wx, wy, wx + 4, wy + 5], fill=(250, 220, 120))
    for i in range(14):
        cx, cy, r = (i * 613) % width, height // 2 + (i * 389) % (height // 2), height // 30 + i * 3
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], fill=(200 - i * 9, 80 + i * 8, 60), outline=(10, 10, 10),
                     width=2)
    draw.rectangle([10, 10, min(width - 10, 420), 110], fill=(20, 24, 32))
    for line in range(6):
        draw.text((16, 14 + line * 15), f"HP 87/120  MP 40/64  GOLD {1234 + line * 77}  ZONE {line}-7  XP 91%",
                  fill=(235, 235, 225))
    side = height // 5
    draw.rectangle([width - side - 22, height - side - 22, width - 18, height - 18], outline=(200, 200, 200),
                   width=2)
    return picture


class Display(xserver.Display):
    """The harness's private Xvfb at one size, started at once, with a folder of its own for what it shows."""

    def __init__(self, width, height):
        super().__init__(tempfile.mkdtemp(prefix="kv528-bench-screen-"), width, height)
        self.start()

    def run(self, *args, check=True, timeout=60, text=True):
        return super().run(*args, check=check, timeout=timeout, text=text)

    def show(self, path):
        self.show_picture(Image.open(path).convert("RGB"))

    def stop(self):
        super().stop()
        shutil.rmtree(self.workdir, ignore_errors=True)


# --- Wine ---------------------------------------------------------------------

def wine_env(prefix, home, display):
    return wineprefix.environment(prefix, home, display)


def make_template(folder):
    """The e2e tests' template prefix (tests/e2e/make-template.sh), kept in `folder` between runs and made
    again when the script changes."""
    script = os.path.join(E2E, "make-template.sh")
    with open(script, "rb") as f:
        recipe = hashlib.sha256(f.read()).hexdigest()
    made = os.path.join(folder, "made-by")
    prefix = os.path.join(folder, "prefix")
    with contextlib.suppress(OSError), open(made) as f:
        if f.read() == recipe:
            return prefix
    log(f"making the Wine prefix template in {prefix} (about 15 s)")
    subprocess.run([script, folder], check=True, stdout=subprocess.DEVNULL)
    with open(made, "w") as f:
        f.write(recipe)
    return prefix


def prefix_processes(prefix):
    """(pid, command line) of every process running in the Wine prefix."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                cmdline = f.read()
            with open(f"/proc/{entry}/environ", "rb") as f:
                environ = f.read()
        except OSError:
            continue
        if f"WINEPREFIX={prefix}\0".encode() in environ + b"\0":
            yield int(entry), cmdline


def find_program_pid(prefix, program):
    for pid, cmdline in prefix_processes(prefix):
        if program.encode() in cmdline and b"wineserver" not in cmdline:
            return pid
    return None


def memory_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def run_ns(path):
    with open(path) as f:
        return int(f.read().split()[0])


def process_run_ns(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            total += run_ns(f"/proc/{pid}/task/{tid}/schedstat")
        except OSError:
            pass
    return total


def bursts(samples):
    """Spans of running in (time, run_ns) samples, gaps under BURST_GAP_S bridged."""
    spans = []
    start = last_rise = None
    cpu = 0
    for (t0, c0), (t1, c1) in zip(samples, samples[1:]):
        if c1 == c0:
            continue
        if start is None or t0 - last_rise > BURST_GAP_S:
            if start is not None:
                spans.append((last_rise - start, cpu))
            start, cpu = t0, 0
        last_rise = t1
        cpu += c1 - c0
    if start is not None:
        spans.append((last_rise - start, cpu))
    return spans


class Profile:
    """perf record of a process (call graphs, 1 kHz), attached at once but
    recording only between enable() and disable()."""

    def __init__(self, pid, path, stack):
        self.control = None
        if path is None:
            return
        fifo = path + ".control"
        if os.path.exists(fifo):
            os.remove(fifo)
        os.mkfifo(fifo)
        perf = subprocess.Popen(["perf", "record", "-q", "-D", "-1", f"--control=fifo:{fifo}", "-e", "cpu-clock",
                                 "-F", "1000", "-g", "-p", str(pid), "-o", path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.control = os.open(fifo, os.O_WRONLY)  # returns once perf has opened its end
        stack.callback(self._finish, perf, fifo)

    def enable(self):
        if self.control is not None:
            os.write(self.control, b"enable\n")

    def disable(self):
        if self.control is not None:
            os.write(self.control, b"disable\n")

    def _finish(self, perf, fifo):
        os.close(self.control)
        perf.send_signal(signal.SIGINT)
        perf.wait(timeout=60)
        os.remove(fifo)


class Watched:
    """A capturing process followed from outside: its main thread's run time
    sampled, its whole CPU time and peak memory read, its captures counted."""

    def __init__(self, pid, captured, profile):
        self.pid = pid
        self.captured = captured  # how many captures it has made so far
        self.profile = profile
        self.idle_rss_kb = memory_kb(pid, "VmRSS")
        self.idle_hwm_kb = memory_kb(pid, "VmHWM")
        self.samples = []

    def begin(self):
        self.profile.enable()
        self._main = os.open(f"/proc/{self.pid}/task/{self.pid}/schedstat", os.O_RDONLY)
        self._cpu0 = process_run_ns(self.pid)
        self._seen = self.captured()
        self._t0 = time.monotonic()

    def sample(self, now):
        self.samples.append((now, int(os.pread(self._main, 64, 0).split()[0])))

    def since(self):
        return self.captured() - self._seen

    def end(self):
        elapsed = time.monotonic() - self._t0
        cpu = process_run_ns(self.pid) - self._cpu0
        self.profile.disable()
        os.close(self._main)
        captures = self.captured() - self._seen
        peak = memory_kb(self.pid, "VmHWM")
        # The capture bursts: the largest of each second.
        spans = sorted(bursts(self.samples), key=lambda s: s[1], reverse=True)[:captures]
        return dict(captures=captures, cycle_ms=statistics.median(span * 1000 for span, _ in spans),
                    cycle_cpu_ms=statistics.median(c / 1e6 for _, c in spans), cpu_ms=cpu / 1e6 / captures,
                    cpu_share=cpu / 1e9 / elapsed, peak_mb=peak / 1024, idle_rss_mb=self.idle_rss_kb / 1024,
                    idle_hwm_mb=self.idle_hwm_kb / 1024)


def fresh_prefix(template, workdir):
    prefix = os.path.join(workdir, "prefix")
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    wineprefix.copy_template(template, prefix)
    return prefix, home


def end_wine(process, env):
    if process.poll() is None:
        process.terminate()
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def capture_files(prefix):
    return sorted(glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Desktop", "kv528", "kv528_*.jpg")))


class Program:
    """kv528.exe in its own prefix, its window shown, start not yet pressed."""

    def __init__(self, release, template, display, workdir, stack):
        self.display = display
        self.prefix, home = fresh_prefix(template, workdir)
        program_dir = os.path.join(self.prefix, "drive_c", "kv528")
        shutil.copytree(release, program_dir)
        env = wine_env(self.prefix, home, display)
        display.run("xdotool", "mousemove", "0", str(display.height - 1))
        wine = subprocess.Popen(["wine", r"C:\kv528\kv528.exe"], cwd=program_dir, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stack.callback(end_wine, wine, env)
        self.window = poll(lambda: display.run("xdotool", "search", "--onlyvisible", "--class", "kv528.exe",
                                               check=False).stdout.split(), 60, "the kv528 window")[0]
        self.pid = poll(lambda: find_program_pid(self.prefix, "kv528.exe"), 10, "the kv528.exe process")

    def captures(self):
        return len(capture_files(self.prefix))

    def start(self):
        geometry = dict(line.split("=") for line in
                        self.display.run("xdotool", "getwindowgeometry", "--shell", self.window).stdout.split())
        self.display.run("xdotool", "mousemove", str(int(geometry["X"]) + START_BUTTON[0]),
                         str(int(geometry["Y"]) + START_BUTTON[1]), "click", "1")
        self.display.run("xdotool", "mousemove", "0", str(self.display.height - 1))

    def check(self):
        # The newest file may still be being written.
        check_capture(capture_files(self.prefix)[-2], self.display.picture, watermarked=True)


class Floor:
    """capture_floor.exe in its own prefix, ready; captures when told."""

    def __init__(self, floor, template, display, workdir, stack, save=r"C:\floor\last.jpg"):
        self.display = display
        self.prefix, home = fresh_prefix(template, workdir)
        self.program_dir = os.path.join(self.prefix, "drive_c", "floor")
        os.makedirs(self.program_dir)
        shutil.copy(floor, self.program_dir)
        env = wine_env(self.prefix, home, display)
        self.name = os.path.basename(floor)
        self.wine = subprocess.Popen(["wine", "C:\\floor\\" + self.name, save], cwd=self.program_dir,
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        stack.callback(end_wine, self.wine, env)
        self.lines = []
        self.made = 0
        threading.Thread(target=self._read, daemon=True).start()
        ready = poll(lambda: self.lines[:1], 60, f"{self.name} to start")[0]
        if ready != f"ready {display.width}x{display.height}":
            raise RuntimeError(f"{self.name} says {ready!r} on a {display.width}x{display.height} screen")
        self.pid = poll(lambda: find_program_pid(self.prefix, self.name), 10, f"the {self.name} process")

    def _read(self):
        for line in self.wine.stdout:
            if line.startswith("capture "):
                self.made += 1
            self.lines.append(line.strip())

    def captures(self):
        return self.made

    def capture(self):
        self.wine.stdin.write("capture\n")
        self.wine.stdin.flush()

    def stop_and_check(self):
        self.wine.stdin.write("stop\n")
        self.wine.stdin.flush()
        poll(lambda: "saved" in self.lines, 10, f"{self.name} to save its last capture")
        check_capture(os.path.join(self.program_dir, "last.jpg"), self.display.picture, watermarked=False)


# --- kv528 against both floors: CPU with the wineserver, faults, waiting, disk, PSS --

PSS_EVERY_S = 0.02  # how often each program's PSS is read during its measured captures
FAULTS_AGREE = 0.10  # a round counts when kv528's and the file floor's faults per capture differ less


def find_wineserver_pid(prefix):
    for pid, cmdline in prefix_processes(prefix):
        if os.path.basename(cmdline.split(b"\0")[0]).startswith(b"wineserver"):
            return pid
    return None


def minor_faults(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[7])


def pss_kb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


class ScratchDisk:
    """An ext4 file system of its own on a loop device, mounted over a
    program's save folder, so that the bytes the kernel sends to the disk for
    that program's captures can be read from the device's own counters
    (/sys/block/loopN/stat), apart from everything else on the machine."""

    def __init__(self, image, mountpoint, stack, size_mb=1024):
        with open(image, "wb") as f:
            f.truncate(size_mb << 20)
        subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True)
        self.device = subprocess.run(["losetup", "--find", "--show", image], check=True, stdout=subprocess.PIPE,
                                     text=True).stdout.strip()
        stack.callback(subprocess.run, ["losetup", "-d", self.device], check=False)
        os.makedirs(mountpoint, exist_ok=True)
        subprocess.run(["mount", self.device, mountpoint], check=True)
        stack.callback(subprocess.run, ["umount", "-l", mountpoint], check=False)
        self.mountpoint = mountpoint

    def written_bytes(self):
        """Bytes written to the device so far, after everything dirty on the
        file system was sent to it."""
        subprocess.run(["sync", "-f", self.mountpoint], check=True)
        with open(f"/sys/block/{os.path.basename(self.device)}/stat") as f:
            return int(f.read().split()[6]) * 512


def bursts_with_waits(samples):
    """Spans of running in (time, run_ns, runnable_wait_ns) samples, gaps under
    BURST_GAP_S bridged, as (span_s, run_ns, runnable_wait_ns)."""
    spans = []
    first = last = None
    for i in range(1, len(samples)):
        if samples[i][1] == samples[i - 1][1]:
            continue
        if first is None or samples[i - 1][0] - samples[last][0] > BURST_GAP_S:
            if first is not None:
                spans.append(tuple(samples[last][k] - samples[first][k] for k in range(3)))
            first = i - 1
        last = i
    if first is not None:
        spans.append(tuple(samples[last][k] - samples[first][k] for k in range(3)))
    return spans


class Costed(Watched):
    """A watched program with what its capture costs beyond its own CPU: its
    wineserver's CPU, its minor faults, its capture thread's time off the CPU
    within a capture (and how much of it the thread was runnable, waiting
    for a core), and its PSS (the peak of readings every PSS_EVERY_S)."""

    def __init__(self, pid, prefix, captured, jpeg_bytes=None):
        super().__init__(pid, captured, Profile(pid, None, None))
        self.server = poll(lambda: find_wineserver_pid(prefix), 10, "the wineserver")
        self.jpeg_bytes = jpeg_bytes  # the sizes of its captures, as it made them
        self.idle_pss_kb = pss_kb(pid)
        self.peak_pss_kb = 0
        self._next_pss = 0
        self.waits = []

    def begin(self):
        self._server0 = process_run_ns(self.server)
        self._faults0 = minor_faults(self.pid)
        super().begin()

    def sample(self, now):
        run, wait = (int(v) for v in os.pread(self._main, 64, 0).split()[:2])
        self.samples.append((now, run))
        self.waits.append((now, run, wait))
        if now >= self._next_pss:
            self._next_pss = now + PSS_EVERY_S
            self.peak_pss_kb = max(self.peak_pss_kb, pss_kb(self.pid))

    def end(self):
        server = process_run_ns(self.server) - self._server0
        faults = minor_faults(self.pid) - self._faults0
        result = super().end()
        captures = result["captures"]
        spans = sorted(bursts_with_waits(self.waits), key=lambda s: s[1], reverse=True)[:captures]
        result.update(
            server_ms=server / 1e6 / captures,
            faults=faults / captures,
            off_cpu_ms=statistics.median(span * 1000 - run / 1e6 for span, run, _ in spans),
            blocked_ms=statistics.median(span * 1000 - run / 1e6 - wait / 1e6 for span, run, wait in spans),
            pss_growth_mb=(self.peak_pss_kb - self.idle_pss_kb) / 1024,
            hwm_growth_mb=result["peak_mb"] - result["idle_rss_mb"])
        result["with_server_ms"] = result["cpu_ms"] + result["server_ms"]
        if self.jpeg_bytes:
            result["jpeg_bytes"] = statistics.median(self.jpeg_bytes())
        return result


class DiskWindow:
    """Bytes sent to a scratch disk per capture, between two moments at which
    its program is between captures."""

    def __init__(self, disk, captures):
        self.disk, self.captures = disk, captures
        self.marks = []

    def mark(self):
        self.marks.append((self.disk.written_bytes(), self.captures()))

    def per_capture(self):
        (b0, c0), (b1, c1) = self.marks[0], self.marks[-1]
        return (b1 - b0) / max(c1 - c0, 1)


class FileFloor(Floor):
    """capture_file_floor.exe: each capture a new file in its save folder."""

    def __init__(self, floor, template, display, workdir, stack):
        super().__init__(floor, template, display, workdir, stack, save=r"C:\floor\captures")
        self.folder = os.path.join(self.program_dir, "captures")

    def sizes(self):
        return [int(line.split()[2]) for line in list(self.lines) if line.startswith("capture ")]

    def stop_and_check(self):
        self.wine.stdin.write("stop\n")
        self.wine.stdin.flush()
        poll(lambda: "saved" in self.lines, 10, f"{self.name} to stop")
        check_capture(os.path.join(self.folder, f"capture_{self.made}.jpg"), self.display.picture,
                      watermarked=True)


def measure_round(args, template, display, work, tag):
    """kv528.exe captures once a second on its own timer; after each of its
    captures (its main thread quiet again, at least half a second after the
    capture began) the bare floor captures, and once it has, the file floor:
    the three take turns within the same seconds, under the same load from
    anything else on the machine."""
    with contextlib.ExitStack() as stack:
        program = Program(args.release, template, display, os.path.join(work, f"kv528-{tag}"), stack)
        bare_floor = Floor(args.floor, template, display, os.path.join(work, f"floor-{tag}"), stack)
        file_floor = FileFloor(args.file_floor, template, display, os.path.join(work, f"file-floor-{tag}"), stack)
        save_dir = poll(lambda: glob.glob(os.path.join(program.prefix, "drive_c", "users", "*", "Desktop", "kv528")),
                        10, "kv528's save folder")[0]
        program_disk = ScratchDisk(os.path.join(work, f"kv528-{tag}.ext4"), save_dir, stack)
        floor_disk = ScratchDisk(os.path.join(work, f"file-floor-{tag}.ext4"), file_floor.folder, stack)
        time.sleep(1.0)  # let start-up settle

        def kv528_jpegs():
            return [os.path.getsize(p) for p in capture_files(program.prefix)[:-1]]

        kv528 = Costed(program.pid, program.prefix, program.captures, kv528_jpegs)
        bare = Costed(bare_floor.pid, bare_floor.prefix, bare_floor.captures)
        filed = Costed(file_floor.pid, file_floor.prefix, file_floor.captures, file_floor.sizes)
        # Marked where each program is between captures: kv528 in the floors'
        # turn, the file floor when it has just reported a capture.
        kv528_disk = DiskWindow(program_disk, program.captures)
        floor_disk_window = DiskWindow(floor_disk, file_floor.captures)
        floor_reported = file_floor.captures()
        main_thread = os.open(f"/proc/{program.pid}/task/{program.pid}/schedstat", os.O_RDONLY)
        stack.callback(os.close, main_thread)
        program.start()

        floors_owed = False  # a kv528 capture the floors have not yet followed
        kv528_quiet_unmarked = False  # kv528's disk not yet marked in this capture's quiet
        file_owed_after = None  # the bare floor's count after which the file floor captures
        ran, ran_changed = 0, time.monotonic()
        burst_start = ran_changed
        capture_start = burst_start
        counted = program.captures()
        watching, results = [], {}
        started = False
        next_listing = 0
        deadline = time.monotonic() + 120 + args.captures * 20
        def disk_pending():
            return len(kv528_disk.marks) < 2 or len(floor_disk_window.marks) < 2

        while watching or not started or disk_pending():
            now = time.monotonic()
            if now > deadline:
                raise RuntimeError(f"captures stopped coming: kv528 {program.captures()}, floor "
                                   f"{bare_floor.captures()}, file floor {file_floor.captures()} "
                                   f"({file_floor.lines[-1:]}); started {started}, watching "
                                   f"{[w.pid for w in watching]}, owed {floors_owed} {file_owed_after}")
            for w in watching:
                w.sample(now)
            run = int(os.pread(main_thread, 64, 0).split()[0])
            if run != ran:
                if now - ran_changed >= QUIET_S:
                    burst_start = now
                ran, ran_changed = run, now
            since_start = now - capture_start
            kv528_between = now - ran_changed >= QUIET_S
            if started and since_start >= FLOOR_AFTER_S and kv528_between and kv528_quiet_unmarked:
                kv528_quiet_unmarked = False
                if not kv528_disk.marks or ("kv528" in results and len(kv528_disk.marks) < 2):
                    kv528_disk.mark()
            if (floors_owed and file_owed_after is None and since_start >= FLOOR_AFTER_S
                    and (kv528_between or since_start >= 1.0)):
                floors_owed = False
                file_owed_after = bare_floor.captures() + 1
                bare_floor.capture()
            if file_owed_after is not None and bare_floor.captures() >= file_owed_after:
                file_owed_after = None
                file_floor.capture()
            if started and file_floor.captures() != floor_reported:
                floor_reported = file_floor.captures()
                if not floor_disk_window.marks or ("file floor" in results and len(floor_disk_window.marks) < 2):
                    floor_disk_window.mark()
            for name, w in (("floor", bare), ("file floor", filed)):
                if w in watching and w.since() >= args.captures:
                    watching.remove(w)
                    results[name] = w.end()
            if now >= next_listing:
                next_listing = now + 0.02
                made = program.captures()
                if made > counted:
                    counted = made
                    kv528_quiet_unmarked = True
                    if (not started and made > WARM_UP_CAPTURES and bare_floor.captures() >= WARM_UP_CAPTURES
                            and file_floor.captures() >= WARM_UP_CAPTURES):
                        for w in (kv528, bare, filed):
                            w.begin()
                            watching.append(w)
                        started = True
                    if kv528 in watching and kv528.since() >= args.captures:
                        watching.remove(kv528)
                        results["kv528"] = kv528.end()
                    if watching or not started or disk_pending():  # the floors may owe captures after kv528's last
                        floors_owed = True
                        capture_start = burst_start
            time.sleep(0.0005)
        program.check()
        bare_floor.stop_and_check()
        file_floor.stop_and_check()
        results["kv528"]["disk_bytes"] = kv528_disk.per_capture()
        results["file floor"]["disk_bytes"] = floor_disk_window.per_capture()
        return results


def faults_agree(result):
    a, b = result["kv528"]["faults"], result["file floor"]["faults"]
    return abs(a - b) <= FAULTS_AGREE * max(a, b, 1)


def cost_figures(rounds):
    """Medians over the rounds kept, per program and figure."""
    kept = [r for r in rounds if faults_agree(r)] or rounds
    return {name: {key: statistics.median(r[name][key] for r in kept) for key in kept[0][name]}
            for name in kept[0]}, len(kept)


def print_cost_tables(per_size, captures):
    print(f"\nkv528.exe against capture_file_floor.exe (the same steps, one handle) and capture_floor.exe (screen "
          f"and encode only) under Wine + Xvfb, taking turns within the same seconds; {captures} captures each per "
          "round, medians over the rounds kept (ms, MB; CPU counted with each program's wineserver)\n")
    for name, rounds in per_size:
        for i, r in enumerate(rounds, 1):
            k, f = r["kv528"]["faults"], r["file floor"]["faults"]
            verdict = "kept" if faults_agree(r) else f"left out (faults differ by more than {FAULTS_AGREE:.0%})"
            print(f"{name} round {i}: minor faults per capture kv528 {k:.0f}, file floor {f:.0f}, "
                  f"floor {r['floor']['faults']:.0f}: {verdict}")
        if not any(faults_agree(r) for r in rounds):
            print(f"{name}: no round kept; the medians below are over every round")
    print()
    print("| screen | program | CPU + wineserver per capture | of which wineserver | ratio to file floor "
          "| ratio to floor | minor faults per capture | off CPU in a capture | of which blocked | disk per capture "
          "| JPEG | PSS growth | VmHWM growth |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|---|")
    summary = {}
    for name, rounds in per_size:
        figures, kept = cost_figures(rounds)
        file_floor, floor = figures["file floor"], figures["floor"]
        for program in ("kv528", "file floor", "floor"):
            p = figures[program]
            disk = f"{p['disk_bytes'] / 2**20:.2f} MB" if "disk_bytes" in p else "–"
            jpeg = f"{p['jpeg_bytes'] / 2**20:.2f} MB" if "jpeg_bytes" in p else "–"
            print(f"| {name} | {program} | {p['with_server_ms']:.1f} | {p['server_ms']:.1f} "
                  f"| {p['with_server_ms'] / file_floor['with_server_ms']:.2f} "
                  f"| {p['with_server_ms'] / floor['with_server_ms']:.2f} | {p['faults']:.0f} "
                  f"| {p['off_cpu_ms']:.1f} | {p['blocked_ms']:.1f} | {disk} | {jpeg} | {p['pss_growth_mb']:.1f} | {p['hwm_growth_mb']:.1f} |")
        k = figures["kv528"]
        summary[name] = dict(cpu=k["with_server_ms"] / file_floor["with_server_ms"],
                             pss=k["pss_growth_mb"] - floor["pss_growth_mb"],
                             disk=k["disk_bytes"] / k["jpeg_bytes"],
                             wait=k["blocked_ms"] - file_floor["blocked_ms"], kept=kept)
    print("\n(off CPU: a capture's span less its run time; blocked: less also the time it was runnable, "
          "waiting for a core, which the machine's other load sets; the summary's wait is the blocked time)\n")
    label = {f"{w}x{h}": f"{h}p" if h < 2000 else "4K" for w, h in SIZES}
    label.update({"3840x2160": "4K"})

    def line(key, fmt):
        return " ".join(f"{label.get(n, n)} {fmt.format(summary[n][key])}" for n, _ in per_size)

    print(f"wine-cost: cpu/file-floor {line('cpu', '{:.2f}')}; pss over bare floor {line('pss', '{:.1f} MB')}; "
          f"disk per capture over jpeg {line('disk', '{:.2f}')}; wait over file floor {line('wait', '{:.1f} ms')}")


def check_capture(path, picture, watermarked):
    """A capture must show the screen's picture (a watermark at the centre
    aside): a blank or shifted one would make every figure meaningless."""
    shot = Image.open(path).convert("RGB")
    if shot.size != picture.size:
        raise RuntimeError(f"{path} is {shot.size}, the screen {picture.size}")
    difference = ImageChops.difference(shot, picture).convert("L")
    if watermarked:  # room for the sample PNG (400 x 100) and the built-in JPEG (635 x 160)
        width, height = picture.size
        difference.paste(0, ((width - 640) // 2, (height - 170) // 2, (width + 640) // 2, (height + 170) // 2))
    mean = ImageStat.Stat(difference).mean[0]
    if mean > 6:
        raise RuntimeError(f"{path} differs from the screen by {mean:.1f} on average")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--release", default=os.path.join(repo, "build", "mingw", "release"),
                        help="the release folder with kv528.exe and PHook.dll")
    parser.add_argument("--floor", default=os.path.join(repo, "build", "mingw", "bench", "floor", "capture_floor.exe"),
                        help="the floor program built from bench/floor")
    parser.add_argument("--file-floor",
                        default=os.path.join(repo, "build", "mingw", "bench", "floor", "capture_file_floor.exe"),
                        help="the floor program with the file steps, built from bench/floor")
    parser.add_argument("--captures", type=int, default=20, help="captures measured per round, size and program")
    parser.add_argument("--rounds", type=int, default=3, help="rounds per size, interleaved across the sizes")
    parser.add_argument("--sizes", default=",".join(f"{w}x{h}" for w, h in SIZES))
    parser.add_argument("--template", default=os.path.join(os.environ.get("KV528_CACHE", "/var/cache/kv528"),
                                                           "wine-bench-template"))
    args = parser.parse_args()
    build = "cmake --preset mingw && cmake --build --preset mingw --target release capture_floor capture_file_floor"
    if not os.path.exists(os.path.join(args.release, "kv528.exe")):
        sys.exit(f"no kv528.exe in {args.release}: build it with {build}")
    for floor in (args.floor, args.file_floor):
        if not os.path.exists(floor):
            sys.exit(f"no {floor}: build it with {build}")
    template = make_template(args.template)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]

    rounds = {size: [] for size in sizes}
    with tempfile.TemporaryDirectory(prefix="kv528-wine-bench-") as work:
        for number in range(1, args.rounds + 1):
            for width, height in sizes:
                log(f"round {number}, {width}x{height}")
                display = Display(width, height)
                try:
                    picture = os.path.join(work, f"screen-{width}.png")
                    if not os.path.exists(picture):
                        game_picture(width, height).save(picture)
                    display.show(picture)
                    rounds[(width, height)].append(measure_round(args, template, display, work, f"{width}-{number}"))
                finally:
                    display.stop()
    print_cost_tables([(f"{w}x{h}", rounds[(w, h)]) for w, h in sizes], args.captures)


if __name__ == "__main__":
    main()
