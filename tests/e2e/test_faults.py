"""Faults from outside while the program runs: a full disk, a save folder
that goes away or cannot be written, a missing PHook.dll and a damaged
cached watermark. Each must end the way the program promises, and nothing
already written may be lost. (A program folder that cannot be written at
the choose button is in test_folder_choice.py.)"""

import functools
import os
import shutil
import sys
import time

import pytest
from PIL import Image

from harness import pictures
from harness.captures import capture_names, epoch_of
from harness.drive import START_BUTTON, click_on_panel, start_capture, visible_buttons, wait_box_titled
from harness.waiting import poll, stays
from harness.reliability import decodes, png_file, read_only, resize_disk, small_disk
from harness.winprocesses import memory_kb, unix_process

FAILURE_TEXT = "请检查png文件是否存在？及保存路径是否正确？"
WATERMARK_W, WATERMARK_H = 635, 160
BITMAP_FILE_BYTES = 54 + 1024 * 768 * 4
# STATUS_DLL_NOT_FOUND as the wine process exits with it (its low byte), and
# what wine's loader prints when the program's import of PHook.dll fails.
DLL_NOT_FOUND_EXIT = 0xC0000135 & 0xFF
PHOOK_NOT_FOUND = r'Library PHook.dll (which is needed by L"C:\\kv528\\kv528.exe") not found'
# Far above what the program needs with its built-in watermark, far below
# the gigabytes of a 16000 x 16000 picture.
SMALL_PEAK_KB = 256 * 1024


def assert_capture_failure_box(box, panel):
    assert box["title"] == "提示"
    assert box["texts"] == [FAILURE_TEXT]
    assert visible_buttons(box) == ["OK"]
    assert box["icon"] == "error"
    assert box["owner"] == panel["hwnd"]


def put_desktop_on(prefix, windows_path):
    """Makes a folder the user's Desktop, as the shell finds it."""
    for key in ("User Shell Folders", "Shell Folders"):
        prefix.reg_add(f"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\{key}", "Desktop",
                       windows_path, kind="REG_EXPAND_SZ" if key == "User Shell Folders" else "REG_SZ")


@pytest.mark.parametrize("where", ["linked-folder", "drive-letter"])
def test_full_disk_ends_with_the_error_box_and_leaves_only_the_earlier_captures_whole(kv528, display, prefix,
                                                                                      test_dir, where):
    disk = os.path.join(test_dir, "small-disk")
    with small_disk(disk, "8m"):
        if where == "linked-folder":
            # The default save folder is a link on the Desktop to the small disk.
            os.symlink(disk, os.path.join(prefix.desktop, "kv528"))
            folder = disk
        else:
            # The small disk is drive Q:, and the Desktop (with the default save folder) lies on it.
            prefix.add_drive("Q", disk, "hd")
            os.makedirs(os.path.join(disk, "Desktop"))
            put_desktop_on(prefix, "Q:\\Desktop")
            folder = os.path.join(disk, "Desktop", "kv528")
        start_capture(kv528, display)
        assert os.path.isdir(folder)
        poll(lambda: len([n for n in capture_names(folder) if decodes(os.path.join(folder, n))]) >= 2, 15, 0.05,
             "two capture files")
        # Room for one more bitmap file and about two captures: the disk
        # runs full within the next few cycles.
        used = sum(os.path.getsize(os.path.join(folder, n)) for n in capture_names(folder))
        largest = max(os.path.getsize(os.path.join(folder, n)) for n in capture_names(folder))
        resize_disk(disk, used + BITMAP_FILE_BYTES + 2 * largest)
        box = wait_box_titled(kv528, "提示", timeout=15)
        assert_capture_failure_box(box, kv528.main_window())
        at_the_box = sorted(os.listdir(folder))
        # No room left for another bitmap file: the disk, not something else, was full.
        free = os.statvfs(disk).f_bavail * os.statvfs(disk).f_frsize
        assert free < BITMAP_FILE_BYTES

        kv528.click_box_button(box, "OK")
        assert kv528.wait_exit(timeout=10) == 0
        # Every capture before the failed one is whole, and the failed one
        # left nothing: no bitmap file cut short, no empty file.
        left = sorted(os.listdir(folder))
        assert left == at_the_box, (left, at_the_box)
        assert len(left) >= 2, left
        assert left == capture_names(folder), left
        broken = [n for n in left if not decodes(os.path.join(folder, n))]
        assert not broken, (broken, left)


def test_save_folder_deleted_during_capture_is_made_again_by_the_next_cycle(kv528, display, prefix, save_folder):
    start_capture(kv528, display)
    poll(lambda: len(save_folder.completed()) >= 2, 15, 0.05, "two capture files")
    # Right after a capture is complete, so no cycle is writing meanwhile.
    count = len(save_folder.completed())
    poll(lambda: len(save_folder.completed()) > count, 5, 0.02, "the next capture file")
    shutil.rmtree(save_folder.folder)
    deleted = time.time()

    poll(lambda: len(save_folder.names()) >= 3, 15, 0.1, "captures in the folder made again")
    assert kv528.running() and not kv528.boxes()
    names = save_folder.names()[:3]
    poll(lambda: all(decodes(save_folder.path(n)) for n in names), 5, 0.1, "the new captures whole")
    # The first cycle after the deletion wrote its capture: none was lost.
    assert epoch_of(names[0]) - deleted < 2.0, (names[0], time.ctime(deleted))
    steps = [epoch_of(b) - epoch_of(a) for a, b in zip(names, names[1:])]
    assert all(step in (1, 2) for step in steps), (names, steps)


def test_read_only_save_folder_fails_the_first_cycle(kv528, display, prefix):
    folder = os.path.join(prefix.desktop, "kv528")
    with read_only(folder):
        panel = start_capture(kv528, display)
        box = wait_box_titled(kv528, "提示", timeout=10)
        assert_capture_failure_box(box, panel)
        # The timer is off while the box is open: no second box.
        assert stays(lambda: len(kv528.boxes()) == 1, 2.0)
        kv528.click_box_button(box, "OK")
        assert kv528.wait_exit(timeout=10) == 0
        assert os.listdir(folder) == []


def test_missing_phook_dll_stops_the_start_and_nothing_is_written(kv528, prefix):
    kv528.install()
    phook = os.path.join(kv528.unix_folder, "PHook.dll")
    os.unlink(phook)
    system_before = set(os.listdir(prefix.system32))

    # With the loader's errors let through, its refusal can be told from wine failing to start anything.
    kv528.start(WINEDEBUG="-all,err+module")
    assert kv528.wait_exit(timeout=30) == DLL_NOT_FOUND_EXIT
    log = kv528.log()
    assert PHOOK_NOT_FOUND in log, log
    assert not os.path.lexists(os.path.join(prefix.desktop, "kv528"))
    assert sorted(os.listdir(kv528.unix_folder)) == sorted(n for n in os.listdir(kv528.release_dir)
                                                         if n != "PHook.dll")
    assert set(os.listdir(prefix.system32)) == system_before

    # The same prefix starts the program once PHook.dll is back: nothing else stood in the way.
    shutil.copy(os.path.join(kv528.release_dir, "PHook.dll"), phook)
    kv528.start()
    kv528.wait_main_window()


def damaged_watermarks():
    # A 635 x 160 picture with content, so the damage falls inside real image data.
    rows = b"".join(b"\0" + bytes((x * 7 + y * 3) % 256 for x in range(WATERMARK_W * 3)) for y in range(WATERMARK_H))
    good = png_file(WATERMARK_W, WATERMARK_H, rows)
    idat = good.index(b"IDAT")
    length = int.from_bytes(good[idat - 4:idat], "big")
    crc_at = idat + 4 + length
    bad_crc = good[:crc_at] + bytes(b ^ 0xFF for b in good[crc_at:crc_at + 4]) + good[crc_at + 4:]
    return [
        pytest.param(good[:idat + 4 + length // 2], "ends inside the IDAT chunk", id="truncated"),
        pytest.param(bad_crc, "CRC", id="corrupted-crc"),
        pytest.param(png_file(70000, 1), "70000", id="70000-wide"),
    ]


def start_with_cached_watermark(kv528, prefix, data):
    """Starts the program with `data` as the cached watermark; returns the failure box it shows."""
    prefix.put_file(os.path.join(prefix.system32, "games_kv.dll"), data)
    return start_to_failure_box(kv528)


def start_to_failure_box(kv528):
    """Starts the program; returns the failure box it shows during its creation sequence."""
    kv528.start()
    box = wait_box_titled(kv528, "kv528")
    assert visible_buttons(box) == ["OK"] and box["icon"] == "error"
    # The box comes during the creation sequence, before the panel is shown.
    assert kv528.main_window() is None
    return box


def start_to_failure_box_measured(kv528, prefix, label):
    """start_to_failure_box, saying how long it took and how much memory the program held at its peak;
    returns the box and the peak resident size in kB."""
    started = time.monotonic()
    box = start_to_failure_box(kv528)
    seconds = time.monotonic() - started
    pid = unix_process(prefix, "kv528.exe")
    assert pid is not None, "no process of kv528.exe"
    peak_kb = memory_kb(pid)["VmHWM"]
    print(f"\n[{label}] box after {seconds:.1f} s, peak resident size {peak_kb} kB", file=sys.stderr)
    return box, peak_kb


def after_ok_captures_carry_the_built_in_watermark(kv528, display, prefix, save_folder, box, data=None):
    kv528.click_box_button(box, "OK")
    panel = kv528.wait_main_window()
    click_on_panel(display, panel, START_BUTTON)
    name = poll(lambda: save_folder.completed()[:1], 10, 0.1, "a capture file")[0]

    capture = Image.open(save_folder.path(name)).convert("RGB")
    wx, wy = (display.width - WATERMARK_W) // 2, (display.height - WATERMARK_H) // 2
    built_in = pictures.asset("watermark.jpg")
    error = pictures.region_error(capture, built_in, wx, wy)
    assert error < 4, f"watermark region differs from the built-in picture by {error:.2f}"
    if data is not None:
        # The cache file is read, never repaired.
        with open(os.path.join(prefix.system32, "games_kv.dll"), "rb") as f:
            assert f.read() == data


@pytest.mark.parametrize("data,cause", damaged_watermarks())
def test_damaged_cached_watermark_is_reported_and_the_built_in_one_is_drawn(kv528, display, prefix, save_folder,
                                                                            data, cause):
    box = start_with_cached_watermark(kv528, prefix, data)
    (text,) = box["texts"]
    assert text.startswith("Invalid PNG file: ") and cause in text, text
    after_ok_captures_carry_the_built_in_watermark(kv528, display, prefix, save_folder, box, data)


@functools.lru_cache(maxsize=None)
def huge_transparent_png():
    # 16000 x 16000 pixels with alpha, all zero: about a megabyte of file,
    # a gigabyte of pixels.
    return png_file(16000, 16000, colour_type=6)


def test_cached_watermark_of_a_huge_picture_is_refused_at_once_in_little_memory(kv528, display, prefix,
                                                                              save_folder):
    data = huge_transparent_png()
    assert len(data) < 2 << 20
    prefix.put_file(os.path.join(prefix.system32, "games_kv.dll"), data)
    box, peak_kb = start_to_failure_box_measured(kv528, prefix, "huge watermark")
    (text,) = box["texts"]
    assert text == "PNG picture too large: 16000 x 16000 pixels, more than 67108864 in all.", text
    assert peak_kb < SMALL_PEAK_KB, f"the program's peak resident size reached {peak_kb} kB"
    after_ok_captures_carry_the_built_in_watermark(kv528, display, prefix, save_folder, box, data)


def test_watermark_source_of_gigabytes_is_refused_before_it_is_copied_or_read(kv528, display, prefix,
                                                                                save_folder):
    kv528.install()
    source = os.path.join(kv528.unix_folder, "kv528.dll")
    with open(source, "r+b") as f:
        # Sparse: the sample picture, then nothing up to 5 GiB (past 4 GiB, so
        # the size takes both halves of the directory entry).
        f.truncate(5 << 30)
    box, peak_kb = start_to_failure_box_measured(kv528, prefix, "5 GiB watermark source")
    (text,) = box["texts"]
    assert text == 'Watermark file too large: "C:\\kv528\\kv528.dll" is 5368709120 bytes, more than 67108864.', text
    assert peak_kb < SMALL_PEAK_KB, f"the program's peak resident size reached {peak_kb} kB"
    assert not os.path.exists(os.path.join(prefix.system32, "games_kv.dll"))
    after_ok_captures_carry_the_built_in_watermark(kv528, display, prefix, save_folder, box)
    assert not os.path.exists(os.path.join(prefix.system32, "games_kv.dll"))
