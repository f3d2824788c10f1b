"""What other programs and other people can put in kv528's way: links planted
at the capture names in a save folder others can write, messages any program
on the desktop can post to the window, and the session's name taken by
another program. None of them may make kv528 overwrite a file that is not its
own, lay itself out wildly, or end without a word."""

import os
import time

import pytest

from harness.captures import capture_names
from harness.drive import START_BUTTON, click_on_panel, start_program, wait_box_titled
from harness.reliability import decodes
from harness.waiting import poll
from test_faults import assert_capture_failure_box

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
