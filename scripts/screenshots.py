#!/usr/bin/python3
"""Takes the README's pictures from the real program under Wine and Xvfb.

    python3 scripts/screenshots.py [RELEASE_DIR]

RELEASE_DIR defaults to build/mingw/release (made by the mingw build). Writes
docs/panel.png (the panel on a game-like screen), docs/bar.png (the docked
bar, shown), docs/capture.jpg (a capture the program wrote, scaled down), and
docs/panel-200.png and docs/bar-200.png (the same at 192 pixels per inch).
"""

import json
import math
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageDraw

REPO = pathlib.Path(__file__).resolve().parent.parent
WIDTH, HEIGHT = 1280, 720


def game_like_screen(path):
    """A sunset sky, hills and a few sprites: something a player might see."""
    image = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(image)
    for y in range(HEIGHT):
        t = y / HEIGHT
        draw.line([(0, y), (WIDTH, y)], fill=(int(40 + 200 * t), int(60 + 90 * t), int(140 - 60 * t)))
    for layer, colour in enumerate([(46, 74, 60), (34, 56, 44), (22, 38, 30)]):
        base = HEIGHT * (0.62 + 0.1 * layer)
        points = [(x, base - 40 * math.sin(x / (90 + 40 * layer) + layer)) for x in range(0, WIDTH + 8, 8)]
        draw.polygon(points + [(WIDTH, HEIGHT), (0, HEIGHT)], fill=colour)
    draw.ellipse([900, 120, 1020, 240], fill=(255, 214, 120))
    for i in range(7):
        x, y = 120 + i * 150, 520 + (i % 3) * 40
        draw.rectangle([x, y, x + 36, y + 48], fill=(200, 60 + 20 * i, 60))
        draw.ellipse([x + 6, y - 24, x + 30, y], fill=(240, 200, 170))
    image.save(path)


def run(*args, **kwargs):
    return subprocess.run(args, check=True, **kwargs)


def wait_for(predicate, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    raise SystemExit("screenshots: timed out")


def scaled(length, dpi):
    """A 96-DPI length at a density, as the program scales its layout."""
    return (length * dpi + 48) // 96


def window_of(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "kv528.exe"],
                           env=env, capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def start_program(env, program):
    """kv528.exe started with the pointer parked off its panel; back once its window is up."""
    run("xdotool", "mousemove", "5", str(HEIGHT - 5), env=env)
    wine = subprocess.Popen(["wine", "C:\\kv528\\kv528.exe"], env=env, cwd=program,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for(lambda: window_of(env), 30)
    time.sleep(1.5)
    return wine


def shoot_at_density(env, program, dpi, docs):
    """The panel and the shown bar once more, with the system set to `dpi`."""
    run("wine", "reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
        "/d", str(dpi), "/f", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wine = start_program(env, program)
    layout = json.loads((REPO / "ui" / "PanelLayout.json").read_text())
    width, height = scaled(layout["panel"]["width"], dpi), scaled(layout["panel"]["height"], dpi)
    start = next(c for c in layout["controls"] if c["name"] == "btnScreen")
    left, top = (WIDTH - width) // 2, (HEIGHT - height) // 2
    margin = scaled(20, dpi)
    percent = dpi * 100 // 96
    crop = f"{width + 2 * margin}x{height + 2 * margin}+{left - margin}+{top - margin}"
    run("import", "-window", "root", "-crop", crop, str(docs / f"panel-{percent}.png"), env=env)
    start_x = left + scaled(start["left"], dpi) + scaled(start["width"], dpi) // 2
    start_y = top + scaled(start["top"], dpi) + scaled(start["height"], dpi) // 2
    run("xdotool", "mousemove", str(start_x), str(start_y), "click", "1", env=env)
    time.sleep(2.5)
    run("xdotool", "mousemove", str(WIDTH - scaled(60, dpi)), "0", env=env)
    time.sleep(0.5)
    crop = f"{scaled(200, dpi)}x{scaled(60, dpi)}+{WIDTH - scaled(200, dpi)}+0"
    run("import", "-window", "root", "-crop", crop, str(docs / f"bar-{percent}.png"), env=env)
    run("xdotool", "mousemove", "5", str(HEIGHT - 5), env=env)
    run("wine", "taskkill", "/im", "kv528.exe", env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wine.wait(timeout=20)


def main():
    release = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else REPO / "build/mingw/release")
    work = pathlib.Path(tempfile.mkdtemp(prefix="kv528-shots-"))
    # -displayfd: the server picks a free display number and tells us.
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as announced:
        display = ":" + announced.readline().strip()
    (work / "home").mkdir()
    env = dict(os.environ, DISPLAY=display, WINEDEBUG="-all", HOME=str(work / "home"))
    try:
        run(str(REPO / "tests/e2e/make-template.sh"), str(work / "template"), env=env,
            stdout=subprocess.DEVNULL)
        env["WINEPREFIX"] = str(work / "template/prefix")
        screen = work / "screen.png"
        game_like_screen(screen)
        # display exits with 1 even when it has set the background.
        subprocess.run(["display", "-window", "root", str(screen)], env=env)
        program = pathlib.Path(env["WINEPREFIX"]) / "drive_c/kv528"
        shutil.copytree(release, program)
        wine = start_program(env, program)
        layout = json.loads((REPO / "ui" / "PanelLayout.json").read_text())
        panel = layout["panel"]
        start = next(c for c in layout["controls"] if c["name"] == "btnScreen")
        left, top = (WIDTH - panel["width"]) // 2, (HEIGHT - panel["height"]) // 2
        docs = REPO / "docs"
        docs.mkdir(exist_ok=True)
        run("import", "-window", "root", "-crop", f"440x181+{left - 20}+{top - 20}", str(docs / "panel.png"),
            env=env)

        start_x, start_y = left + start["left"] + start["width"] // 2, top + start["top"] + start["height"] // 2
        run("xdotool", "mousemove", str(start_x), str(start_y), "click", "1", env=env)
        time.sleep(2.5)
        run("xdotool", "mousemove", str(WIDTH - 60), "0", env=env)
        time.sleep(0.5)
        run("import", "-window", "root", "-crop", f"200x60+{WIDTH - 200}+0", str(docs / "bar.png"), env=env)
        run("xdotool", "mousemove", "5", str(HEIGHT - 5), env=env)

        captures = pathlib.Path(env["WINEPREFIX"]) / "drive_c/users"
        def latest_capture():
            files = sorted(captures.glob("*/Desktop/kv528/kv528_*.jpg"))
            return files[-1] if len(files) >= 2 else None
        capture = wait_for(latest_capture, 10)
        Image.open(capture).resize((WIDTH // 2, HEIGHT // 2), Image.LANCZOS).save(
            docs / "capture.jpg", quality=90)
        run("wine", "taskkill", "/im", "kv528.exe", env=env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        wine.wait(timeout=20)

        shoot_at_density(env, program, 192, docs)
    finally:
        subprocess.run(["wineserver", "-k"], env=env)
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)
    print("screenshots: docs/panel.png docs/bar.png docs/capture.jpg docs/panel-200.png docs/bar-200.png")


if __name__ == "__main__":
    main()
