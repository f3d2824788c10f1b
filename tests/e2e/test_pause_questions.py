"""Pause and resume from the docked bar, the exit question from the bar and
from the panel's close icon, and the batch prompt at the 120th capture: real
clicks through the X server, the real boxes read by the helper, the pause
button's picture read from the screen and the capture files as they appear."""

import time

import pytest

from harness.drive import (BAR_H, BATCH_QUESTION, CLOSE_ICON, EXIT_QUESTION, NOTICE, START_BUTTON,
                           PauseButtonPictures, click_on_panel, draw_list_picture, exit_point, main_window_disabled,
                           park_pointer, pause_point, place, show_bar, start_capture, start_program, visible_buttons,
                           wait_bar, wait_box_titled, wait_no_box, wait_pause_button_shows)
from harness.captures import is_complete_jpeg
from harness.waiting import poll, stays

# A capture a second: the first after a switch-on comes one interval later, give or take Wine's timer slack.
FIRST_AFTER_SWITCH_ON = (0.7, 2.2)


@pytest.fixture
def button_pictures():
    return PauseButtonPictures()


def next_capture_after(save_folder, since, timeout=5):
    """The wall-clock time of the first capture file that appears after `since`."""
    def probe():
        times = [t for t in save_folder.seen.values() if t > since]
        return min(times) if times else None
    return poll(probe, timeout, 0.02, "a capture file after the answer")


def assert_question(box, text, owner):
    assert box["title"] == NOTICE
    assert box["texts"] == [text]
    assert visible_buttons(box) == ["Yes", "No"]
    assert box["icon"] == "information"
    assert box["owner"] == owner


def test_pause_button_toggles_the_picture_and_stops_the_files(kv528, display, save_folder, button_pictures):
    start_capture(kv528, display)
    poll(lambda: len(save_folder.completed()) >= 2, 10, 0.05, "two capture files")
    show_bar(kv528, display, pause_point(display))
    shown = wait_pause_button_shows(display, button_pictures.initial)

    display.run("xdotool", "click", "1")
    # The start picture over the pause picture: its white points still show the pause picture.
    start_shown = wait_pause_button_shows(display, draw_list_picture(shown, button_pictures.start))
    # The click has been handled once the picture changed: from then on no file comes.
    count = len(save_folder.names())
    assert stays(lambda: len(save_folder.names()) == count, 2.5), "a capture file was written while paused"

    display.run("xdotool", "click", "1")
    resumed_at = time.time()
    wait_pause_button_shows(display, draw_list_picture(start_shown, button_pictures.pause))
    first = next_capture_after(save_folder, resumed_at) - resumed_at
    assert FIRST_AFTER_SWITCH_ON[0] <= first <= FIRST_AFTER_SWITCH_ON[1], f"first capture {first:.2f} s after resume"
    poll(lambda: len([t for t in save_folder.seen.values() if t > resumed_at]) >= 3, 5, 0.05,
         "captures going on after resume")
    # The pointer rested on the bar the whole time: it never hid.
    assert place(kv528.main_window())[1] == 0
    assert kv528.running() and not kv528.boxes()


@pytest.mark.parametrize("paused_first", [False, True], ids=["running", "paused"])
def test_exit_button_question_answered_no_goes_on_capturing_with_the_pause_picture(
        kv528, display, save_folder, button_pictures, paused_first):
    start_capture(kv528, display)
    poll(lambda: save_folder.completed(), 10, 0.05, "a capture file")
    show_bar(kv528, display, pause_point(display))
    button = wait_pause_button_shows(display, button_pictures.initial)
    if paused_first:
        display.run("xdotool", "click", "1")
        button = wait_pause_button_shows(display, draw_list_picture(button, button_pictures.start))

    display.click(*exit_point(display, y=BAR_H // 2))
    box = wait_box_titled(kv528, NOTICE)
    main = kv528.main_window()
    assert_question(box, EXIT_QUESTION, main["hwnd"])
    # A real modal box: the bar takes no input while it is open.
    assert main_window_disabled(kv528)

    # No capture while the question is open, and a click on the bar's pause button does nothing.
    wait_bar(kv528, display, shown=False, timeout=3)
    count = len(save_folder.names())
    display.click(*pause_point(display))
    park_pointer(display)
    assert stays(lambda: len(save_folder.names()) == count and len(kv528.boxes()) == 1, 2.5)

    kv528.click_box_button(box, "No")
    answered = time.time()
    park_pointer(display)
    wait_no_box(kv528)
    first = next_capture_after(save_folder, answered) - answered
    assert FIRST_AFTER_SWITCH_ON[0] <= first <= FIRST_AFTER_SWITCH_ON[1], f"first capture {first:.2f} s after No"
    assert not main_window_disabled(kv528)

    # The question drew the start picture (again, when paused), No drew the pause picture over it.
    button = draw_list_picture(draw_list_picture(button, button_pictures.start), button_pictures.pause)
    show_bar(kv528, display)
    wait_pause_button_shows(display, button)
    poll(lambda: len([t for t in save_folder.seen.values() if t > answered]) >= 3, 5, 0.05,
         "captures going on after No")


def test_exit_button_question_answered_yes_ends_the_program_with_no_file_after_it(kv528, display, save_folder):
    start_capture(kv528, display)
    poll(lambda: len(save_folder.completed()) >= 2, 10, 0.05, "two capture files")
    show_bar(kv528, display, exit_point(display))
    display.run("xdotool", "click", "1")
    box = wait_box_titled(kv528, NOTICE)
    assert_question(box, EXIT_QUESTION, kv528.main_window()["hwnd"])
    before = save_folder.names()

    kv528.click_box_button(box, "Yes")
    assert kv528.wait_exit(timeout=10) == 0
    assert save_folder.names() == before
    assert all(is_complete_jpeg(save_folder.path(n)) for n in before)


def test_close_icon_before_start_answered_no_captures_on_the_panel_then_start_docks(kv528, display, save_folder):
    panel = start_program(kv528)
    click_on_panel(display, panel, CLOSE_ICON)
    box = wait_box_titled(kv528, NOTICE)
    assert_question(box, EXIT_QUESTION, panel["hwnd"])
    assert stays(lambda: not save_folder.names(), 1.5), "a capture before the answer"

    kv528.click_box_button(box, "No")
    answered = time.time()
    park_pointer(display)
    first = next_capture_after(save_folder, answered) - answered
    assert FIRST_AFTER_SWITCH_ON[0] <= first <= FIRST_AFTER_SWITCH_ON[1], f"first capture {first:.2f} s after No"
    poll(lambda: len(save_folder.completed()) >= 3, 6, 0.05, "three captures on the panel")
    # The panel stays where and as it was.
    assert place(kv528.main_window()) == place(panel)
    assert not kv528.boxes()

    on_panel = len(save_folder.names())
    click_on_panel(display, kv528.main_window(), START_BUTTON)
    wait_bar(kv528, display, shown=False)
    poll(lambda: len(save_folder.completed()) >= on_panel + 3, 6, 0.05, "captures after docking")
    # No break in the once-a-second captures across the start button.
    times = sorted(save_folder.seen.values())
    gaps = [round(b - a, 2) for a, b in zip(times, times[1:])]
    assert all(gap <= 1.7 for gap in gaps), f"a break in the captures: {gaps}"


def test_120th_capture_opens_the_batch_prompt_after_its_file_is_complete(kv528, display, save_folder,
                                                                        button_pictures):
    """The real thing: 120 captures a second apart take about two minutes."""
    start_capture(kv528, display)
    # Counted as captures written: a late tick can put two captures in one
    # second, and then the later file replaces the earlier one under its name.
    poll(lambda: save_folder.captures_written() >= 119, 170, 0.2, "119 captures")
    # No prompt before the 120th capture. Asking for the boxes takes a while on
    # a busy machine, so the 120th may have come meanwhile: count after asking.
    early_boxes = kv528.boxes()
    save_folder.scan()
    assert not early_boxes or save_folder.captures_written() >= 120, "a prompt before the 120th capture"

    box = wait_box_titled(kv528, NOTICE, timeout=10)
    # When the prompt is up, the 120th capture is there and complete, and there is no 121st.
    save_folder.scan()
    assert save_folder.captures_written() == 120, save_folder.captures_written()
    names = save_folder.names()
    assert is_complete_jpeg(save_folder.path(names[-1]))
    assert_question(box, BATCH_QUESTION, kv528.main_window()["hwnd"])
    # Capture is paused while the prompt is open.
    files_at_prompt = len(names)
    assert stays(lambda: len(save_folder.names()) == files_at_prompt and len(kv528.boxes()) == 1, 2.5)

    kv528.click_box_button(box, "No")
    park_pointer(display)
    wait_no_box(kv528)
    # No leaves capture paused, with the start picture on the pause button.
    show_bar(kv528, display, pause_point(display))
    wait_pause_button_shows(display, draw_list_picture(button_pictures.initial, button_pictures.start))
    assert stays(lambda: len(save_folder.names()) == files_at_prompt, 2.0), "a capture after No to the batch prompt"

    # The pause button resumes; the next capture comes one interval later.
    display.run("xdotool", "click", "1")
    resumed = time.time()
    first = next_capture_after(save_folder, resumed) - resumed
    assert FIRST_AFTER_SWITCH_ON[0] <= first <= FIRST_AFTER_SWITCH_ON[1], f"first capture {first:.2f} s after resume"
    assert len(save_folder.names()) == files_at_prompt + 1
    assert not kv528.boxes()
