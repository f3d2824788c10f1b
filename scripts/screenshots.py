#!/usr/bin/python3
"""Takes the README's pictures from the real program under Wine and Xvfb.

    python3 scripts/screenshots.py [RELEASE_DIR]

RELEASE_DIR defaults to build/mingw/release (made by the mingw build). Writes
docs/panel.png (the panel on a game-like screen), docs/bar.png (the docked
bar, shown), docs/capture.jpg (a capture the program wrote, scaled down), and
docs/panel-200.png and docs/bar-200.png (the same at 192 pixels per inch).
"""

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
# The e2e harness's X server, Wine prefix, program and layout table.
sys.path.insert(0, str(REPO / "tests" / "e2e"))
sys.path.insert(0, str(REPO / "ui"))
import panel_layout as layout  # noqa: E402
from harness.captures import capture_names  # noqa: E402
from harness.program import EXE, Program  # noqa: E402
from harness.waiting import poll  # noqa: E402
from harness.wineprefix import Prefix  # noqa: E402
from harness.xserver import Display  # noqa: E402

WIDTH, HEIGHT = 1280, 720
PARKED = (5, HEIGHT - 5)  # the pointer's place off the panel and the bar


def game_like_screen():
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
    return image


def crop_screen(display, left, top, width, height, path):
    display.run("import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}", str(path))


def shoot(display, prefix, program, dpi, docs):
    """The panel at a density, then the bar (capturing), shown."""
    prefix.set_dpi(dpi)
    program.start(pointer=PARKED)
    poll(lambda: display.visible_windows(EXE), 30, 0.1, "the kv528 window")
    time.sleep(1.5)  # its pictures drawn
    suffix = "" if dpi == 96 else f"-{dpi * 100 // 96}"
    width, height = layout.panel_size(dpi)
    left, top = (WIDTH - width) // 2, (HEIGHT - height) // 2
    margin = layout.scaled(20, dpi)
    crop_screen(display, left - margin, top - margin, width + 2 * margin, height + 2 * margin,
                docs / f"panel{suffix}.png")

    x, y, w, h = layout.place("btnScreen", dpi)
    display.click(left + x + w // 2, top + y + h // 2)
    time.sleep(2.5)  # docked and hidden
    display.pointer_to(WIDTH - layout.scaled(60, dpi), 0)
    time.sleep(0.5)  # shown
    crop_width = layout.scaled(200, dpi)
    crop_screen(display, WIDTH - crop_width, 0, crop_width, layout.scaled(60, dpi), docs / f"bar{suffix}.png")
    display.pointer_to(*PARKED)


def main():
    release = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else REPO / "build/mingw/release")
    docs = REPO / "docs"
    docs.mkdir(exist_ok=True)
    work = pathlib.Path(tempfile.mkdtemp(prefix="kv528-shots-"))
    display = Display(str(work), WIDTH, HEIGHT).start()
    prefix = program = None
    try:
        display.show_picture(game_like_screen())
        template = subprocess.run([str(REPO / "tests/e2e/make-template.sh"), str(work / "template")], check=True,
                                  stdout=subprocess.PIPE, text=True).stdout.strip().splitlines()[-1]
        prefix = Prefix(str(work / "run"), template, display).start_server()
        program = Program(prefix, display, None, str(release)).install()

        shoot(display, prefix, program, 96, docs)
        folder = os.path.join(prefix.desktop, "kv528")
        def two_captures():
            names = capture_names(folder)
            return names[-2:] if len(names) >= 2 else None

        # The newest capture may still be being written: the one before it.
        older, _ = poll(two_captures, 10, 0.1, "two capture files")
        with Image.open(os.path.join(folder, older)) as capture:
            capture.resize((WIDTH // 2, HEIGHT // 2), Image.LANCZOS).save(docs / "capture.jpg", quality=90)
        program.request_close()
        program.wait_exit(timeout=20)

        shoot(display, prefix, program, 192, docs)
        program.request_close()
        program.wait_exit(timeout=20)
    finally:
        if program is not None:
            program.stop()
        if prefix is not None:
            prefix.stop_server()
        display.stop()
        shutil.rmtree(work, ignore_errors=True)
    print("screenshots: docs/panel.png docs/bar.png docs/capture.jpg docs/panel-200.png docs/bar-200.png")


if __name__ == "__main__":
    main()
