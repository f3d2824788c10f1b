"""Captures on screens below true colour (remote sessions often run at 16
bits a pixel): the intermediate bitmap file is at the screen's own depth,
with its colour table at 8 bits or fewer, the capture still shows the
screen, and a cycle that fails there leaves no file."""

import os
import struct

import pytest
from PIL import Image

from harness import pictures, win32checks
from harness.drive import BAR_W, start_capture, wait_box_titled
from harness.pictures import expected_capture, watermark_picture
from harness.waiting import poll
from harness.reliability import small_disk

DEPTHS = [pytest.param(16, id="16-bit", marks=pytest.mark.screen(1024, 768, depth=16)),
          pytest.param(8, id="8-bit", marks=pytest.mark.screen(1024, 768, depth=8))]


# At 8 bits Xvfb's screen is a PseudoColor one, and Wine's copy from it
# reads the pixels that other X clients drew (here the known picture)
# without their colormap: the colours are Wine's, not the screen's, so the
# picture is compared at 16 bits and the 8-bit file's format below.
@pytest.mark.screen(1024, 768, depth=16)
def test_capture_on_a_16_bit_screen_shows_the_screen_with_the_watermark(kv528, display, save_folder):
    start_capture(kv528, display)
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]
    with Image.open(save_folder.path(name)) as decoded:
        capture = decoded.convert("RGB")
    assert capture.size == (1024, 768)
    # The screen as it shows in its own colours, the sample watermark at the centre.
    expected, mark = expected_capture(display.picture, watermark_picture(kv528, "png"))
    overall = pictures.mean_abs_error(capture, expected, exclude=[(1024 - BAR_W, 0, 1024, 1)])
    assert overall < 4, f"capture differs from the screen with the watermark by {overall:.2f}"
    bare = pictures.mean_abs_error(capture, display.picture, box=mark)
    assert bare > 8, f"the centre shows the bare screen (difference {bare:.2f})"


def unpack_rows(data, offset, depth, colours, rows):
    """The bottom `rows` rows of a 1024-wide bitmap file, as an RGB picture, top row first."""
    row_bytes = (1024 * depth + 31) // 32 * 4
    picture = Image.new("RGB", (1024, rows))
    for n in range(rows):
        row = data[offset + n * row_bytes:offset + (n + 1) * row_bytes]
        for x in range(1024):
            if depth == 16:
                value = row[2 * x] | row[2 * x + 1] << 8
                rgb = tuple(((value >> shift) & 31) * 255 // 31 for shift in (10, 5, 0))
            else:
                rgb = colours[row[x]]
            picture.putpixel((x, rows - 1 - n), rgb)
    return picture


@pytest.mark.parametrize("depth", DEPTHS)
def test_cycle_that_fails_on_a_full_disk_says_so_and_leaves_no_file(kv528, display, prefix, test_dir, depth):
    disk = os.path.join(test_dir, "small-disk")
    # Room for the start of the first bitmap file only: the first cycle fails
    # while writing it, and takes away the file it opened.
    with small_disk(disk, "256k"):
        os.symlink(disk, os.path.join(prefix.desktop, "kv528"))
        start_capture(kv528, display)
        box = wait_box_titled(kv528, "提示", timeout=15)
        assert os.listdir(disk) == []
        kv528.click_box_button(box, "OK")
        assert kv528.wait_exit(timeout=10) == 0
        assert os.listdir(disk) == []


@pytest.mark.parametrize("depth", DEPTHS)
def test_screen_bitmap_file_is_at_the_screen_depth(prefix, display, wintool, depth):
    # The program takes its intermediate bitmap file away, so the file is
    # made by the Win32 checks: the screen captured through the program's own
    # screen code, its headers filled in as a capture cycle fills them.
    folder = win32checks.install(prefix)
    wintool.wait_desktop()
    result = prefix.wine(os.path.join(folder, "win32_checks.exe"), "--screen", "C:\\checks\\screen.bmp",
                         timeout=60, check=False)
    output, failed = win32checks.failed_lines(result)
    assert result.returncode == 0 and not failed, output
    with open(os.path.join(folder, "screen.bmp"), "rb") as f:
        data = f.read()

    table = 4 << depth if depth <= 8 else 0
    image = 1024 * depth // 8 * 768
    assert len(data) == 54 + table + image, len(data)
    signature, file_size, _, offset = struct.unpack_from("<2sIII", data, 0)
    info, width, height, planes, bits, compression, image_size, _, _, used, _ = struct.unpack_from("<IiiHHIIiiII", data, 14)
    assert (signature, file_size, offset) == (b"BM", 54 + table + image, 54 + table)
    assert (info, width, height, planes, bits, compression, image_size, used) == (40, 1024, 768, 1, depth, 0, image, 0)

    colours = [(data[54 + 4 * i + 2], data[54 + 4 * i + 1], data[54 + 4 * i]) for i in range(table // 4)]
    if depth == 8:
        # The fixed table of three bits of red, three of green and two of blue.
        assert colours == [(r * 255 // 7, g * 255 // 7, b * 255 // 3)
                           for r in range(8) for g in range(8) for b in range(4)]
        assert all(data[54 + 4 * i + 3] == 0 for i in range(256))
        return  # the pixels themselves: see the note above the capture test
    # The bottom rows, the first the file holds, show the bottom of the screen.
    rows = 16
    stored = unpack_rows(data, offset, depth, colours, rows)
    shown = display.picture.crop((0, 768 - rows, 1024, 768))
    difference = pictures.mean_abs_error(stored, shown)
    assert difference < 6, f"the bitmap file's bottom rows differ from the screen by {difference:.2f}"
