"""What other programs and other people can put in kv528's way: links planted
at the capture names in a save folder others can write, messages any program
on the desktop can post to the window, and the session's name taken by
another program. None of them may make kv528 overwrite a file that is not its
own, lay itself out wildly, or end without a word."""

import os
import time

import pytest

from harness.captures import capture_names
from harness.drive import (START_BUTTON, click_on_panel, place, start_capture, start_program, wait_bar,
                           wait_box_titled)
from harness.reliability import decodes
from harness.waiting import poll
from harness.winprocesses import memory_kb, unix_process
from test_faults import SMALL_PEAK_KB, assert_capture_failure_box

NOTES = b"the user's own notes, not a capture\n"
# Links at the names of the next minute: the first cycle comes a second
# after the click, and a slow start under load takes a few more.
PLANTED_SECONDS = 60


def names_from_now(seconds):
    now = int(time.time())
    return [time.strftime("kv528_%Y%m%d%H%M%S.jpg", time.localtime(t)) for t in range(now, now + seconds)]


def plant(kind, target, path):
    if kind == "symbolic":
        os.symlink(target, path)
    else:
        os.link(target, path)


@pytest.mark.parametrize("kind", ["symbolic", "hard"])
def test_links_planted_at_the_capture_names_end_capture_and_overwrite_nothing(kv528, display, prefix, kind):
    documents = os.path.join(os.path.dirname(prefix.desktop), "Documents")
    os.makedirs(documents, exist_ok=True)
    target = os.path.join(documents, "notes.txt")
    prefix.put_file(target, NOTES)
    panel = start_program(kv528)
    folder = os.path.join(prefix.desktop, "kv528")
    assert os.path.isdir(folder)
    planted = names_from_now(PLANTED_SECONDS)
    for name in planted:
        plant(kind, target, os.path.join(folder, name))

    click_on_panel(display, panel, START_BUTTON)
    box = wait_box_titled(kv528, "提示", timeout=20)
    assert_capture_failure_box(box, panel)
    kv528.click_box_button(box, "OK")
    assert kv528.wait_exit(timeout=10) == 0

    with open(target, "rb") as f:
        assert f.read() == NOTES
    # Every name is still the link it was: nothing removed it, nothing stands beside them.
    assert sorted(os.listdir(folder)) == sorted(planted)
    for name in planted:
        path = os.path.join(folder, name)
        assert os.path.islink(path) if kind == "symbolic" else os.stat(path).st_ino == os.stat(target).st_ino


def test_plain_files_at_the_capture_names_are_replaced(kv528, display, prefix):
    panel = start_program(kv528)
    folder = os.path.join(prefix.desktop, "kv528")
    for name in names_from_now(PLANTED_SECONDS):
        prefix.put_file(os.path.join(folder, name), NOTES)

    click_on_panel(display, panel, START_BUTTON)
    poll(lambda: len([n for n in capture_names(folder) if decodes(os.path.join(folder, n))]) >= 2, 20, 0.05,
         "two plain files replaced by captures")
    assert not kv528.boxes()


# Shown by the handler of a start whose window cannot be made: the box of the default failure handler.
SESSION_NAME_HELD = ("Another program holds kv528's name in this session, and no kv528 window came forward, "
                     "so kv528 does not start. Close that program, or sign out and in again, then start kv528 "
                     "again.")
SESSION_NAME = "Local\\kv528.SessionInstance.{SID}"


@pytest.mark.parametrize("kind", ["mutex", "event", "semaphore"])
def test_a_session_name_held_by_another_program_is_said_in_a_box(kv528, prefix, wintool, kind):
    with wintool.holding_name(kind, SESSION_NAME):
        kv528.start()
        box = wait_box_titled(kv528, "kv528", timeout=20)
        assert box["texts"] == [SESSION_NAME_HELD]
        assert box["icon"] == "error"
        assert kv528.main_window() is None
        kv528.click_box_button(box, "OK")
        assert kv528.wait_exit(timeout=10) == 1
    assert not os.path.lexists(os.path.join(prefix.desktop, "kv528"))

    # Once the other program lets go, kv528 starts as usual.
    start_program(kv528)


def test_a_program_that_takes_the_session_name_first_is_not_asked_forward(kv528, prefix, wintool):
    # It holds the name, publishes its own process id where kv528 publishes its own and has a
    # window of kv528's class and title: it is still not kv528, so it gets neither the request
    # nor the foreground, and the start says that the name is held.
    with wintool.squatter(SESSION_NAME) as received:
        kv528.start()
        box = wait_box_titled(kv528, "kv528", timeout=20)
        assert box["texts"] == [SESSION_NAME_HELD]
        assert kv528.main_window() is None
        kv528.click_box_button(box, "OK")
        assert kv528.wait_exit(timeout=10) == 1
        assert received() == []
    assert not os.path.lexists(os.path.join(prefix.desktop, "kv528"))


def test_the_old_unsecured_name_held_by_another_program_stands_in_no_ones_way(kv528, wintool):
    with wintool.holding_name("mutex", "Local\\kv528.SessionInstance"):
        start_program(kv528)
        assert not kv528.boxes()


def test_posted_density_changes_leave_the_window_as_it_is(kv528, display, wintool):
    panel = start_program(kv528)
    before = place(panel)
    edit_before = [c["place"] for c in wintool.children(panel["hwnd"]) if c["class"].lower() == "edit"]
    # The system says 96 here: whatever density a message carries, the window keeps its layout.
    for dpi in (144, 960, 65535):
        assert wintool.dpi_change(panel["hwnd"], dpi) == 0  # answered before it returns
        assert place(kv528.main_window()) == before, dpi
        assert [c["place"] for c in wintool.children(panel["hwnd"]) if c["class"].lower() == "edit"] == \
            edit_before
    pid = unix_process(kv528.prefix, "kv528.exe")
    assert pid and memory_kb(pid)["VmHWM"] < SMALL_PEAK_KB

    click_on_panel(display, panel, START_BUTTON)
    hidden = wait_bar(kv528, display, shown=False)
    assert wintool.dpi_change(hidden["hwnd"], 65535) == 0
    assert place(kv528.main_window()) == place(hidden)


WM_TIMER = 0x0113
# Every timer of the window: the capture's, the bar's hide and the look at its place above
# other topmost windows.
WINDOW_TIMER_IDS = (1, 2, 0x7101)
POSTED_TICKS = 130  # more than the 120 captures that bring the batch question


def test_timer_ticks_posted_by_another_program_run_no_capture(kv528, display, wintool, save_folder):
    start_capture(kv528, display)
    bar = kv528.main_window()
    poll(lambda: save_folder.captures_written() >= 1, 10, 0.05, "the first capture")
    for timer_id in WINDOW_TIMER_IDS:
        assert wintool.post(bar["hwnd"], WM_TIMER, timer_id, 0, POSTED_TICKS) == POSTED_TICKS
    posted_at = time.time()
    written_before = save_folder.captures_written()
    # Capture goes on at its own pace: had the posted ticks run cycles, the batch question
    # would have stopped it by now.
    poll(lambda: save_folder.captures_written() >= written_before + 4, 15, 0.05, "four more captures")
    assert not kv528.boxes()
    seconds = time.time() - posted_at
    assert save_folder.captures_written() - written_before <= seconds + 1
