#!/usr/bin/python3
"""Times the real kv528.exe capture cycle under Wine + Xvfb against the floor
any GDI capture stands on: bench/floor's capture_floor.exe, which copies the
screen's DC into a DIB section with BitBlt and encodes it to memory with the
same libjpeg settings, and nothing else. What Wine's screen read costs is the
same for both, so kv528 / floor is what is ours. scrot and ImageMagick's
import take the same screen for comparison.

For each screen size it starts a private Xvfb showing a game-like picture on
its root window, and runs kv528.exe and capture_floor.exe side by side on it,
each in a fresh Wine prefix copied from a template. kv528.exe's start button
is pressed and it captures once a second on its own timer; half a second
after each of its captures began (its main thread running again after a
quiet spell; a new file seen; its main thread quiet again for 50 ms) the
floor is told to capture, so the two take turns and are measured over the
same seconds, under the same load from anything else on the machine. After two captures each (working memory made),
both are watched from outside over the next N captures each:

- CPU per capture: the process's CPU time over its N captures (sum of every
  thread's /proc/<pid>/task/<tid>/schedstat run time), divided by N; and
  that time as a share of one core over the same interval.
- Cycle time: the main thread's run time sampled every half millisecond; a
  cycle is the burst of running (gaps under 30 ms, such as a wait on the X
  server, bridged) that comes with each capture, from its first to its last
  sample.
- Peak memory: VmHWM of the process, and its growth over the resident size
  the idle process had before capture started (kv528.exe: its window shown,
  start not yet pressed; capture_floor.exe: before its first capture).

Each program's last capture is checked against the picture on the screen.
scrot -q 90 and import -window root -quality 90 -sampling-factor 2x2 take the
same screen the same number of times beforehand; their wall-clock and CPU
times are whole process runs, start-up included, as a user would run them.

kv528.exe does not know it is timed. With --profile DIR, perf records each
program over its measured captures (perf's own cost then shows in the
figures).

  bench/wine_cycle.py [--release build/mingw/release]
                      [--floor build/mingw/bench/floor/capture_floor.exe] [--captures 20]
"""

import argparse
import contextlib
import glob
import hashlib
import os
import resource
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageStat

# The e2e harness's X server, Wine prefixes and layout table.
E2E = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "e2e")
sys.path.insert(0, E2E)
from harness import layout, wineprefix, xserver  # noqa: E402

SIZES = [(1024, 768), (1920, 1080), (3840, 2160)]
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


def find_program_pid(prefix, program):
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
        if program.encode() in cmdline and f"WINEPREFIX={prefix}\0".encode() in environ + b"\0":
            if b"wineserver" not in cmdline:
                return int(entry)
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

    def __init__(self, floor, template, display, workdir, stack):
        self.display = display
        self.prefix, home = fresh_prefix(template, workdir)
        self.program_dir = os.path.join(self.prefix, "drive_c", "floor")
        os.makedirs(self.program_dir)
        shutil.copy(floor, self.program_dir)
        env = wine_env(self.prefix, home, display)
        self.name = os.path.basename(floor)
        self.wine = subprocess.Popen(["wine", "C:\\floor\\" + self.name, r"C:\floor\last.jpg"], cwd=self.program_dir,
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


def measure_side_by_side(args, template, display, work, width, profile_path):
    """kv528.exe captures once a second on its own timer; the floor is told to
    capture half a second after each of kv528's captures began (and not
    before kv528's main thread has gone quiet), so that the two take turns
    and are measured over the same seconds, under the same load from
    anything else on the machine."""
    with contextlib.ExitStack() as stack:
        program = Program(args.release, template, display, os.path.join(work, f"run-{width}"), stack)
        floor = Floor(args.floor, template, display, os.path.join(work, f"floor-{width}"), stack)
        time.sleep(1.0)  # let start-up settle
        kv528 = Watched(program.pid, program.captures, Profile(program.pid, profile_path("kv528", width), stack))
        bare = Watched(floor.pid, floor.captures, Profile(floor.pid, profile_path("floor", width), stack))
        main_thread = os.open(f"/proc/{program.pid}/task/{program.pid}/schedstat", os.O_RDONLY)
        stack.callback(os.close, main_thread)
        program.start()

        floor_owed = False  # a kv528 capture the floor has not yet followed
        ran, ran_changed = 0, time.monotonic()
        burst_start = ran_changed  # when kv528's main thread last began to run after a quiet spell
        capture_start = burst_start  # the same, for the capture the floor follows next
        counted = program.captures()
        watching = []
        started = False
        next_listing = 0
        deadline = time.monotonic() + 60 + args.captures * 5
        while watching or not started:
            now = time.monotonic()
            if now > deadline:
                raise RuntimeError("captures stopped coming")
            for w in watching:
                w.sample(now)
            run = int(os.pread(main_thread, 64, 0).split()[0])
            if run != ran:
                if now - ran_changed >= QUIET_S:
                    burst_start = now
                ran, ran_changed = run, now
            # A kv528 that never goes quiet (a cycle longer than its second) still lets the floor in.
            since_start = now - capture_start
            if floor_owed and since_start >= FLOOR_AFTER_S and (now - ran_changed >= QUIET_S or since_start >= 1.0):
                floor_owed = False
                floor.capture()
            if bare in watching and bare.since() >= args.captures:
                watching.remove(bare)
                floor_result = bare.end()
            if now >= next_listing:
                next_listing = now + 0.02
                made = program.captures()
                if made > counted:
                    counted = made
                    if not started and made > WARM_UP_CAPTURES and floor.captures() >= WARM_UP_CAPTURES:
                        # Both past their warm-up: the measured seconds start here.
                        for w in (kv528, bare):
                            w.begin()
                            watching.append(w)
                        started = True
                    if kv528 in watching and kv528.since() >= args.captures:
                        watching.remove(kv528)
                        program_result = kv528.end()
                    elif kv528 in watching or not started:
                        floor_owed = True
                        capture_start = burst_start
            time.sleep(0.0005)
        program.check()
        floor.stop_and_check()
        return program_result, floor_result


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


def time_tool(display, command, shots):
    if shots <= 0:
        return None
    walls, cpus = [], []
    for _ in range(shots):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        subprocess.run(command, env=display.env(), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls.append((time.monotonic() - start) * 1000)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) * 1000)
    return statistics.median(walls), statistics.median(cpus)


def growth(run):
    return run["peak_mb"] - run["idle_rss_mb"]


def print_tables(rows, captures, shots):
    print(f"\nkv528.exe and capture_floor.exe under Wine + Xvfb, side by side, taking turns once a second, {captures} "
          "captures each per size (medians; times in ms, memory in MB)\n")
    print("| screen | CPU per capture kv528 / floor | ratio (goal ≤ 1.15) | cycle wall kv528 / floor | ratio "
          "| peak growth kv528 / floor | ratio | kv528 − floor | goal: ≤ 1 frame + 5 MB |")
    print("|---|---|---|---|---|---|---|---|---|")
    for name, p, f, _, _, frame_mb in rows:
        print(f"| {name} | {p['cpu_ms']:.1f} / {f['cpu_ms']:.1f} | **{p['cpu_ms'] / f['cpu_ms']:.2f}** "
              f"| {p['cycle_ms']:.1f} / {f['cycle_ms']:.1f} | {p['cycle_ms'] / f['cycle_ms']:.2f} "
              f"| {growth(p):.0f} / {growth(f):.0f} | {growth(p) / growth(f):.2f} "
              f"| **{growth(p) - growth(f):.0f}** | {frame_mb + 5:.0f} |")

    print("\nDetails: a cycle's wall time (the main thread's CPU time in it), CPU as a share of one core at one "
          "capture a second, VmHWM idle → peak" + (f"; scrot and import {shots} whole runs each" if shots else ""))
    print()
    tools = shots > 0
    print("| screen | kv528 cycle | floor cycle | kv528 CPU at 1/s | floor CPU at 1/s | kv528 VmHWM | floor VmHWM "
          + ("| scrot -q 90 | import | kv528 cycle / scrot |" if tools else "|"))
    print("|---|---|---|---|---|---|---|" + ("---|---|---|" if tools else ""))
    for name, p, f, scrot, imagemagick, _ in rows:
        line = (f"| {name} | {p['cycle_ms']:.1f} (CPU {p['cycle_cpu_ms']:.1f}) "
                f"| {f['cycle_ms']:.1f} (CPU {f['cycle_cpu_ms']:.1f}) "
                f"| {p['cpu_share'] * 100:.2f} % | {f['cpu_share'] * 100:.2f} % "
                f"| {p['idle_hwm_mb']:.0f} → {p['peak_mb']:.0f} | {f['idle_hwm_mb']:.0f} → {f['peak_mb']:.0f} |")
        if tools:
            line += (f" {scrot[0]:.1f} (CPU {scrot[1]:.1f}) | {imagemagick[0]:.1f} (CPU {imagemagick[1]:.1f}) "
                     f"| {p['cycle_ms'] / scrot[0]:.2f} |")
        print(line)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--release", default=os.path.join(repo, "build", "mingw", "release"),
                        help="the release folder with kv528.exe and PHook.dll")
    parser.add_argument("--floor", default=os.path.join(repo, "build", "mingw", "bench", "floor", "capture_floor.exe"),
                        help="the floor program built from bench/floor")
    parser.add_argument("--captures", type=int, default=20, help="captures measured per size and program")
    parser.add_argument("--shots", type=int, default=10, help="runs of scrot and of import per size (0: none)")
    parser.add_argument("--sizes", default=",".join(f"{w}x{h}" for w, h in SIZES))
    parser.add_argument("--profile", metavar="DIR",
                        help="also record a perf profile of each program over its measured captures into DIR "
                             "(kv528-WIDTH.data, floor-WIDTH.data); perf's own cost is then in the figures")
    parser.add_argument("--template", default=os.path.join(os.environ.get("KV528_CACHE", "/var/cache/kv528"),
                                                           "wine-bench-template"))
    args = parser.parse_args()
    build = "cmake --preset mingw && cmake --build --preset mingw --target release capture_floor"
    if not os.path.exists(os.path.join(args.release, "kv528.exe")):
        sys.exit(f"no kv528.exe in {args.release}: build it with {build}")
    if not os.path.exists(args.floor):
        sys.exit(f"no {args.floor}: build it with {build}")
    template = make_template(args.template)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]
    if args.profile:
        os.makedirs(args.profile, exist_ok=True)

    def profile_path(program, width):
        return os.path.join(os.path.abspath(args.profile), f"{program}-{width}.data") if args.profile else None

    rows = []
    with tempfile.TemporaryDirectory(prefix="kv528-wine-bench-") as work:
        for width, height in sizes:
            log(f"{width}x{height}")
            display = Display(width, height)
            try:
                picture = os.path.join(work, f"screen-{width}.png")
                game_picture(width, height).save(picture)
                display.show(picture)
                shot = os.path.join(work, "shot.jpg")
                scrot = time_tool(display, ["scrot", "-o", "-q", "90", shot], args.shots)
                imagemagick = time_tool(display, ["import", "-window", "root", "-quality", "90", "-sampling-factor",
                                                  "2x2", shot], args.shots)
                program, floor = measure_side_by_side(args, template, display, work, width, profile_path)
            finally:
                display.stop()
            frame_mb = width * height * 4 / 2**20
            rows.append((f"{width}x{height}", program, floor, scrot, imagemagick, frame_mb))
    print_tables(rows, args.captures, args.shots)


if __name__ == "__main__":
    main()
