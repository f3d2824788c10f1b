"""Leaks of the capture path, measured from inside one process under Wine.

leakcheck.exe builds the main window on the real Win32 platform as the
program does and runs the real capture cycle again and again (screen DC,
bitmap, bitmap file written and read back, watermark, JPEG), answering every
batch prompt with Yes; between captures it shows and hides the docked bar
through pointer messages, pauses and resumes with two clicks and repaints. After a warm-up that crosses the first batch prompt,
its GDI objects, kernel handles and private memory must not grow at all.

The short form runs in the test command; the long one by hand:
  KV528_LEAK_CYCLES=3000 bash tests/e2e/run.sh -k leaks
"""

import json
import os
import shutil

import pytest

from conftest import RELEASE_DIR, WINTOOL
from harness.captures import capture_names, is_complete_jpeg

LEAKCHECK = os.path.abspath(os.environ.get("KV528_LEAKCHECK") or os.path.join(
    os.path.dirname(WINTOOL), "..", "..", "leak", "leakcheck.exe"))
CYCLES = int(os.environ.get("KV528_LEAK_CYCLES", "600"))
# Past the first batch prompt at 120: the first box loads its fonts, icons
# and cached DCs once for the rest of the run.
WARMUP = 130
BATCH = 120
# Anonymous memory may move by a page or two between samples; one lost
# capture buffer (3 MiB at 1024 x 768) or 2 KiB a cycle over the run may not.
MEMORY_SLACK = 512 * 1024
# One more cached device context of Wine's, with its one other object.
WINE_DC_CACHE_STEP = 2


def install_leakcheck(prefix):
    # PHook.dll beside it, as beside the program; kv528.dll gives the PNG watermark.
    needed = (LEAKCHECK, os.path.join(RELEASE_DIR, "PHook.dll"), os.path.join(RELEASE_DIR, "kv528.dll"))
    missing = [path for path in needed if not os.path.isfile(path)]
    if missing:
        pytest.fail(f"not built: {', '.join(missing)} (cmake --preset mingw && cmake --build --preset mingw)")
    folder = prefix.unix_path("C:\\leak")
    os.makedirs(folder, exist_ok=True)
    for source in needed:
        shutil.copy(source, folder)
    return "C:\\leak\\leakcheck.exe"


def run_leakcheck(prefix, wintool, *args, timeout):
    exe = install_leakcheck(prefix)
    wintool.wait_desktop()
    result = prefix.wine(exe, *[str(a) for a in args], timeout=timeout, check=False)
    lines = [json.loads(line) for line in result.stdout.decode().splitlines() if line.startswith("{")]
    return result.returncode, lines


def test_counters_see_a_deliberate_leak(prefix, wintool):
    leaked = 100
    code, lines = run_leakcheck(prefix, wintool, "selftest", leaked, timeout=60)
    assert code == 0, lines
    before, after = lines
    assert after["gdi"] - before["gdi"] == leaked
    assert after["gdi_bitmaps"] - before["gdi_bitmaps"] == leaked
    assert before["handles"] > 0
    assert after["handles"] - before["handles"] == leaked
    assert after["private_bytes"] - before["private_bytes"] >= leaked * 1024 * 1024


def test_capture_cycle_does_not_leak(prefix, display, wintool):
    # About 50 ms a cycle under Wine at 1024 x 768.
    code, lines = run_leakcheck(prefix, wintool, "cycles", CYCLES, WARMUP, 50, timeout=60 + CYCLES // 5)
    result = lines[-1]
    assert code == 0 and result["phase"] == "result" and not result["failed"], lines[-3:]
    assert result["failure_boxes"] == 0
    assert result["captures"] >= CYCLES
    assert result["batch_prompts_answered"] == result["captures"] // BATCH
    # Every loop also showed and hid the bar through pointer messages and
    # paused and resumed through two clicks, with repaints.
    assert result["loops"] > 0
    assert result["bar_shown"] == result["bar_hidden"] == result["pause_toggled_twice"] == result["loops"], result

    samples = [line for line in lines if line["phase"] in ("warm", "run", "end")]
    warm, end = samples[0], samples[-1]
    assert warm["phase"] == "warm" and warm["captures"] >= WARMUP
    assert end["captures"] - warm["captures"] >= CYCLES - WARMUP
    summary = ", ".join(f"{key} {warm[key]} -> {end[key]}" for key in ("gdi", "handles", "private_bytes"))
    print(f"\n[leaks] {end['captures']} captures in {end['elapsed_ms'] / 1000:.1f} s: {summary}")
    # Wine's cache of window device contexts may take one more DC (with one
    # object of its own) at a later batch prompt, once, when the box and a
    # repaint of the bar want a DC at the same time: seen at the 4th prompt of
    # 1,500 captures, then flat for the other 1,000. Anything the program
    # leaks grows with the captures, the prompts or the clicks, and goes past it.
    gdi_settled = warm["gdi"] + WINE_DC_CACHE_STEP
    for sample in samples:
        assert warm["gdi"] <= sample["gdi"] <= gdi_settled, (sample, warm)
        assert sample["gdi_bitmaps"] == warm["gdi_bitmaps"], (sample, warm)
        assert warm["gdi_dcs"] <= sample["gdi_dcs"] <= warm["gdi_dcs"] + 1, (sample, warm)
        assert sample["handles"] == warm["handles"], (sample, warm)
        assert sample["private_bytes"] - warm["private_bytes"] <= MEMORY_SLACK, (sample, warm)
    assert [s["gdi"] for s in samples] == sorted(s["gdi"] for s in samples), "GDI objects went up and down"

    # What all those cycles wrote: whole JPEGs, one name per second.
    folder = os.path.join(prefix.desktop, "kv528")
    names = capture_names(folder)
    assert names
    incomplete = [n for n in names if not is_complete_jpeg(os.path.join(folder, n))]
    assert incomplete == []
