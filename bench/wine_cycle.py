#!/usr/bin/python3
"""Times the real kv528.exe capture cycle under Wine + Xvfb, next to scrot and
ImageMagick's import on the same display in the same run.

For each screen size it starts a private Xvfb showing a game-like picture on
its root window, runs kv528.exe in a fresh Wine prefix copied from a template,
presses the start button and watches the program from outside while it
captures once a second:

- CPU per capture: the program's CPU time over N captures (sum of every
  thread's /proc/<pid>/task/<tid>/schedstat run time), divided by N; and
  that time as a share of one core over the same interval.
- Cycle time: the main thread's run time sampled every millisecond; a cycle
  is the burst of running (gaps under 30 ms, such as a wait on the X server,
  bridged) that comes with each capture, from its first to its last sample.
- Peak memory: VmHWM of the kv528.exe process, and its growth over the
  resident size the idle program had before capture started.

scrot -q 90 and import -window root -quality 90 -sampling-factor 2x2 take the
same screen the same number of times; their wall-clock and CPU times are
whole process runs, start-up included, as a user would run them.

The program is measured as it ships: nothing in it knows it is timed.

  bench/wine_cycle.py [--release build/mingw/release] [--captures 10]
"""

import argparse
import glob
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw, ImageFilter

SIZES = [(1024, 768), (1920, 1080), (3840, 2160)]
START_BUTTON = (298 + 41, 58 + 10)  # the start image's centre in the panel
BURST_GAP_S = 0.030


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


class Display:
    def __init__(self, width, height):
        self.width, self.height = width, height
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reply:
            number = reply.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.name = f":{number}"

    def env(self, **extra):
        env = dict(os.environ, DISPLAY=self.name)
        env.update(extra)
        return env

    def run(self, *args, check=True):
        return subprocess.run(list(args), env=self.env(), check=check, timeout=60, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)

    def show(self, path):
        self.run("display", "-window", "root", path, check=False)  # exits 1 even when it worked

    def stop(self):
        self.server.terminate()
        self.server.wait(timeout=10)


# --- Wine ---------------------------------------------------------------------

def wine_env(prefix, home, display):
    return display.env(WINEPREFIX=prefix, HOME=home, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")


def make_template(folder):
    """A booted prefix with unmanaged X11 windows and real shell folders."""
    prefix = os.path.join(folder, "prefix")
    if os.path.exists(os.path.join(prefix, "user.reg")):
        return prefix
    log(f"making the Wine prefix template in {prefix} (about 15 s)")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "home"))
    env = dict(os.environ, WINEPREFIX=prefix, HOME=os.path.join(folder, "home"), WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env.pop("DISPLAY", None)
    quiet = dict(env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineboot", "-i"], check=True, **quiet)
    subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed", "/t", "REG_SZ",
                    "/d", "N", "/f"], check=True, **quiet)
    subprocess.run(["wineserver", "-w"], check=True, **quiet)
    for link in glob.glob(os.path.join(prefix, "drive_c", "users", "*", "*")):
        if os.path.islink(link):
            os.remove(link)
            os.mkdir(link)
    return prefix


def find_program_pid(prefix):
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
        if b"kv528.exe" in cmdline and f"WINEPREFIX={prefix}\0".encode() in environ + b"\0":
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


def capture_files(prefix):
    return sorted(glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Desktop", "kv528", "kv528_*.jpg")))


def measure_program(release, template, display, workdir, captures):
    prefix = os.path.join(workdir, "prefix")
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    subprocess.run(["cp", "-a", template, prefix], check=True)
    program_dir = os.path.join(prefix, "drive_c", "kv528")
    shutil.copytree(release, program_dir)
    env = wine_env(prefix, home, display)
    display.run("xdotool", "mousemove", "0", str(display.height - 1))
    wine = subprocess.Popen(["wine", r"C:\kv528\kv528.exe"], cwd=program_dir, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    try:
        window = poll(lambda: display.run("xdotool", "search", "--onlyvisible", "--class", "kv528.exe",
                                          check=False).stdout.split(), 60, "the kv528 window")[0]
        pid = poll(lambda: find_program_pid(prefix), 10, "the kv528.exe process")
        time.sleep(1.0)  # let start-up settle
        geometry = dict(line.split("=") for line in
                        display.run("xdotool", "getwindowgeometry", "--shell", window).stdout.split())
        idle_rss = memory_kb(pid, "VmRSS")
        idle_hwm = memory_kb(pid, "VmHWM")
        display.run("xdotool", "mousemove", str(int(geometry["X"]) + START_BUTTON[0]),
                    str(int(geometry["Y"]) + START_BUTTON[1]), "click", "1")
        display.run("xdotool", "mousemove", "0", str(display.height - 1))

        poll(lambda: len(capture_files(prefix)) >= 2, 30, "the first captures", 0.002)
        main = os.open(f"/proc/{pid}/task/{pid}/schedstat", os.O_RDONLY)
        samples = []
        t0 = time.monotonic()
        cpu0 = process_run_ns(pid)
        seen = len(capture_files(prefix))
        next_listing = t0
        while True:
            now = time.monotonic()
            samples.append((now, int(os.pread(main, 64, 0).split()[0])))
            if now >= next_listing:
                next_listing = now + 0.05
                if len(capture_files(prefix)) >= seen + captures:
                    break
                if now - t0 > captures * 3 + 30:
                    raise RuntimeError("captures stopped coming")
            time.sleep(0.0005)
        elapsed = time.monotonic() - t0
        cpu = process_run_ns(pid) - cpu0
        os.close(main)
        peak = memory_kb(pid, "VmHWM")
        # The capture bursts: the largest of each second.
        spans = sorted(bursts(samples), key=lambda s: s[1], reverse=True)[:captures]
        cycle_ms = statistics.median(span * 1000 for span, _ in spans)
        cycle_cpu_ms = statistics.median(c / 1e6 for _, c in spans)
        files = capture_files(prefix)
        with open(files[-2], "rb") as f:
            head = f.read(2)
        if head != b"\xff\xd8":
            raise RuntimeError(f"{files[-2]} is not a JPEG")
        return dict(cycle_ms=cycle_ms, cycle_cpu_ms=cycle_cpu_ms, cpu_ms=cpu / 1e6 / captures,
                    cpu_share=cpu / 1e9 / elapsed, idle_rss_mb=idle_rss / 1024, idle_hwm_mb=idle_hwm / 1024,
                    peak_mb=peak / 1024)
    finally:
        if wine.poll() is None:
            wine.terminate()
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wine.wait(timeout=10)
        except subprocess.TimeoutExpired:
            wine.kill()
            wine.wait()


def time_tool(display, command, shots):
    walls, cpus = [], []
    for _ in range(shots):
        before = resource.getrusage(resource.RUSAGE_CHILDREN)
        start = time.monotonic()
        subprocess.run(command, env=display.env(), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        walls.append((time.monotonic() - start) * 1000)
        after = resource.getrusage(resource.RUSAGE_CHILDREN)
        cpus.append((after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime) * 1000)
    return statistics.median(walls), statistics.median(cpus)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--release", default=os.path.join(repo, "build", "mingw", "release"),
                        help="the release folder with kv528.exe and PHook.dll")
    parser.add_argument("--captures", type=int, default=10, help="captures measured per size")
    parser.add_argument("--shots", type=int, default=10, help="runs of scrot and of import per size")
    parser.add_argument("--sizes", default=",".join(f"{w}x{h}" for w, h in SIZES))
    parser.add_argument("--template", default=os.path.join(os.environ.get("KV528_CACHE", "/var/cache/kv528"),
                                                           "wine-bench-template"))
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.release, "kv528.exe")):
        sys.exit(f"no kv528.exe in {args.release}: build it with cmake --preset mingw && "
                 "cmake --build --preset mingw --target release")
    template = make_template(args.template)
    sizes = [tuple(int(v) for v in s.split("x")) for s in args.sizes.split(",")]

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
                program = measure_program(args.release, template, display, os.path.join(work, f"run-{width}"),
                                          args.captures)
            finally:
                display.stop()
            frame_mb = width * height * 4 / 2**20
            rows.append((f"{width}x{height}", program, scrot, imagemagick, frame_mb))

    print(f"\nkv528.exe under Wine + Xvfb: {args.captures} captures per size; scrot and import {args.shots} runs each"
          " (medians; times in ms)\n")
    print("| screen | kv528 cycle | kv528 CPU/capture | CPU at 1/s | scrot -q 90 | import | cycle / scrot "
          "| VmHWM idle → peak (MB) | growth (MB) | 3 frames + 10 MB |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for name, p, scrot, imagemagick, frame_mb in rows:
        print(f"| {name} | {p['cycle_ms']:.1f} (CPU {p['cycle_cpu_ms']:.1f}) | {p['cpu_ms']:.1f} "
              f"| {p['cpu_share'] * 100:.2f} % | {scrot[0]:.1f} (CPU {scrot[1]:.1f}) "
              f"| {imagemagick[0]:.1f} (CPU {imagemagick[1]:.1f}) | {p['cycle_ms'] / scrot[0]:.3f} "
              f"| {p['idle_hwm_mb']:.0f} → {p['peak_mb']:.0f} | {p['peak_mb'] - p['idle_rss_mb']:.0f} "
              f"| {3 * frame_mb + 10:.0f} |")


if __name__ == "__main__":
    main()
