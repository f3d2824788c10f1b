"""The whole program for ten minutes and more: 600 captures a second apart,
crossing every batch prompt with Yes, with the process's memory and GDI
objects sampled as it runs.

Long, so not part of the test command; run it by hand:
  KV528_LONG=1 bash tests/e2e/run.sh -k long_run -s
KV528_LONG_CAPTURES sets the number of captures (default 600).
"""

import os
import time

import pytest

from harness.captures import FolderWatcher, capture_names, epoch_of
from harness.waiting import poll, stays
from harness.drive import BATCH_QUESTION, start_capture, visible_buttons
from harness.reliability import decodes
from harness.winprocesses import memory_kb, unix_process

CAPTURES = int(os.environ.get("KV528_LONG_CAPTURES", "600"))
BATCH = 120
SAMPLE_EVERY = 10.0    # seconds between memory samples
SETTLED_AFTER = 60.0   # memory is judged from the first minute on
MEMORY_SLACK_KB = 2048

# Skipped unless KV528_LONG=1 (conftest.py): the one skip the e2e tests allow.
pytestmark = pytest.mark.long


def test_ten_minutes_of_captures_with_every_batch_prompt(kv528, display, prefix, wintool):
    folder = os.path.join(prefix.desktop, "kv528")
    counter = FolderWatcher(folder).start()
    try:
        start_capture(kv528, display)
        started = time.time()
        pid = poll(lambda: unix_process(prefix, "kv528.exe"), 10, 0.2, "the process of kv528.exe")
        windows_pid = kv528.main_window()["pid"]
        samples = []        # (seconds since start, memory)
        gdi = []            # (seconds since start, GDI objects)
        prompts = []        # captures counted when each batch prompt opened
        next_sample = 0.0
        # Until the last capture is written and, when it is a 120th, its prompt answered.
        while counter.captures_written() < CAPTURES or len(prompts) < CAPTURES // BATCH:
            assert kv528.running(), "kv528.exe ended during the run"
            now = time.time() - started
            if now >= next_sample:
                samples.append((now, memory_kb(pid)))
                next_sample += SAMPLE_EVERY
            boxes = kv528.boxes()
            if boxes:
                box = kv528.wintool.box(boxes[0]["hwnd"])
                assert box["title"] == "提示" and box["texts"] == [BATCH_QUESTION], box
                assert visible_buttons(box) == ["Yes", "No"]
                prompts.append(counter.captures_written())
                # Capture is paused while the prompt is open.
                assert stays(lambda: counter.captures_written() == prompts[-1], 1.5)
                if len(prompts) == 1:
                    gdi.append((time.time() - started, wintool.gdi_count(windows_pid)["total"]))
                kv528.click_box_button(box, "Yes")
                poll(lambda: not kv528.boxes(), 5, 0.1, "the batch prompt closed")
            time.sleep(0.25)
        elapsed = time.time() - started
        samples.append((elapsed, memory_kb(pid)))
        gdi.append((elapsed, wintool.gdi_count(windows_pid)["total"]))

        kv528.request_close()
        assert kv528.wait_exit(timeout=15) == 0
    finally:
        counter.stop()
    counter.scan()

    names = capture_names(folder)
    replaced = len(counter.writes) - len(set(n for n, _ in counter.writes))
    steps = [epoch_of(b) - epoch_of(a) for a, b in zip(names, names[1:])]
    report = (f"\n[long run] {len(counter.writes)} captures in {elapsed:.0f} s, {len(names)} files, "
              f"{replaced} replaced in the same second, prompts at {prompts}\n"
              f"[long run] memory (s, VmRSS kB, RssAnon kB): "
              f"{[(round(t), m['VmRSS'], m['RssAnon']) for t, m in samples]}\n"
              f"[long run] GDI objects (s, count): {[(round(t), c) for t, c in gdi]}")
    print(report)

    # CaptureCount, as seen from outside: the prompt opened at exactly every 120th capture.
    assert prompts == [BATCH * k for k in range(1, CAPTURES // BATCH + 1)], prompts
    assert len(names) + replaced == len(counter.writes)
    # Names one second apart; a step of two only where a second held two
    # captures, and a longer one only across a batch prompt.
    order = [n for n, _ in counter.writes]
    across_prompts = {(order[k - 1], order[k]) for k in prompts if k < len(order)}
    odd = [(a, b, s) for a, b, s in zip(names, names[1:], steps) if s != 1 and (a, b) not in across_prompts]
    assert all(s == 2 for _, _, s in odd) and len(odd) <= replaced, odd
    broken = [n for n in names if not decodes(os.path.join(folder, n))]
    assert broken == []

    # A sample can land inside a cycle and see its working memory; a leak
    # raises the floor that the samples come back to, so floors are compared.
    settled = [m["RssAnon"] for t, m in samples if t >= SETTLED_AFTER]
    quarter = max(1, len(settled) // 4)
    assert len(settled) >= 8, samples
    growth = min(settled[-quarter:]) - min(settled[:quarter])
    assert growth <= MEMORY_SLACK_KB, report
    assert gdi[-1][1] == gdi[0][1], report
