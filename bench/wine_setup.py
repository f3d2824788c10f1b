"""What a round of bench/wine_cycle.py runs on: a private Xvfb showing a
game-like picture, Wine prefixes copied from the e2e tests' template, and the
three programs in them (kv528.exe and the two floors from bench/floor), each
started, found among the processes and checked at the end against the screen."""

import contextlib
import glob
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import threading

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageStat

# The e2e harness's X server and Wine prefixes; the panel's layout rule from ui/.
REPO_ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
E2E = os.path.join(REPO_ROOT, "tests", "e2e")
sys.path.insert(0, E2E)
sys.path.insert(0, os.path.join(REPO_ROOT, "ui"))
import panel_layout as layout  # noqa: E402
from harness import wineprefix, xserver  # noqa: E402
from harness.waiting import poll  # noqa: E402

START_BUTTON = layout.centre("btnScreen")


def log(text):
    print(text, file=sys.stderr, flush=True)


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


# --- Wine ---------------------------------------------------------------------

MINGW_BUILD = os.path.join(REPO_ROOT, "build", "mingw")


def add_program_arguments(parser):
    """The arguments both Wine benchmarks take: where kv528.exe is and where the Wine prefix template is kept."""
    parser.add_argument("--release", default=os.path.join(MINGW_BUILD, "release"),
                        help="the release folder with kv528.exe and PHook.dll")
    parser.add_argument("--template", default=os.path.join(os.environ.get("KV528_CACHE", "/var/cache/kv528"),
                                                           "wine-bench-template"),
                        help="where the Wine prefix template is kept between runs")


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


def fresh_prefix(template, workdir):
    prefix = os.path.join(workdir, "prefix")
    home = os.path.join(workdir, "home")
    os.makedirs(home, exist_ok=True)
    wineprefix.copy_template(template, prefix)
    return prefix, home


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


def find_wineserver_pid(prefix):
    for pid, cmdline in prefix_processes(prefix):
        if os.path.basename(cmdline.split(b"\0")[0]).startswith(b"wineserver"):
            return pid
    return None


def end_wine(process, env):
    if process.poll() is None:
        process.terminate()
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


# --- the three programs ---------------------------------------------------------

def capture_files(prefix):
    return sorted(glob.glob(os.path.join(prefix, "drive_c", "users", "*", "Desktop", "kv528", "kv528_*.jpg")))


class Program:
    """kv528.exe in its own prefix, its window shown, start not yet pressed."""

    def __init__(self, release, template, display, workdir, stack):
        self.display = display
        self.prefix, home = fresh_prefix(template, workdir)
        # The save folder is made here and given a drive letter of its own,
        # over which the scratch disk is mounted later: Wine knows no volume
        # for a file system mounted in a drive's folder, and the program reads
        # its bitmap file back into memory wherever the system cannot say the
        # disk is a built-in fixed one; a drive of its own is one, as a
        # player's local disk is. (The letter must be there before the
        # program's wineserver starts.)
        desktops = [d for d in glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "Desktop"))
                    if os.sep + "Public" + os.sep not in d]
        os.makedirs(os.path.join(desktops[0], "kv528"), exist_ok=True)
        os.symlink(os.path.join(desktops[0], "kv528"), os.path.join(self.prefix, "dosdevices", "k:"))
        program_dir = os.path.join(self.prefix, "drive_c", "kv528")
        shutil.copytree(release, program_dir)
        self.env = env = wineprefix.environment(self.prefix, home, display)
        display.run("xdotool", "mousemove", "0", str(display.height - 1))
        wine = subprocess.Popen(["wine", r"C:\kv528\kv528.exe"], cwd=program_dir, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        stack.callback(end_wine, wine, env)
        self.window = poll(lambda: display.run("xdotool", "search", "--onlyvisible", "--class", "kv528.exe",
                                               check=False).stdout.split(), 60, what="the kv528 window")[0]
        self.pid = poll(lambda: find_program_pid(self.prefix, "kv528.exe"), 10, what="the kv528.exe process")

    def captures(self):
        return len(capture_files(self.prefix))

    def save_folder(self):
        return poll(lambda: glob.glob(os.path.join(self.prefix, "drive_c", "users", "*", "Desktop", "kv528")),
                    10, what="kv528's save folder")[0]

    def jpeg_sizes(self):
        """The sizes of its captures but the newest, which may still be being written."""
        return [os.path.getsize(p) for p in capture_files(self.prefix)[:-1]]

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
        env = wineprefix.environment(self.prefix, home, display)
        self.name = os.path.basename(floor)
        self.wine = subprocess.Popen(["wine", "C:\\floor\\" + self.name, save], cwd=self.program_dir,
                                     env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        stack.callback(end_wine, self.wine, env)
        self.lines = []
        self.made = 0
        threading.Thread(target=self._read, daemon=True).start()
        ready = poll(lambda: self.lines[:1], 60, what=f"{self.name} to start")[0]
        if ready != f"ready {display.width}x{display.height}":
            raise RuntimeError(f"{self.name} says {ready!r} on a {display.width}x{display.height} screen")
        self.pid = poll(lambda: find_program_pid(self.prefix, self.name), 10, what=f"the {self.name} process")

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
        poll(lambda: "saved" in self.lines, 10, what=f"{self.name} to save its last capture")
        check_capture(os.path.join(self.program_dir, "last.jpg"), self.display.picture, watermarked=False)


class FileFloor(Floor):
    """capture_file_floor.exe: each capture a new file in its save folder."""

    def __init__(self, floor, template, display, workdir, stack):
        super().__init__(floor, template, display, workdir, stack, save=r"C:\floor\captures")
        self.folder = os.path.join(self.program_dir, "captures")

    def jpeg_sizes(self):
        return [int(line.split()[2]) for line in list(self.lines) if line.startswith("capture ")]

    def stop_and_check(self):
        self.wine.stdin.write("stop\n")
        self.wine.stdin.flush()
        poll(lambda: "saved" in self.lines, 10, what=f"{self.name} to stop")
        check_capture(os.path.join(self.folder, f"capture_{self.made}.jpg"), self.display.picture,
                      watermarked=True)
